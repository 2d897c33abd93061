// The log: record format, escapes, wide texts, and switching the output off and on.
#include <gtest/gtest.h>

#include <regex>

#include "KSLogger.h"
#include "StartedPlugin.h"

namespace {

// Writes records through KS_LOG and reads them back with NewLog, ReadLog or an OutputCapture of
// the standard log stream. The tests cover the layout of a record, its escapes and encoding, and
// then what StopFileLogging and StartFileLogging do to records written between them. The on or off
// state of the logging outlives a test, so the fixture switches it on again after each one.
class LoggerTest : public StartedPluginTest {
protected:
    void TearDown() override { StartFileLogging(); }
};

}  // namespace

TEST_F(LoggerTest, ARecordIsTimeLevelAndMessageEndedByCrLf)
{
    KS_LOG(warning) << "disk " << 42 << " full";
    // regex_match has to cover the whole text, so this also fails if a second record was written.
    std::regex record(R"(^\d{4}-\d{2}-\d{2}, \d{2}:\d{2}:\d{2} \[warning\] - disk 42 full\r\n$)");
    EXPECT_TRUE(std::regex_match(NewLog(), record)) << NewLog();
}

TEST_F(LoggerTest, EveryLevelHasItsName)
{
    KS_LOG(trace) << "t";
    KS_LOG(debug) << "d";
    KS_LOG(info) << "i";
    KS_LOG(warning) << "w";
    KS_LOG(error) << "e";
    KS_LOG(fatal) << "f";
    // KS_LOG_AT takes the level as a value, and its record has to look like that of KS_LOG(error).
    KS_LOG_AT(KSLogLevel::error) << "at run time";
    std::string log = NewLog();
    for (const char* line : {"[trace] - t\r\n", "[debug] - d\r\n", "[info] - i\r\n", "[warning] - w\r\n",
                             "[error] - e\r\n", "[fatal] - f\r\n", "[error] - at run time\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(LoggerTest, EscapesControlCharactersQuotesAndQuestionMarks)
{
    KS_LOG(info) << "a\\b\ac\bd\fe\nf\rg\th\vi'j\"k?l%m";
    std::string log = NewLog();
    EXPECT_NE(log.find("[info] - a\\\\b\\ac\\bd\\fe\\nf\\rg\\th\\vi\\'j\\\"k\\?l%m\r\n"), std::string::npos) << log;
    // The line feed inside the message became a backslash and an n, so the first real one is the
    // last character of the record.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line";
}

TEST_F(LoggerTest, WideTextsAreWrittenAsUtf8)
{
    // A wide literal, a wstring and single wide characters all go into one record; U+1F600 needs
    // four bytes in UTF-8, U+00E9 two.
    KS_LOG(info) << L"caf\u00e9 " << std::wstring(L"\U0001F600") << L' ' << L'\u00e9';
    EXPECT_NE(NewLog().find("[info] - caf\xc3\xa9 \xf0\x9f\x98\x80 \xc3\xa9\r\n"), std::string::npos) << NewLog();
}

TEST_F(LoggerTest, RecordsAlsoGoToTheStandardLogStream)
{
    OutputCapture output;
    KS_LOG(info) << "both";
    EXPECT_NE(output.Text().find("[info] - both\r\n"), std::string::npos);
    EXPECT_NE(NewLog().find("[info] - both\r\n"), std::string::npos);
}

TEST_F(LoggerTest, StoppedWritesNothingAnywhere)
{
    OutputCapture output;
    std::string before = ReadLog();
    StopFileLogging();
    KS_LOG(error) << "hidden";
    KS_LOG(fatal) << "hidden too";
    EXPECT_EQ(ReadLog(), before);
    EXPECT_EQ(output.Text(), "");
}

TEST_F(LoggerTest, StartingAgainContinuesTheSameFileOnce)
{
    KS_LOG(info) << "first";
    StopFileLogging();
    KS_LOG(info) << "dropped";
    StartFileLogging();
    // The second start in a row is deliberate: if it added another output, "second" would be in
    // the file twice, which the search from second + 1 would find.
    StartFileLogging();
    KS_LOG(info) << "second";
    std::string log = NewLog();
    EXPECT_NE(log.find("[info] - first\r\n"), std::string::npos);
    EXPECT_EQ(log.find("dropped"), std::string::npos);
    size_t second = log.find("[info] - second\r\n");
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_EQ(log.find("[info] - second\r\n", second + 1), std::string::npos) << "written twice";
    EXPECT_LT(log.find("first"), second);
}
