// Kestr_Launch in the Windows build: the executable-type test and the shell's "open" verb, under
// wine, with the test program as the application.
#include <fstream>

#include "LaunchFunctionTest.h"
#include "TestPlatform.h"

namespace fs = std::filesystem;

namespace {

using Arguments = std::vector<std::string>;

class WindowsLaunchTest : public LaunchFunctionTest {
protected:
    // The arguments the program was started with after its own name; it ends by itself.
    Arguments StartedArguments()
    {
        // Waits for the program's record, at most as long as the hang guard allows. Without one,
        // the marker text makes the comparison fail visibly, where an empty list would pass for a
        // program started without arguments.
        Record started;
        if (!ReadRecord(started, kHangGuardMilliseconds))
            return {"(not started)"};
        EXPECT_TRUE(ProcessEnds(started.pid));
        // Removed so that the next launch in the same test cannot be answered with this one's
        // record.
        fs::remove(record);
        // The first entry is the program's own name, so there must be at least one entry.
        return Arguments(started.arguments.begin() + 1, started.arguments.end());
    }
};

}  // namespace

TEST_F(WindowsLaunchTest, AnApplicationGetsTheItemAsOneQuotedArgument)
{
    MakeFile("a b.txt");
    const std::string application = TestChildProgram().string();
    const LaunchFunctionTest::Outcome ok("000 (OK)", "000 (OK)");
    EXPECT_EQ(Launch({Path("a b.txt"), application}), ok);
    // One element, not two: unquoted, the path would be split at the space in "a b.txt".
    EXPECT_EQ(StartedArguments(), Arguments({Path("a b.txt")}));
    // a trailing backslash does not swallow the closing quote
    const std::string drive = root.root_path().string();
    EXPECT_EQ(Launch({drive, application}), ok);
    EXPECT_EQ(StartedArguments(), Arguments({drive}));
    EXPECT_TRUE(LogHas("Function Kestr_Launch finished"));
}

TEST_F(WindowsLaunchTest, AProgramAsTheItemIsStarted)
{
    EXPECT_EQ(Launch({TestChildProgram().string()}), LaunchFunctionTest::Outcome("000 (OK)", "000 (OK)"));
    EXPECT_EQ(StartedArguments(), Arguments());
}

TEST_F(WindowsLaunchTest, AnApplicationThatIsNoExecutableIsInvalid)
{
    MakeFile("a.txt");
    MakeFile("notes.txt");
    const std::string invalid = "-051 (Invalid application path)";
    // One file exists but is no program, the other has a program's name but does not exist; both
    // give the same error.
    for (const std::string& application : {Path("notes.txt"), Path("missing.exe")})
        EXPECT_EQ(Launch({Path("a.txt"), application}), Outcome(invalid, invalid)) << application;
    EXPECT_TRUE(LogHas("[error] - Execution failed with code: 0"));
    EXPECT_TRUE(LogHas("Function Kestr_Launch finished"));
    EXPECT_EQ(LastCodeAfterScriptStep("Kestr_Launch", {Path("a.txt"), Path("notes.txt")}), -51);
}

TEST_F(WindowsLaunchTest, AnItemTheShellCannotOpenFails)
{
    MakeFile("a.kestrune-unknown");
    const std::string failed = "-052 (Failed to open file)";
    EXPECT_EQ(Launch({Path("a.kestrune-unknown")}), Outcome(failed, failed));
    // The code's value is left open here, unlike the 0 logged for an invalid application.
    EXPECT_TRUE(LogHas("[error] - Execution failed with code: "));
    EXPECT_TRUE(LogHas("Function Kestr_Launch finished"));
    EXPECT_EQ(LastCodeAfterScriptStep("Kestr_Launch", {Path("a.kestrune-unknown")}), -52);
}
