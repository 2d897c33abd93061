// Whether an item's native name can be answered as text: valid UTF-8 where names are bytes, no
// unpaired surrogate where they are UTF-16; and a printable form of one that cannot.
#pragma once

#include <string>
#include <string_view>

#include <utf8cpp/utf8.h>

inline bool IsNameText(std::string_view name)
{
    return utf8::find_invalid(name.begin(), name.end()) == name.end();
}

inline bool IsNameText(std::wstring_view name)
{
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned c = static_cast<unsigned>(name[i]);
        if (sizeof(wchar_t) == 4) {
            if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
                return false;
            continue;
        }
        if (c >= 0xDC00 && c <= 0xDFFF)
            return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == name.size())
                return false;
            const unsigned low = static_cast<unsigned>(name[i + 1]);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}

// The name with each byte that is not part of valid UTF-8 written as \xNN.
inline std::string PrintableName(const std::string& name)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string printable;
    std::string::const_iterator at = name.begin();
    while (at != name.end()) {
        std::string::const_iterator bad = utf8::find_invalid(at, name.end());
        printable.append(at, bad);
        if (bad == name.end())
            break;
        const unsigned char byte = static_cast<unsigned char>(*bad);
        printable += "\\x";
        printable += digits[byte >> 4];
        printable += digits[byte & 0xF];
        at = bad + 1;
    }
    return printable;
}

// The name with each unpaired surrogate written as \uNNNN, as UTF-8.
inline std::string PrintableName(const std::wstring& name)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string printable;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned c = static_cast<unsigned>(name[i]);
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool paired = high && sizeof(wchar_t) == 2 && i + 1 < name.size() &&
                            static_cast<unsigned>(name[i + 1]) >= 0xDC00 && static_cast<unsigned>(name[i + 1]) <= 0xDFFF;
        if (paired) {
            const unsigned point = 0x10000 + ((c - 0xD800) << 10) + (static_cast<unsigned>(name[i + 1]) - 0xDC00);
            utf8::append(point, std::back_inserter(printable));
            ++i;
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            printable += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                printable += digits[(c >> shift) & 0xF];
        } else {
            utf8::append(c, std::back_inserter(printable));
        }
    }
    return printable;
}
