// Kestr_Launch and Kestr_ExecuteShell over the recording fakes: what each answer of the platform's
// launch and command operations becomes, the other build's answers included.
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "KSErrorState.h"
#include "KSFunctionDeclarations.h"
#include "KSPathConversion.h"
#include "Platform.h"
#include "UnitTestSupport.h"
#include "fmx/FMXHostControl.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

using Outcome = CallOutcome;

// Tests script the fake launch and command operations and then compare the result, the last error
// and the new log lines.
class LaunchAndShellOutcome : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        fake::Reset();
        fake::AnswerTheUser();
        // The default item is an existing file with an absolute path, so a launch fails only where
        // a test scripts it.
        item = MakeFile(dir / "a.txt").string();
    }
    // The result's text ("(none)" when none was set) and the last error's text.
    Outcome Run(ExternalFunction function, fmx::int16 id, const std::vector<kshost::Value>& args)
    {
        return OutcomeOfCall(function, id, args);
    }
    Outcome Launch(const std::string& application = "")
    {
        return Run(Kestr_Launch, 108, {kshost::Value::Text(item), kshost::Value::Text(application)});
    }
    // The timeout is 0 unless given; a test that wants the detached run passes another value.
    Outcome Shell(const std::string& command, double timeout = 0)
    {
        return Run(Kestr_ExecuteShell, 306, {kshost::Value::Text(command), kshost::Value::Number(timeout)});
    }
    bool Logged(const std::string& text) const { return NewLog().find(text) != std::string::npos; }
    // Sets the three parts of the fake's answer together, so nothing is left over from the row
    // before.
    void ScriptLaunch(short code, long status, bool refused)
    {
        fake::Script& script = fake::On("LaunchItem");
        script.answer = code;
        script.number = status;
        script.flag = refused;
    }

    // Launch reads this at each call, so a test may put a relative name here between two launches.
    std::string item;
};

}  // namespace

TEST_F(LaunchAndShellOutcome, LaunchFailuresOfEitherBuild)
{
    const std::string application = (dir / "App").string();
    // With the refusal flag, -51 names the application and is logged as an error text, without a
    // closing line. Without the flag the same code omits the path, logs the status and ends
    // normally. The status reaches the caller's text just for -99, where 256 is shown; for -52 the
    // 31 appears in the log alone.
    const struct {
        short code;
        long status;
        bool refused;
        std::string text, logged;
        bool endLine;
    } cases[] = {
        {-51, 0, true, "-051 (Invalid application path - " + application + ")", "[error] - -051 (Invalid", false},
        {-51, 0, false, "-051 (Invalid application path)", "[error] - Execution failed with code: 0", true},
        {-52, 31, false, "-052 (Failed to open file)", "[error] - Execution failed with code: 31", true},
        {-99, 256, false, "-099 (Execution failed with code: 256)", "[error] - Execution failed with code: 256", true},
    };
    for (const auto& c : cases) {
        // Moves the start of the new log to its present end, so that lines of an earlier row
        // cannot satisfy this one.
        logStart = ReadLog().size();
        ScriptLaunch(c.code, c.status, c.refused);
        EXPECT_EQ(Launch(application), Outcome(c.text, c.text)) << c.text;
        EXPECT_EQ(ks_last_error, c.code);
        EXPECT_TRUE(Logged(c.logged)) << c.text;
        EXPECT_EQ(Logged("Function Kestr_Launch finished"), c.endLine) << c.text;
    }
}

TEST_F(LaunchAndShellOutcome, LaunchHandsOverAbsolutePaths)
{
    EXPECT_EQ(Launch(), Outcome("000 (OK)", "000 (OK)"));
    // relative names are items in the database file's folder
    std::wstring database;
    ASSERT_TRUE(GetFilePathAsFileRef(database, (dir / "Contacts.fmp12").wstring()));
    // Tells the functions which database is current, and with it the folder that relative names
    // belong to.
    FMXHost_SetCalculation("Get(FilePath)", wstring_to_utf8(database).c_str(), 0);
    item = "a.txt";
    // A leading hyphen does not make this an option: it is taken as the name of an item in the
    // database's folder.
    Launch("-a");
    std::vector<fake::Call> calls = fake::CallsOf("LaunchItem");
    ASSERT_EQ(calls.size(), 2u);
    // An empty application stays empty and is not completed to the folder's path.
    EXPECT_EQ(calls[0].arguments, std::vector<std::wstring>({(dir / "a.txt").wstring(), L""}));
    EXPECT_EQ(calls[1].arguments, std::vector<std::wstring>({(dir / "a.txt").wstring(), (dir / "-a").wstring()}));
}

TEST_F(LaunchAndShellOutcome, NoCommandProcessorRunsNothing)
{
    fake::On("CommandProcessorAvailable").flag = false;
    // The same text has to come back as the last error, while the result stays unset.
    const std::string text = "-090 (Command processor is not available in your system)";
    EXPECT_EQ(Shell("echo hi"), Outcome("(none)", text));
    EXPECT_EQ(ks_last_error, -90);
    EXPECT_TRUE(Logged("[error] - Command processor is not available in your system\r"));
    EXPECT_FALSE(Logged("Function Kestr_ExecuteShell finished"));
    // The check comes before any output is created or command is run, so there is nothing to clean
    // up after the refusal.
    EXPECT_TRUE(fake::CallsOf("CreateCommandOutput").empty());
    EXPECT_TRUE(fake::CallsOf("RunCommand").empty());
}

TEST_F(LaunchAndShellOutcome, AThreadThatCannotStartIsAnUnknownError)
{
    fake::On("RunCommandDetached").answer = 1;
    // The timeout of 100 sends the command to the detached run, whose answer of 1 means it did not
    // start. The caller sees the general error and no result.
    EXPECT_EQ(Shell("echo hi", 100), Outcome("(none)", "-099 (Unknown Error)"));
    // The closing line is logged here, unlike when the command processor is missing.
    EXPECT_TRUE(Logged("Function Kestr_ExecuteShell finished"));
}
