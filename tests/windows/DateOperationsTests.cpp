// The Windows forms of the date operations: seconds since 1970 read and set, and local-time texts
// under the time-zone rule of the date itself.
#include <regex>
#include <string>

#include "WindowsTestFolder.h"

namespace fs = std::filesystem;

namespace {

const int64_t kJanuary15th2021Noon = 1610712000;  // 2021-01-15 12:00:00 UTC
const int64_t kJuly15th2021Noon = 1626350400;     // 2021-07-15 12:00:00 UTC

int64_t ReadDate(const fs::path& path, const char* selector)
{
    // Starts at -1, a second before 1970, so a result that was not set cannot pass for one of the
    // dates used here.
    int64_t seconds = -1;
    EXPECT_EQ(GetFileAttributeDataTime(MakeWStringPtr(path.wstring()), MakeStringPtr(selector), seconds), 0);
    return seconds;
}

// The type of the last argument picks the overload: a wide string receives local-time text, an
// int64_t receives seconds.
std::wstring DateText(const fs::path& path, const char* selector)
{
    std::wstring text;
    EXPECT_EQ(GetFileAttributeDataTime(MakeWStringPtr(path.wstring()), MakeStringPtr(selector), text), 0);
    return text;
}

// Whether the process runs in Central European time, as the test run sets it (TZ).
bool InCentralEuropeanTime()
{
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    // Bias is the number of minutes added to local time to reach UTC, so UTC+1 is -60.
    // DaylightBias is added to it in summer, -120 in all for UTC+2. Neither field depends on the
    // season in which the test runs.
    return zone.Bias == -60 && zone.DaylightBias == -60;
}

}  // namespace

class WindowsDateTest : public WindowsFolderTest {};

TEST_F(WindowsDateTest, SettingOneDateLeavesTheOthers)
{
    fs::path file = MakeFile(L"a.txt");
    // Read before anything is set, to compare with after the modified date has changed.
    int64_t created = ReadDate(file, "created");
    EXPECT_EQ(SetFileAttributeDataTime(P(file), MakeStringPtr("modified"), kJanuary15th2021Noon), 0);
    EXPECT_EQ(ReadDate(file, "modified"), kJanuary15th2021Noon);
    if (!RunningUnderWine()) {  // wine's creation date follows the last write
        EXPECT_EQ(ReadDate(file, "created"), created);
    }
    EXPECT_EQ(SetFileAttributeDataTime(P(file), MakeStringPtr("accessed"), kJuly15th2021Noon), 0);
    EXPECT_EQ(ReadDate(file, "accessed"), kJuly15th2021Noon);
    EXPECT_EQ(ReadDate(file, "modified"), kJanuary15th2021Noon);

    fs::path inner = MakeFolder(L"folder");
    // Windows opens a folder for its dates only with a special flag, so folders are tried apart
    // from files.
    EXPECT_EQ(SetFileAttributeDataTime(P(inner), MakeStringPtr("modified"), kJuly15th2021Noon), 0);
    EXPECT_EQ(ReadDate(inner, "modified"), kJuly15th2021Noon);
}

TEST_F(WindowsDateTest, CreationDatesAreSet)
{
    if (RunningUnderWine())
        GTEST_SKIP() << "wine cannot set a creation date";
    fs::path file = MakeFile(L"a.txt");
    int64_t modified = ReadDate(file, "modified");
    EXPECT_EQ(SetFileAttributeDataTime(P(file), MakeStringPtr("created"), kJanuary15th2021Noon), 0);
    EXPECT_EQ(ReadDate(file, "created"), kJanuary15th2021Noon);
    EXPECT_EQ(ReadDate(file, "modified"), modified);
}

TEST_F(WindowsDateTest, DatesBefore1601CannotBeSet)
{
    fs::path file = MakeFile(L"a.txt");
    int64_t modified = ReadDate(file, "modified");
    // Windows file times count from 1601-01-01, which is -11644473600 in seconds since 1970. This
    // value is one second earlier, so it has no file time.
    EXPECT_EQ(SetFileAttributeDataTime(P(file), MakeStringPtr("modified"), -11644473601LL), -99);
    EXPECT_EQ(ReadDate(file, "modified"), modified);
    std::wstring text = L"kept";
    // The text form answers 0 even though it writes nothing, so only the unchanged text shows that
    // the date was out of range.
    EXPECT_EQ(GetFileDataTimeFromTime(-11644473601LL, text), 0);
    EXPECT_EQ(text, L"kept");
}

TEST_F(WindowsDateTest, DatesOfItemsDeeperThanMaxPath)
{
    fs::path file = MakeDeepTree(Path(L"deep"), 300) / L"leaf.txt";
    EXPECT_EQ(SetFileAttributeDataTime(P(file), MakeStringPtr("modified"), kJuly15th2021Noon), 0);
    EXPECT_EQ(ReadDate(file, "modified"), kJuly15th2021Noon);
    EXPECT_FALSE(DateText(file, "modified").empty());
}

TEST_F(WindowsDateTest, MissingItemsAreNotFound)
{
    int64_t seconds = 7;
    std::wstring text = L"kept";
    EXPECT_EQ(GetFileAttributeDataTime(P(Path(L"missing")), MakeStringPtr("modified"), seconds), -53);
    EXPECT_EQ(GetFileAttributeDataTime(P(Path(L"missing")), MakeStringPtr("created"), text), -53);
    // Zero is 1970-01-01, a date Windows can store, so the refusal comes from the missing item.
    EXPECT_EQ(SetFileAttributeDataTime(P(Path(L"missing")), MakeStringPtr("modified"), 0), -53);
    EXPECT_EQ(seconds, 7);
    EXPECT_EQ(text, L"kept");
    EXPECT_FALSE(fs::exists(Path(L"missing")));
}

TEST_F(WindowsDateTest, TextsOfDatesHaveSecondsTextsOfTimesHaveNone)
{
    fs::path file = MakeFile(L"a.txt");
    EXPECT_EQ(SetFileAttributeDataTime(P(file), MakeStringPtr("modified"), kJanuary15th2021Noon + 5), 0);
    std::wstring dated = DateText(file, "modified");
    std::wstring timed = L"before ";
    EXPECT_EQ(GetFileDataTimeFromTime(kJanuary15th2021Noon + 5, timed), 0);
    // The hour and minute stay open because they follow the zone. Noon UTC falls on the 15th from
    // UTC-12 to UTC+11; further east the local date would be the 16th.
    const std::wregex withSeconds(L"15/01/2021 \\d\\d:\\d\\d:05 (AM|PM)");
    const std::wregex withoutSeconds(L"before 15/01/2021 \\d\\d:\\d\\d (AM|PM)");
    EXPECT_TRUE(std::regex_match(dated, withSeconds)) << std::string(dated.begin(), dated.end());
    EXPECT_TRUE(std::regex_match(timed, withoutSeconds)) << std::string(timed.begin(), timed.end());
    // Sixteen characters cover "15/01/2021 hh:mm"; in the second text they start after the seven
    // of "before ". Both forms must name the same minute.
    EXPECT_EQ(dated.substr(0, 16), timed.substr(7, 16));
}

TEST_F(WindowsDateTest, LocalTimeFollowsTheRuleOfTheDateItself)
{
    if (!InCentralEuropeanTime())
        GTEST_SKIP() << "the run sets no Central European time zone";
    // One of the two dates is out of season whenever the test runs, so using today's offset for
    // both would get one wrong.
    fs::path winter = MakeFile(L"winter.txt");
    fs::path summer = MakeFile(L"summer.txt");
    EXPECT_EQ(SetFileAttributeDataTime(P(winter), MakeStringPtr("modified"), kJanuary15th2021Noon), 0);
    EXPECT_EQ(SetFileAttributeDataTime(P(summer), MakeStringPtr("modified"), kJuly15th2021Noon), 0);
    // Noon UTC is 13:00 at UTC+1 in January and 14:00 at UTC+2 in July, written on a 12-hour
    // clock.
    EXPECT_EQ(DateText(winter, "modified"), L"15/01/2021 01:00:00 PM");
    EXPECT_EQ(DateText(summer, "modified"), L"15/07/2021 02:00:00 PM");
    // The call appends to its text, so each date gets an empty string of its own.
    std::wstring january, july;
    GetFileDataTimeFromTime(kJanuary15th2021Noon, january);
    GetFileDataTimeFromTime(kJuly15th2021Noon, july);
    EXPECT_EQ(january, L"15/01/2021 01:00 PM");
    EXPECT_EQ(july, L"15/07/2021 02:00 PM");
}
