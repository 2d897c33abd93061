// File dates as text: day, month, year and a 12-hour clock in the system time zone.
#include <cstdlib>

#include "MacTestSupport.h"
#include "Platform.h"

namespace fs = std::filesystem;

// The tests run in UTC (GNUstep reads the system time zone from GNUSTEP_TZ when the process starts).
class DateTextTest : public MacPlatformTest {
protected:
    static std::wstring TextOf(int64_t seconds)
    {
        std::wstring text = L"old";
        EXPECT_EQ(GetFileDataTimeFromTime(seconds, text), 0);
        return text;
    }
};

TEST_F(DateTextTest, TheStartOf1970InUtc)
{
    EXPECT_EQ(TextOf(0), L"01/01/1970 12:00 AM");
}

// Run once more, as DateTextTest.InNewYork, with TZ=America/New_York.
TEST_F(DateTextTest, TheSystemTimeZoneIsUsed)
{
    const char* zone = std::getenv("TZ");
    if (!zone || std::string(zone) != "America/New_York")
        GTEST_SKIP() << "runs in New York time only";
    EXPECT_EQ(TextOf(0), L"31/12/1969 7:00 PM");
}

TEST_F(DateTextTest, TheYearIsTheCalendarYear)
{
    // 30 December 2024 lies in the first week of 2025
    EXPECT_EQ(TextOf(1735560000), L"30/12/2024 12:00 PM");
    EXPECT_EQ(TextOf(1704067199), L"31/12/2023 11:59 PM");
}

TEST_F(DateTextTest, AFileDateGivesTheSameShape)
{
    fs::path file = MakeFile("dated.txt");
    ASSERT_EQ(SetFileAttributeDataTime(MakeWStringPtr(Wide(file)), MakeStringPtr("modified"), 1700000000), 0);
    std::wstring fromFile = L"replaced";
    EXPECT_EQ(GetFileAttributeDataTime(MakeWStringPtr(Wide(file)), MakeStringPtr("modified"), fromFile), 0);
    std::wstring fromTime;
    EXPECT_EQ(GetFileDataTimeFromTime(1700000000, fromTime), 0);
    EXPECT_EQ(fromFile, L"14/11/2023 10:13 PM");
    EXPECT_EQ(fromFile, fromTime);
}
