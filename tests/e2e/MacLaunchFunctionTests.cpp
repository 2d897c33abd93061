// Kestr_Launch in the macOS build: the system's "open" command, here a recording stand-in placed
// first on PATH by the test.
#include <fstream>

#include "KSUnprivileged.h"
#include "LaunchFunctionTest.h"
#include "TestPlatform.h"

namespace fs = std::filesystem;

namespace {

class MacLaunchTest : public LaunchFunctionTest {
protected:
    void SetUp() override
    {
        LaunchFunctionTest::SetUp();
        const char* path = std::getenv("PATH");
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        savedPath = path ? path : "";
        fs::create_directory(root / "bin");
        fs::create_symlink(TestChildProgram(), root / "bin/open");
        SetEnvironment("PATH", (root / "bin").string() + ":" + savedPath);
    }
    void TearDown() override
    {
        SetEnvironment("PATH", savedPath);
        LaunchFunctionTest::TearDown();
    }
    // The arguments "open" was started with; its process has been reaped.
    std::vector<std::string> OpenArguments()
    {
        Record started;
        // The marker takes the place of an argument list, so a test can state that nothing was
        // launched with the same comparison it uses for a launch.
        if (!ReadRecord(started))
            return {"(not started)"};
        EXPECT_TRUE(ProcessEnds(started.pid, 0)) << "open was not reaped";
        // Without this, the next launch in the same test could be judged by the record of the
        // previous one.
        fs::remove(record);
        return started.arguments;
    }

    std::string savedPath;
};

using Arguments = std::vector<std::string>;

}  // namespace

TEST_F(MacLaunchTest, OpensTheItemWithOpenAsOneArgumentEach)
{
    MakeFile("a.txt");
    fs::create_directory(root / "Folder");
    MakeFile("App");
    const Outcome ok("000 (OK)", "000 (OK)");
    EXPECT_EQ(Launch({Path("a.txt")}), ok);
    EXPECT_EQ(OpenArguments(), Arguments({"open", Path("a.txt")}));
    // The host path prefix is stripped from the item, and the application is passed ahead of it
    // behind "-a".
    EXPECT_EQ(Launch({"filemac:/Macintosh HD" + Path("a.txt"), Path("App")}), ok);
    EXPECT_EQ(OpenArguments(), Arguments({"open", "-a", Path("App"), Path("a.txt")}));
    EXPECT_EQ(Launch({Path("Folder")}), ok);
    EXPECT_EQ(OpenArguments(), Arguments({"open", Path("Folder")}));
    EXPECT_TRUE(LogHas("Function Kestr_Launch finished"));
}

TEST_F(MacLaunchTest, ARelativeNameBeginningWithADashIsNeverAnOption)
{
    // relative names are items in the database file's folder
    FMXHost_SetCalculation("Get(FilePath)", HostReference(root / "Contacts.fmp12").c_str(), 0);
    MakeFile("-n");
    MakeFile("-a");
    // Both names become absolute paths before they reach the command, so they start with a slash
    // instead of a dash. The one bare "-a" in the list is the option that introduces the
    // application.
    EXPECT_EQ(Launch({"-n", "-a"}), Outcome("000 (OK)", "000 (OK)"));
    EXPECT_EQ(OpenArguments(), Arguments({"open", "-a", Path("-a"), Path("-n")}));
}

TEST_F(MacLaunchTest, APathWithShellCharactersIsOneArgumentAndRunsNothingElse)
{
    const std::string name = "a \"b\" 'c' $HOME; touch pwned; `touch pwned2` $(touch pwned3).txt";
    MakeFile(name);
    fs::path before = fs::current_path();
    // An injected touch would create its file in the current folder, so that is moved to the place
    // where the checks below look. It is put back before the expectations run.
    fs::current_path(root);
    Outcome outcome = Launch({Path(name)});
    fs::current_path(before);
    EXPECT_EQ(outcome, Outcome("000 (OK)", "000 (OK)"));
    EXPECT_EQ(OpenArguments(), Arguments({"open", Path(name)}));
    for (const char* made : {"pwned", "pwned2", "pwned3"})
        EXPECT_FALSE(fs::exists(root / made)) << made;
}

TEST_F(MacLaunchTest, OpenEndingWithExitCodeOneIsAFailure)
{
    MakeFile("a.txt");
    SetEnvironment("KESTRUNE_EXIT", "1");
    // The number is the raw wait status, which holds the exit code in its second byte: 1 * 256 =
    // 256.
    const std::string failed = "-099 (Execution failed with code: 256)";
    EXPECT_EQ(Launch({Path("a.txt")}), Outcome(failed, failed));
    EXPECT_EQ(OpenArguments(), Arguments({"open", Path("a.txt")}));
    EXPECT_EQ(LastCodeAfterScriptStep("Kestr_Launch", {Path("a.txt")}), -99);
    EXPECT_TRUE(LogHas("[error] - Execution failed with code: 256"));
    // A command that ran and failed still gets the finished record, unlike a call refused for its
    // application path.
    EXPECT_TRUE(LogHas("Function Kestr_Launch finished"));
}

TEST_F(MacLaunchTest, NoOpenCommandIsAFailureWithTheShellsStatus)
{
    MakeFile("a.txt");
    // This folder is not created and nothing else is on the path, so the shell cannot find "open".
    SetEnvironment("PATH", (root / "empty").string());
    // A shell reports a command it cannot find with exit code 127, and as a raw wait status that
    // is 127 * 256 = 32512.
    const std::string failed = "-099 (Execution failed with code: 32512)";
    EXPECT_EQ(Launch({Path("a.txt")}), Outcome(failed, failed));
}

TEST_F(MacLaunchTest, AMissingApplicationRunsNothing)
{
    MakeFile("a.txt");
    const std::string invalid = "-051 (Invalid application path - " + Path("NoSuch.app") + ")";
    EXPECT_EQ(Launch({Path("a.txt"), Path("NoSuch.app")}), Outcome(invalid, invalid));
    // The application is tested before anything is started, so no process may have left a record.
    EXPECT_EQ(OpenArguments(), Arguments({"(not started)"}));
    EXPECT_TRUE(LogHas("[error] - " + invalid));
    EXPECT_FALSE(LogHas("Function Kestr_Launch finished"));
}

TEST_F(MacLaunchTest, AnApplicationPathThatCannotBeTestedIsRefused)
{
    MakeFile("a.txt");
    fs::create_directory(root / "locked");
    MakeFile("locked/App");
    // With no permission bits on the folder, even its owner cannot look up the item inside. The
    // test is then denied rather than answered with "does not exist", and the call must treat both
    // alike.
    fs::permissions(root / "locked", fs::perms::none);
    // Ownership changes hands so that the unprivileged user can work in the test folder; root
    // would get past the closed folder and miss the case.
    GiveToUnprivilegedUser(home);
    UnprivilegedRun run = RunUnprivileged([&] {
        // as a host path text: the conversion of a native path tests the item itself
        kshost::CallResult r = Call("Kestr_Launch", {Path("a.txt"), "filemac:/Macintosh HD" + Path("locked/App")});
        return r.text + "|" + LastResult().text + "|" + (fs::exists(record) ? "started" : "not started");
    });
    // Restored before the assertion, because a failing ASSERT_TRUE leaves the test at once and the
    // folder would stay closed.
    fs::permissions(root / "locked", fs::perms::owner_all);
    ASSERT_TRUE(run.ran) << run.failure;
    const std::string invalid = "-051 (Invalid application path - " + Path("locked/App") + ")";
    EXPECT_EQ(run.output, invalid + "|" + invalid + "|not started");
}

TEST_F(MacLaunchTest, AnItemWhoseStatusCannotBeReadIsAnUnknownError)
{
    fs::create_directory(root / "locked");
    MakeFile("locked/a.txt");
    fs::permissions(root / "locked", fs::perms::none);
    GiveToUnprivilegedUser(home);
    UnprivilegedRun run = RunUnprivileged([&] {
        kshost::CallResult r = Call("Kestr_Launch", {Path("locked/a.txt")});
        // Type 0 shows that this failure leaves no result, whereas a failed launch or an invalid
        // application path returns its error text as the result too.
        return std::to_string(r.nativeType) + "|" + LastResult().text;
    });
    fs::permissions(root / "locked", fs::perms::owner_all);
    ASSERT_TRUE(run.ran) << run.failure;
    EXPECT_EQ(run.output, "0|-099 (Unknown Error)");
}
