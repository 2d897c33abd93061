/*
 * Converts between wide texts, UTF-16 units and a compact byte form of those units. AppendUnits
 * and AppendCompactUnits both ask NeedsPair which characters become a surrogate pair, so the two
 * forms stand for the same units. AppendUnitsOfCompact reads back what PutUTF8 wrote; it expects
 * bytes made by AppendCompactUnits and does not validate them.
 */
#include "KSUTF16.h"

#include <cstdint>

namespace {

constexpr bool kWideIsUTF32 = sizeof(wchar_t) == 4;

// False for every character where wchar_t has 16 bits: there a pair already stands as two
// characters.
bool NeedsPair(wchar_t w)
{
    const auto c = static_cast<uint32_t>(w);
    return kWideIsUTF32 && c > 0xFFFF && c <= 0x10FFFF;
}

}  // namespace

void AppendUnits(std::u16string& units, const std::wstring& text)
{
    // The units are sized exactly once, so the writing loop must split the same characters as this
    // count, or it would write past the end.
    size_t count = text.size();
    for (wchar_t w : text)
        count += NeedsPair(w) ? 1 : 0;
    size_t at = units.size();
    units.resize(at + count);
    for (wchar_t w : text) {
        auto c = static_cast<uint32_t>(w);
        if (NeedsPair(w)) {
            // U+1F600 leaves 0xF600 here: its upper bits 0x3D make 0xD83D, its low ten bits 0x200
            // make 0xDE00.
            c -= 0x10000;
            units[at++] = static_cast<char16_t>(0xD800 + (c >> 10));
            units[at++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            // A value above 0x10FFFF keeps only its low 16 bits: 0x110041 becomes 0x0041.
            units[at++] = static_cast<char16_t>(c);
        }
    }
}

std::u16string WideToUnits(const std::wstring& text)
{
    std::u16string units;
    units.reserve(text.size());
    AppendUnits(units, text);
    return units;
}

std::wstring UnitsToWide(const std::u16string& units)
{
    std::wstring text;
    text.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        // A high surrogate at the end, or with no low one after it, passes through as a character
        // of its own.
        const bool pair = kWideIsUTF32 && unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() &&
                          units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
        if (!pair) {
            text.push_back(static_cast<wchar_t>(unit));
            continue;
        }
        // The ++i steps over the low half; 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        const uint32_t c = 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (units[++i] - 0xDC00);
        text.push_back(static_cast<wchar_t>(c));
    }
    return text;
}

size_t PutUTF8(char* out, uint32_t c)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        // U+20AC becomes E2 82 AC.
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

void AppendCompactUnits(std::string& bytes, const std::wstring& text)
{
    bytes.reserve(bytes.size() + text.size());
    for (wchar_t w : text) {
        const auto c = static_cast<uint32_t>(w);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        // what AppendUnits makes of it: a pair, or the low 16 bits
        char character[4];
        // With wchar_t of 16 bits each half of a pair arrives alone and takes three bytes.
        bytes.append(character, PutUTF8(character, NeedsPair(w) || c <= 0xFFFF ? c : (c & 0xFFFF)));
    }
}

void AppendUnitsOfCompact(std::u16string& units, const char* bytes, size_t count)
{
    for (size_t i = 0; i < count;) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            units += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's share of the value: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes.
        uint32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length && i + k < count; ++k)
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += length;
        if (c > 0xFFFF) {
            c -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
}
