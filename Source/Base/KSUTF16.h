// Wide texts and the UTF-16 units the host holds texts in: a wide character above U+FFFF (wchar_t
// of 32 bits) is a surrogate pair, every other one a unit of its own. And a compact form of the
// same units, one to three bytes each as UTF-8 writes them (a surrogate pair as one character of
// four bytes), which gives the units back unchanged, lone surrogates included.
#pragma once

#include <cstdint>
#include <string>

std::u16string WideToUnits(const std::wstring& text);
// Appends the units of `text` to `units`.
void AppendUnits(std::u16string& units, const std::wstring& text);
// The wide text of the units: with wchar_t of 32 bits a surrogate pair is one character again.
std::wstring UnitsToWide(const std::u16string& units);

// Appends the units of `text` in the compact form.
void AppendCompactUnits(std::string& bytes, const std::wstring& text);
// Appends the units that `count` bytes of the compact form hold.
void AppendUnitsOfCompact(std::u16string& units, const char* bytes, size_t count);

// The UTF-8 bytes of one character (a surrogate as three bytes of its own) at `out`, which has room
// for four; answers the bytes written.
size_t PutUTF8(char* out, uint32_t c);
