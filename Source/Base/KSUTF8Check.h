// Whether bytes are valid UTF-8, by the rules of the UTF-8 checks everywhere in the plug-in: each
// sequence complete, in its shortest form, no surrogate, nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <string>

bool IsValidUTF8(const char* bytes, std::size_t count);
// How many of the bytes are valid UTF-8 from their start: up to the first sequence that breaks a
// rule or is cut off by their end.
std::size_t ValidUTF8Length(const char* bytes, std::size_t count);
inline bool IsValidUTF8(const std::string& text)
{
    return IsValidUTF8(text.data(), text.size());
}
