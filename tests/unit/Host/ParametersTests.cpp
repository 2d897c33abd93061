// Reading call parameters as the host hands them over.
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "TestPlatform.h"

#include "KSErrorState.h"
#include "KSParameters.h"
#include "kshost/HostSimulator.h"

using kshost::Value;

namespace {

class ParametersTest : public ::testing::Test {
protected:
    void SetUp() override { FMXHost_Reset(); }
    // parameter 0 absent, 1 empty, 2 a number, 3 a text
    fmx::DataVectUniquePtr Params(double number, const std::string& text)
    {
        // Three values: an empty text at index 0, the number at 1 and the text at 2.
        return kshost::MakeParameters({Value::Text(""), Value::Number(number), Value::Text(text)});
    }
};

// Indexes into the values Params builds. Index 7 lies past the end and so stands for a parameter
// the call does not have.
const fmx::uint32 kAbsent = 7, kEmpty = 0, kNumber = 1, kText = 2;

}  // namespace

TEST_F(ParametersTest, WideStringReader)
{
    auto p = Params(12.5, "é😀.txt");
    // Absent and empty give the same result here, so this reader cannot tell a caller which of the
    // two it was; the UTF-8 reader, with its default, can.
    EXPECT_EQ(*ParameterAsWideString(*p, kAbsent), L"");
    EXPECT_EQ(*ParameterAsWideString(*p, kEmpty), L"");
    EXPECT_EQ(*ParameterAsWideString(*p, kNumber), L"12.5");
    // a character outside the BMP is one wide character where wide characters have 32 bits
    std::wstring expected = sizeof(wchar_t) == 4 ? std::wstring(L"\u00e9\U0001F600.txt") : std::wstring(L"\u00e9\xD83D\xDE00.txt");
    EXPECT_EQ(*ParameterAsWideString(*p, kText), expected);
}

TEST_F(ParametersTest, WideStringEndsAtTheFirstZeroUnit)
{
    // The length is passed explicitly because a plain literal would already end at the zero; all
    // five units reach the host, and the reader drops "cd".
    auto p = kshost::MakeParameters({Value::Text(std::string("ab\0cd", 5))});
    EXPECT_EQ(*ParameterAsWideString(*p, 0), L"ab");
}

TEST_F(ParametersTest, UTF8Reader)
{
    auto p = Params(3, "é");
    // The default stands in for an absent parameter only. An empty text that was passed stays
    // empty.
    EXPECT_EQ(*ParameterAsUTF8String(*p, kAbsent, "dflt"), "dflt");
    EXPECT_EQ(*ParameterAsUTF8String(*p, kEmpty, "dflt"), "");
    EXPECT_EQ(*ParameterAsUTF8String(*p, kNumber, "dflt"), "3");
    EXPECT_EQ(*ParameterAsUTF8String(*p, kText, "dflt"), "é");
}

TEST_F(ParametersTest, LongReader)
{
    // Fractions are cut off (42.9 gives 42), a text counts up to its first non-digit, and a text
    // without digits gives 0, not the default 5. Values too large are held at the 32-bit limits,
    // so 1e12 gives 2147483647. The lower limit is written as a subtraction because 2147483648
    // does not fit a 32-bit long.
    const struct {
        Value value;
        long expected;
    } cases[] = {
        {Value::Number(-1), -1},
        {Value::Number(42.9), 42},
        {Value::Text("12abc"), 12},
        {Value::Text("abc"), 0},
        {Value::Text(""), 0},
        {Value::Number(1e12), 2147483647L},
        {Value::Number(-1e12), -2147483647L - 1},
    };
    for (const auto& c : cases) {
        auto p = kshost::MakeParameters({c.value});
        EXPECT_EQ(ParameterAsLong(*p, 0, 5), c.expected) << c.value.text << c.value.number;
    }
    // With no parameters at all, the default 5 finally applies.
    auto none = kshost::MakeParameters({});
    EXPECT_EQ(ParameterAsLong(*none, 0, 5), 5);
}

TEST_F(ParametersTest, BooleanAndDoubleReaders)
{
    auto p = kshost::MakeParameters({Value::Text(""), Value::Number(0), Value::Text("1"), Value::Number(0.5)});
    EXPECT_TRUE(ParameterAsBoolean(*p, 9, true));
    // An empty text that is present means false and overrides a default of true; only the missing
    // index 9 takes the default.
    EXPECT_FALSE(ParameterAsBoolean(*p, 0, true));
    EXPECT_FALSE(ParameterAsBoolean(*p, 1, true));
    EXPECT_TRUE(ParameterAsBoolean(*p, 2, false));
    // The default is passed as true or false here, so an absent number comes back as 1.0 or 0.0.
    EXPECT_EQ(ParameterAsDouble(*p, 9, true), 1.0);
    EXPECT_EQ(ParameterAsDouble(*p, 9, false), 0.0);
    EXPECT_EQ(ParameterAsDouble(*p, 3, false), 0.5);
}

TEST_F(ParametersTest, AHostReadFailureGivesTheDefault)
{
    auto p = Params(3, "text");
    // One failure hits fetching the parameter, the other converting it to a number. Both end in
    // the default, even for lack of memory, so a caller cannot tell a failed read from an absent
    // parameter. Each failure is spent by the read that follows it.
    for (FMX_Err error : {fmx::kHostOutOfMemory, fmx::kHostFailure}) {
        FMXHost_FailNext("DataVect_At", error, 1);
        EXPECT_EQ(*ParameterAsUTF8String(*p, kText, "dflt"), "dflt");
        FMXHost_FailNext("Data_GetAsNumber", error, 1);
        EXPECT_EQ(ParameterAsLong(*p, kNumber, 5), 5);
        FMXHost_FailNext("DataVect_At", error, 1);
        // No default is passed to the wide reader, so a failed read gives an empty text.
        EXPECT_EQ(*ParameterAsWideString(*p, kText), L"");
    }
}

TEST_F(ParametersTest, PathReader)
{
    auto p = kshost::MakeParameters({Value::Text("/tmp/a b.txt")});
    EXPECT_EQ(ParameterAsPath(*p, 0).string(), "/tmp/a b.txt");
    EXPECT_TRUE(ParameterAsPath(*p, 3).empty());
}

TEST_F(ParametersTest, VectorReaderTakesTextBytesOrThePreferredStream)
{
    auto p = kshost::MakeParameters({Value::Text("abc")});
    std::vector<char> bytes = ParameterAsVectorChar(*p, 0);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
    // Only one parameter was passed; index 1 is absent and yields no bytes.
    EXPECT_TRUE(ParameterAsVectorChar(*p, 1).empty());
}

TEST_F(ParametersTest, DateTimeAsLocalSeconds)
{
    // The POSIX zone EST5 lies five hours behind UTC and has no daylight saving, so the result
    // does not depend on the machine. Ten seconds past local midnight on 1 January 1970 is
    // 05:00:10 UTC, or 18010 seconds.
    SetTimeZone("EST5");
    fmx::DateTimeUniquePtr d;
    d->SetNormalizedDate(1, 1, 1970);
    d->SetNormalizedTime(0, 0, 10, 0);
    int64_t seconds = 0;
    // The seconds are both returned and written to the second argument, and the two must agree.
    EXPECT_EQ(ConvertFMXDateTimeToSTDDateTime(*d, seconds), 5 * 3600 + 10);
    EXPECT_EQ(seconds, 5 * 3600 + 10);
}

TEST_F(ParametersTest, SmallHelpers)
{
    // The separator appears only between two non-empty parts. An empty first part empties the
    // whole result, even when the second has text.
    EXPECT_EQ(join("", "b", ","), "");
    EXPECT_EQ(join("a", "", ","), "a");
    EXPECT_EQ(join("a", "b", ","), "a,b");
    fmx::TextUniquePtr t;
    t->Assign(".5");
    // A number without a digit before the point gets a leading zero.
    EXPECT_EQ(TextAsNumberString(*t), "0.5");
}
