// Which native names can be answered as text, and how one that cannot is written in the log.
#include <gtest/gtest.h>

#include "KSNameText.h"

TEST(NameText, BytesAreTextWhenTheyAreUTF8)
{
    // Valid UTF-8 is printed as it is, and each byte that is not part of it becomes \xHH, so the
    // single byte FF in the fourth name turns into four characters.
    const struct {
        std::string name;
        bool text;
        std::string printable;
    } cases[] = {
        {"plain.txt", true, "plain.txt"},
        {"caf\xC3\xA9", true, "caf\xC3\xA9"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"bad\xFF.txt", false, "bad\\xFF.txt"},
        {"cut\xC3", false, "cut\\xC3"},
        {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},  // a surrogate written as UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNameText(c.name), c.text) << c.printable;
        EXPECT_EQ(PrintableName(c.name), c.printable);
    }
}

TEST(NameText, WideNamesAreTextWithoutUnpairedSurrogates)
{
    const bool utf16 = sizeof(wchar_t) == 2;
    std::wstring pair;
    if (utf16)
        pair = {wchar_t(0xD83D), wchar_t(0xDE00)};
    else
        pair = {wchar_t(0x1F600)};
    const struct {
        std::wstring name;
        bool text;
        std::string printable;
    } cases[] = {
        {L"plain.txt", true, "plain.txt"},
        {L"caf\u00E9", true, "caf\xC3\xA9"},
        {pair, true, "\xF0\x9F\x98\x80"},
        {std::wstring(L"a") + wchar_t(0xD800), false, "a\\uD800"},
        {std::wstring(1, wchar_t(0xDC00)) + L"b", false, "\\uDC00b"},
        {std::wstring(1, wchar_t(0xD800)) + L"b", false, "\\uD800b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNameText(c.name), c.text) << c.printable;
        EXPECT_EQ(PrintableName(c.name), c.printable);
    }
}
