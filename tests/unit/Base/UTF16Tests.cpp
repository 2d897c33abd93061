// Wide texts, the host's UTF-16 units and the compact form the result lists keep them in.
#include <string>

#include <gtest/gtest.h>

#include "KSUTF16.h"

namespace {

// Turns wide text into the compact bytes and back into UTF-16 units, which the tests compare with
// the direct conversion by WideToUnits. They also check the way back to wide text and how a
// character above U+FFFF is split in two.
std::u16string ThroughCompact(const std::wstring& text)
{
    std::string bytes;
    AppendCompactUnits(bytes, text);
    std::u16string units;
    AppendUnitsOfCompact(units, bytes.data(), bytes.size());
    return units;
}

}  // namespace

TEST(UTF16Units, TheCompactFormGivesBackTheUnitsOfEveryText)
{
    // Lone surrogates and an embedded nul must survive as well; the explicit length 10 keeps the
    // text from ending at the nul.
    const std::wstring cases[] = {
        L"",
        L"plain",
        L"caf\u00E9 \u20AC \u07FF \u0800 \uFFFF",
        std::wstring(1, static_cast<wchar_t>(0xD800)) + L"lone high",
        L"lone low" + std::wstring(1, static_cast<wchar_t>(0xDFFF)),
        std::wstring(L"nul\0inside", 10),
        sizeof(wchar_t) == 4 ? std::wstring(1, static_cast<wchar_t>(0x1F600)) + L"x"
                             : std::wstring(L"\xD83D\xDE00x"),
    };
    for (const std::wstring& text : cases) {
        EXPECT_EQ(ThroughCompact(text), WideToUnits(text));
        EXPECT_EQ(UnitsToWide(WideToUnits(text)), text);
    }
}

TEST(UTF16Units, ACharacterAboveTheBasicPlaneIsASurrogatePair)
{
    const std::wstring smile = sizeof(wchar_t) == 4 ? std::wstring(1, static_cast<wchar_t>(0x1F600))
                                                    : std::wstring(L"\xD83D\xDE00");
    EXPECT_EQ(WideToUnits(smile), u"\xD83D\xDE00");
    std::u16string units = u"a";
    AppendUnits(units, smile + L"b");
    // The literal is split because the hex escape would otherwise take the b as one more digit.
    EXPECT_EQ(units, u"a\xD83D\xDE00" u"b");
}
