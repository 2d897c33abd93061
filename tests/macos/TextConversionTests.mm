// UTF-8, wide texts and NSString values.
#include <gtest/gtest.h>

#include "KSAutoreleasePool.h"
#include "KSMacConversions.h"
#include "Platform.h"

TEST(Utf8ToWide, DropsWhatIsNotUtf8)
{
    const struct {
        const char* bytes;
        std::wstring wide;
    } cases[] = {
        {"A\xFF" "B", L"AB"},                                   // a byte never allowed
        {"A\xE2\x82", L"A"},                                    // cut off at the end
        {"\xC0\xAF", L""},                                      // overlong form
        {"\xED\xA0\x80", L""},                                  // encoded surrogate
        {"\xE2\x41\x42", L"B"},                                 // the breaking byte goes with it
        {"\xF4\x90\x80\x80", L""},                              // above U+10FFFF
        {"a\xC3\xA9\xF0\x9F\x98\x80", L"a\u00E9\U0001F600"},
        {"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8_to_wstring(c.bytes), c.wide) << c.bytes;
}

TEST(WideToUtf8, LeavesOutUnitsThatAreNoCodePoint)
{
    std::wstring text = L"a";
    text.push_back(static_cast<wchar_t>(0xD800));
    text += L"b";
    text.push_back(static_cast<wchar_t>(0x110000));
    text += L"\u00E9\U0001F600";
    EXPECT_EQ(wstring_to_utf8(text), "ab\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(NSStringConversion, KeepsCharactersOutsideTheBasicPlane)
{
    KSAutoreleasePool pool;
    const std::wstring text = L"Gr\u00FC\u00DFe \U0001F600!";
    NSString* string = NSStringFromWString(text);
    EXPECT_EQ([string length], 9u);  // the emoji is two UTF-16 units
    EXPECT_STREQ([string UTF8String], "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80!");
    EXPECT_EQ(WstringFromNSString(string), text);
    EXPECT_EQ(StringWFromNSString(string), text);
    EXPECT_EQ(_StringWFromNSString(string), text);
    EXPECT_EQ(*WStringAutoPtrFromNSString(string), text);
    EXPECT_EQ(WstringFromNSString(NSStringFromWStringAutoPtr(MakeWStringPtr(text))), text);
}

TEST(NSStringConversion, EveryCharacterKeepsItsPlace)
{
    KSAutoreleasePool pool;
    const std::wstring texts[] = {std::wstring(L"\uFEFFa"), std::wstring(L"a\uFEFF"), std::wstring(L"a\0b", 3),
                                  L"\u007F\u0080\u07FF\u0800\uFFFD\U00010000\U0010FFFF"};
    for (const std::wstring& text : texts)
        EXPECT_EQ(WstringFromNSString(NSStringFromWString(text)), text) << text.size();
    EXPECT_EQ([NSStringFromWString(std::wstring(L"\uFEFFa")) length], 2u);
}

TEST(NSStringConversion, EmptyAndNil)
{
    KSAutoreleasePool pool;
    EXPECT_EQ([NSStringFromWString(L"") length], 0u);
    EXPECT_EQ([NSStringFromWStringAutoPtr(nullptr) length], 0u);
    EXPECT_EQ(WstringFromNSString(nil), L"");
    EXPECT_EQ(StringWFromNSString(nil), L"");
    EXPECT_EQ(_StringFromNSString(nil), "");
}

TEST(NSStringConversion, NarrowUtf8AndUtf16Units)
{
    KSAutoreleasePool pool;
    EXPECT_EQ(WstringFromNSString(NSStringFromStringAutoPtr(MakeStringPtr("caf\xC3\xA9"))), L"caf\u00E9");
    const unichar units[] = {0x0041, 0xD83D, 0xDE00};
    EXPECT_EQ(UniCharToWstring(units, 3), L"A\U0001F600");
}

TEST(NSStringConversion, BytesAreLittleEndianUtf32)
{
    KSAutoreleasePool pool;
    EXPECT_EQ(_StringFromNSString(@"A\u00E9"), std::string("A\0\0\0\xE9\0\0\0", 8));
}
