// UTF-8 and wide (UTF-16) texts in the Windows build.
#include <gtest/gtest.h>

#include "Platform.h"

TEST(WindowsTextConversion, RoundTripsEveryPlane)
{
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::wstring wide = L"a\u00E9\u20AC\xD83D\xDE00";
    EXPECT_EQ(utf8_to_wstring(utf8), wide);
    EXPECT_EQ(wstring_to_utf8(wide), utf8);
    EXPECT_EQ(utf8_to_wstring(""), L"");
    EXPECT_EQ(wstring_to_utf8(L""), "");
}

TEST(WindowsTextConversion, AZeroEndsTheText)
{
    // The explicit length brings the zero into the string; the conversion then stops there and
    // drops what follows.
    EXPECT_EQ(utf8_to_wstring(std::string("a\0b", 3)), L"a");
    EXPECT_EQ(wstring_to_utf8(std::wstring(L"ab\0c", 4)), "ab");
}

TEST(WindowsTextConversion, InvalidInputBecomesTheReplacementCharacter)
{
    // C3 opens a two-byte sequence but "(" cannot continue it. Only C3 is replaced, and "("
    // survives as text.
    EXPECT_EQ(utf8_to_wstring("x\xC3(y"), L"x\uFFFD(y");
    EXPECT_EQ(utf8_to_wstring("\xFF"), L"\uFFFD");
    EXPECT_EQ(wstring_to_utf8(std::wstring(L"x") + wchar_t(0xD800) + L"y"), "x\xEF\xBF\xBDy");
}
