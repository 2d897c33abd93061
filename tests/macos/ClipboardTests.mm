// The general pasteboard (it lives with the display).
#include "KSMacUtilities.h"
#include "MacTestSupport.h"

TEST(Clipboard, StoresATextUnderOneTypeAndGivesItBack)
{
    const std::wstring type = L"com.kestrune.test-text";
    ASSERT_TRUE(SetClipboardData(MakeStringPtr("gr\xC3\xBC\xC3\x9F" "e"), MakeWStringPtr(type)));
    EXPECT_EQ(*ClipboardData(MakeWStringPtr(type)), "gr\xC3\xBC\xC3\x9F" "e");
    std::wstring formats = *ClipboardFormats();
    EXPECT_NE(formats.find(type + L"\r"), std::wstring::npos) << LogTextOf(formats);
    EXPECT_EQ(*ClipboardData(MakeWStringPtr(L"com.kestrune.absent")), "");
}
