// The services of the macOS layer that no external function calls.
#include "KSAutoreleasePool.h"
#include "KSBase64.h"
#include "KSMacConversions.h"
#include "KSMacUtilities.h"
#include "MacTestSupport.h"

namespace {

std::vector<unsigned char> Bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

}  // namespace

TEST(Base64, EncodesPaddedInEitherAlphabet)
{
    const struct {
        std::string bytes;
        const char* standard;
        const char* urlSafe;
    } cases[] = {
        {"", "", ""},
        {"M", "TQ==", "TQ=="},
        {"Ma", "TWE=", "TWE="},
        {"Man", "TWFu", "TWFu"},
        {"\xFB\xFF", "+/8=", "-_8="},
        {"\xFB\xEF\xBE", "++++", "----"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(*Base64_Encode(Bytes(c.bytes), false), c.standard) << c.standard;
        EXPECT_EQ(*Base64_Encode(Bytes(c.bytes), true), c.urlSafe) << c.urlSafe;
    }
}

TEST(Base64, DecodesEitherAlphabetAroundBlanksAndPadding)
{
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"TWFu", "Man"},       {" \t TWE=\r\n", "Ma"}, {"TQ", "M"},          {"-_8=", "\xFB\xFF"},
        {"+/8", "\xFB\xFF"},   {"", ""},               {"a*b=", ""},         {"TW,u", "M`."},  // "," stands for "=", which reads as zero bits
        {"TWFuTWE", "ManMa"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64_Decode(std::string(c.text)), Bytes(c.bytes)) << c.text;
        EXPECT_EQ(Base64_Decode(MakeStringPtr(c.text)), Bytes(c.bytes)) << c.text;
    }
    EXPECT_EQ(Base64_Decode(StringPtr()), Bytes(""));
}

TEST(Base64, RoundTripsEveryByte)
{
    std::vector<unsigned char> all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<unsigned char>(b));
    for (bool urlSafe : {false, true})
        EXPECT_EQ(Base64_Decode(Base64_Encode(all, urlSafe)), all);
}

using ServiceTest = MacPlatformTest;

TEST_F(ServiceTest, PreferencesAreKeptByDomain)
{
    const std::wstring domain = L"com.kestrune.test." + Wide(root.filename());
    EXPECT_TRUE(SetPreference(MakeWStringPtr(L"colour"), MakeWStringPtr(L"bl\u00FCe"), MakeWStringPtr(domain)));
    EXPECT_TRUE(SetPreference(MakeWStringPtr(L"size"), MakeWStringPtr(L"12"), MakeWStringPtr(domain)));
    EXPECT_EQ(*GetPreference(MakeWStringPtr(L"colour"), MakeWStringPtr(domain)), L"bl\u00FCe");
    EXPECT_EQ(*GetPreference(MakeWStringPtr(L"size"), MakeWStringPtr(domain)), L"12");
    EXPECT_EQ(*GetPreference(MakeWStringPtr(L"missing"), MakeWStringPtr(domain)), L"");
    EXPECT_EQ(*GetPreference(MakeWStringPtr(L"colour"), MakeWStringPtr(domain + L".other")), L"");
    KSAutoreleasePool pool;
    [[NSUserDefaults standardUserDefaults] removePersistentDomainForName:NSStringFromWString(domain)];
}

TEST_F(ServiceTest, TheShellStubRunsGrepWhateverTheCommand)
{
    std::string log = CaptureStandardError([] { EXPECT_EQ(ExecuteShell(MakeStringPtr("rm -rf /")), 0); });
    EXPECT_NE(log.find("grep returned:\n"), std::string::npos) << log;
}

TEST_F(ServiceTest, TheWorkspaceRefusesWhatItCannotOpen)
{
    EXPECT_FALSE(OpenFile(MakeWStringPtr(Wide(Path("missing.txt")))));
    EXPECT_FALSE(OpenURL(MakeWStringPtr(L"not a url")));
}

TEST(ExifText, ArraysBecomeTextsWithFullStops)
{
    KSAutoreleasePool pool;
    NSArray* inner = [NSArray arrayWithObjects:@"b", [NSNumber numberWithInt:2], nil];
    NSArray* array = [NSArray arrayWithObjects:@"a", [NSNumber numberWithInt:1], inner, [NSNull null], nil];
    EXPECT_STREQ([NSArrayToNSString(array) UTF8String], "a.1.b.2..");
}

TEST_F(ServiceTest, AnImageWithoutExifAnswersMinus40)
{
    StringPtr path = MakeStringPtr(MakeFile("plain.txt", "no image").string());
    WStringPtr text = MakeWStringPtr(L"kept");
    EXPECT_EQ(GetEXIFInfo(path, text), -40);
    EXPECT_EQ(*text, L"kept");
    EXPECT_EQ(SetDragReceiveHandler(nullptr), 0);
}
