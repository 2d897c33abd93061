// Setting a call's result: texts, numbers, times and container data as the host records them.
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "TestPlatform.h"

#include "KSParameters.h"
#include "KSPlugin_Exception.h"
#include "KSResults.h"
#include "kshost/HostSimulator.h"

namespace {

class ResultsTest : public ::testing::Test {
protected:
    void SetUp() override { FMXHost_Reset(); }
    // Reads back whatever the shared result holds now, so within a test each Read reflects the
    // latest setting that succeeded.
    kshost::CallResult Read()
    {
        kshost::CallResult r;
        kshost::ReadResult(*result, r);
        return r;
    }
    fmx::DataUniquePtr result;
};

// Keeps the stored order, so comparing against a list checks the order of the streams as well as
// their types.
std::vector<std::string> Types(const kshost::CallResult& r)
{
    std::vector<std::string> types;
    for (const auto& s : r.streams)
        types.push_back(s.type);
    return types;
}

}  // namespace

TEST_F(ResultsTest, CheckedUTF8RefusesInvalidBytesAndSetsNothing)
{
    // Caught by hand because the error code matters, not just the exception's type.
    try {
        SetResult(std::make_unique<std::string>("abc\xFF"), *result);
        ADD_FAILURE();
    } catch (const KSPlugin_Exception& e) {
        EXPECT_EQ(e.GetErrorCode(), 10100);
    }
    // Has to come before any successful setting: the result is still new, and type 0 shows that
    // the refused text left it untouched.
    EXPECT_EQ(Read().nativeType, 0);
    // Invalid in different ways under UTF-8: an overlong form, an encoded surrogate, a sequence
    // cut short, and a five-byte form.
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF8\x88\x80\x80\x80"})
        EXPECT_THROW(SetResult(std::make_unique<std::string>(bad), *result), KSPlugin_Exception) << bad;
    // The overload taking a plain string does no such check: the same bytes that were refused
    // through the unique_ptr are accepted as text here.
    SetResult(std::string("abc\xFF"), *result);
    EXPECT_EQ(Read().nativeType, fmx::Data::kDTText);
    SetResult(std::make_unique<std::string>("é ok"), *result);
    EXPECT_EQ(Read().text, "é ok");
}

TEST_F(ResultsTest, Numbers)
{
    SetResult(7, *result);
    EXPECT_EQ(Read().nativeType, fmx::Data::kDTNumber);
    EXPECT_EQ(Read().number, 7);
    SetResult(0.5, *result);
    EXPECT_EQ(Read().number, 0.5);
    // The largest unsigned 32-bit value comes back as -1, the same 32 bits read as signed. Larger
    // unsigned results therefore do not keep their value.
    SetResult(4294967295UL, *result);
    EXPECT_EQ(Read().number, -1);
}

TEST_F(ResultsTest, TimesAreLocalTime)
{
    SetTimeZone("EST5");
    // The flag picks a timestamp when true and a time of day when false. In this zone second 0
    // falls on 31 December 1969 at 19:00.
    SetResult(int64_t(0), true, *result);
    kshost::CallResult r = Read();
    EXPECT_EQ(r.nativeType, fmx::Data::kDTTimeStamp);
    EXPECT_EQ(r.year, 1969);
    EXPECT_EQ(r.month, 12);
    EXPECT_EQ(r.day, 31);
    EXPECT_EQ(r.hour, 19);
    // 03:01:02 UTC is 22:01:02 of the evening before in this zone; only the time of day is stored.
    SetResult(int64_t(3 * 3600 + 62), false, *result);
    r = Read();
    EXPECT_EQ(r.nativeType, fmx::Data::kDTTime);
    EXPECT_EQ(r.hour, 22);
    EXPECT_EQ(r.minute, 1);
    EXPECT_EQ(r.second, 2);
    // beyond 2038 the seconds keep their 64 bits
    SetResult(int64_t(4102444800LL), true, *result);
    EXPECT_EQ(Read().year, 2099);
}

TEST_F(ResultsTest, ContainerEntries)
{
    std::vector<char> bytes = {'\xFF', '\xD8', 'x'};
    // Without a name a FILE entry is not stored at all, and the result stays unset.
    SetResult("", bytes, "FILE", 32, 32, *result);
    EXPECT_EQ(Read().nativeType, 0);
    // The type asked for is not binding: these bytes under this name are stored as JPEG, not as
    // FILE. The size is left out although one was given.
    SetResult("ico.jpeg", bytes, "FILE", 32, 32, *result);
    EXPECT_EQ(Types(Read()), (std::vector<std::string>{"FNAM", "JPEG"}));
    // Asked for as JPEG, the entry also carries a SIZE stream, placed between the name and the
    // image; the indexes 0 and 2 used below depend on that order.
    SetResult("ico.jpeg", bytes, "JPEG", 32, 32, *result);
    kshost::CallResult r = Read();
    EXPECT_EQ(Types(r), (std::vector<std::string>{"FNAM", "SIZE", "JPEG"}));
    EXPECT_EQ(std::string(r.streams[0].bytes.begin(), r.streams[0].bytes.end()), "ico.jpeg");
    EXPECT_EQ(r.streams[2].bytes, std::vector<uint8_t>({0xFF, 0xD8, 'x'}));
    // A width of -99 drops the SIZE stream, and the entry is again stored as JPEG although PNGf
    // was asked for.
    SetResult("ico.jpeg", bytes, "PNGf", -99, 32, *result);
    EXPECT_EQ(Types(Read()), (std::vector<std::string>{"FNAM", "JPEG"}));
    EXPECT_THROW(SetResult("", bytes, "JPG", 0, 0, *result), std::out_of_range);
}

TEST_F(ResultsTest, WideTextsKeepCharactersOutsideTheBMP)
{
    // Where wide characters have 16 bits the name has to be spelled as a surrogate pair; the host
    // ends up with the same UTF-16 units either way.
    std::wstring name = sizeof(wchar_t) == 4 ? L"\u00e9\U0001F600.txt" : L"\u00e9\xD83D\xDE00.txt";
    SetResult(name, *result);
    kshost::CallResult r = Read();
    EXPECT_EQ(r.Units(), u"\u00e9\U0001F600.txt");
    EXPECT_EQ(TextAsWideString(result->GetAsText()), name);
}

// The host reads a long result a piece at a time: a pair of surrogates across two pieces stays one
// character; a text with a zero unit or an unpaired surrogate keeps its units besides its UTF-8.
TEST_F(ResultsTest, TheHostReadsLongAndOddTextsWhole)
{
    // Fills indexes 0 to 65534, so a pair appended to it has its first half at 65535 and its
    // second at 65536, on either side of a 64K boundary.
    const std::u16string pieceBorder(65535, u'a');
    // The kept flag marks texts whose UTF-8 alone cannot give back the units: "ab\0cd" reads as
    // "ab", and an unpaired surrogate reads as the replacement character EF BF BD. Literals are
    // split before a "b" because a hex escape would otherwise take it as another digit.
    const struct {
        std::u16string units;
        std::string text;
        bool kept;
    } cases[] = {
        {pieceBorder + u"\U0001F600b", std::string(65535, 'a') + "\xF0\x9F\x98\x80" "b", false},
        {std::u16string(70000, u'\u00e9'), [] {
             // Each of the 70000 units takes two bytes in UTF-8, so the expected text has 140000
             // bytes.
             std::string s;
             for (int i = 0; i < 70000; ++i)
                 s += "\xC3\xA9";
             return s;
         }(), false},
        {std::u16string(u"ab\0cd", 5), "ab", true},
        {u"a\xD800" u"b", "a\xEF\xBF\xBD" "b", true},
        {pieceBorder + u"\xD83D", std::string(65535, 'a') + "\xEF\xBF\xBD", true},
        {u"", "", false},
    };
    for (const auto& c : cases) {
        fmx::TextUniquePtr text;
        // The explicit length carries a zero unit into the text instead of ending it there.
        text->AssignUnicodeWithLength(reinterpret_cast<const fmx::uint16*>(c.units.data()),
                                      static_cast<fmx::uint32>(c.units.size()));
        fmx::LocaleUniquePtr locale;
        result->SetAsText(*text, *locale);
        kshost::CallResult r = Read();
        SCOPED_TRACE(c.units.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print tens of thousands of
        // characters; the traced length tells which case failed.
        EXPECT_TRUE(r.text == c.text);
        EXPECT_TRUE(r.Units() == c.units);
        EXPECT_EQ(r.keptUnits.empty(), !c.kept);
    }
}

TEST_F(ResultsTest, HostFailuresPassThrough)
{
    FMXHost_FailNext("Data_SetAsText", fmx::kHostOutOfMemory, 1);
    EXPECT_THROW(SetResult(std::string("x"), *result), std::bad_alloc);
    FMXHost_FailNext("Data_SetAsNumber", fmx::kHostFailure, 1);
    EXPECT_THROW(SetResult(7, *result), std::exception);
    FMXHost_FailNext("Data_SetAsText", fmx::kHostOutOfMemory, 1);
    // Unlike SetResult, which lets the exception out, this function answers with a code: 7 for
    // lack of memory, -99 for another failure, 0 when the text was set.
    EXPECT_EQ(TextConstantFunction(L"x", *result), 7);
    FMXHost_FailNext("Data_SetAsText", fmx::kHostFailure, 1);
    EXPECT_EQ(TextConstantFunction(L"x", *result), -99);
    EXPECT_EQ(TextConstantFunction(L"03000000", *result), 0);
}
