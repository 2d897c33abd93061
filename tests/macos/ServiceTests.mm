// The services of the macOS layer that no external function calls.
#include <cstring>
#include <fstream>

#include "KSAutoreleasePool.h"
#include "KSJPEGEncoder.h"
#include "KSBase64.h"
#include "KSMacConversions.h"
#include "KSMacUtilities.h"
#include "MacTestSupport.h"

namespace {

std::vector<unsigned char> Bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

void Put16(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& out, unsigned value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutEntry(std::string& out, unsigned tag, unsigned type, unsigned count, unsigned value)
{
    Put16(out, tag);
    Put16(out, type);
    Put32(out, count);
    Put32(out, value);
}

// A small JPEG picture whose Exif group holds an exposure time, two ISO speeds and a date.
void WritePhotoWithExif(const std::string& path)
{
    std::vector<unsigned char> pixels(8 * 8 * 3, 128);
    ksgnustep::PixelRows rows;
    rows.data = pixels.data();
    rows.width = rows.height = 8;
    rows.bytesPerRow = 24;
    rows.samplesPerPixel = 3;
    std::vector<unsigned char> jpeg;
    ksgnustep::EncodeJPEG(rows, 90, jpeg);

    std::string tiff = "II*";
    tiff.push_back('\0');
    Put32(tiff, 8);
    Put16(tiff, 1);  // the first directory points to the Exif directory at 26
    PutEntry(tiff, 0x8769, 4, 1, 26);
    Put32(tiff, 0);
    Put16(tiff, 3);  // the Exif directory, its values from 68 on
    PutEntry(tiff, 0x829A, 5, 1, 68);                 // ExposureTime 1/100
    PutEntry(tiff, 0x8827, 3, 2, 100 | (200 << 16));  // ISOSpeedRatings 100, 200
    PutEntry(tiff, 0x9003, 2, 20, 76);                // DateTimeOriginal
    Put32(tiff, 0);
    Put32(tiff, 1);
    Put32(tiff, 100);
    tiff += "2024:12:30 12:00:00";
    tiff.push_back('\0');

    std::string segment = std::string("Exif") + '\0' + '\0' + tiff;
    std::string app1 = "\xFF\xE1";
    app1.push_back(static_cast<char>((segment.size() + 2) >> 8));
    app1.push_back(static_cast<char>((segment.size() + 2) & 0xFF));
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(jpeg.data()), 2);
    file << app1 << segment;
    file.write(reinterpret_cast<const char*>(jpeg.data()) + 2, static_cast<std::streamsize>(jpeg.size() - 2));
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
    std::string log = CaptureOutput([] { EXPECT_EQ(ExecuteShell(MakeStringPtr("rm -rf /")), 0); });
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

TEST_F(ServiceTest, ExifEntriesOfAPhoto)
{
    const std::string photo = Path("photo.jpg").string();
    WritePhotoWithExif(photo);
    StringPtr path = MakeStringPtr(photo);
    WStringPtr text = MakeWStringPtr(L"before\r");
    EXPECT_EQ(GetEXIFInfo(path, text), 0);
    // every entry has become a text, in the dictionary's order
    EXPECT_EQ(text->rfind(L"before\r", 0), 0u);
    for (const wchar_t* line : {L"DateTimeOriginal : 2024:12:30 12:00:00\r", L"ExposureTime : 0.01\r",
                                L"ISOSpeedRatings : 100.200.\r"})
        EXPECT_NE(text->find(line), std::wstring::npos) << LogTextOf(*text);
    EXPECT_EQ(text->size(), std::wstring(L"before\r").size() + 39 + 20 + 27);

    KSAutoreleasePool pool;
    NSMutableDictionary* entries = [NSMutableDictionary dictionary];
    GetEXIFInfo((CFStringRef)[NSString stringWithUTF8String:photo.c_str()], (CFMutableDictionaryRef)entries);
    EXPECT_STREQ([[entries objectForKey:@"ExposureTime"] UTF8String], "0.01");
    EXPECT_STREQ([[entries objectForKey:@"ISOSpeedRatings"] UTF8String], "100.200.");
    EXPECT_STREQ([[entries objectForKey:@"DateTimeOriginal"] UTF8String], "2024:12:30 12:00:00");
}

TEST_F(ServiceTest, AnImageWithoutExifAnswersMinus40)
{
    StringPtr path = MakeStringPtr(MakeFile("plain.txt", "no image").string());
    WStringPtr text = MakeWStringPtr(L"kept");
    EXPECT_EQ(GetEXIFInfo(path, text), -40);
    EXPECT_EQ(*text, L"kept");
    EXPECT_EQ(SetDragReceiveHandler(nullptr), 0);
}
