// kestrune-host as a user runs it: from a folder of their own, with scripts.
#include <fstream>

#include "E2ETestSupport.h"

namespace fs = std::filesystem;

namespace {

class CommandLineHostTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        work = home / "work";
        fs::create_directories(work);
        before = fs::current_path();
        fs::current_path(work);  // the host starts in the user's folder
    }
    void TearDown() override
    {
        fs::current_path(before);
        PluginTest::TearDown();
    }
    // Runs the host with the arguments; answers its exit status, its output in `output`.
    int RunHost(const std::string& arguments, std::string& output)
    {
        fs::path file = home / "host-output.txt";
        int status = RunShellCommand(QuotedArgument(BuildPath(KESTRUNE_HOST_PROGRAM).string()) + " " + arguments, file);
        output = ReadFile(file);
        return status;
    }
    std::string Script(const std::string& lines)
    {
        fs::path file = home / "script.txt";
        std::ofstream(file, std::ios::binary) << lines;
        return "--script " + QuotedArgument(file.string());
    }

    fs::path work, before;
};

}  // namespace

TEST_F(CommandLineHostTest, ABadScriptLineIsReportedWithItsNumberAndTheRestRuns)
{
    std::string output;
    int status = RunHost(Script("Kestr_GetVersion \"version\"\n@idle abc\n@step\nKestr_GetVersion \"platform\"\n"), output);
    EXPECT_NE(status, 0) << output;
    EXPECT_NE(output.find("line 2: @idle takes one level from 0 to 255"), std::string::npos) << output;
    EXPECT_NE(output.find("line 3: @step names no function"), std::string::npos) << output;
    EXPECT_NE(output.find("result: 3.1.1"), std::string::npos) << output;
    EXPECT_NE(output.find(std::string("result: ") + kPlatformName), std::string::npos) << output;
}

TEST_F(CommandLineHostTest, RelativePathsMeanTheCurrentFolder)
{
    std::string output;
    EXPECT_EQ(RunHost("Kestr_WriteTextFile x notes.txt", output), 0) << output;
    EXPECT_NE(output.find("result: 000 (OK)"), std::string::npos) << output;
    EXPECT_EQ(ReadFile(work / "notes.txt"), "x");
    EXPECT_EQ(RunHost("Kestr_GetTextFile notes.txt", output), 0) << output;
    EXPECT_NE(output.find("result: x"), std::string::npos) << output;
}

TEST_F(CommandLineHostTest, WithoutADatabaseRelativePathsAreRefused)
{
    std::string output;
    RunHost("--no-database Kestr_WriteTextFile x notes.txt", output);
    EXPECT_NE(output.find("result: -008 (Incorrect parameters - filePath)"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(work / "notes.txt"));
    // a database named on the command line holds
    fs::create_directory(home / "db");
    std::string database = HostReference(fs::canonical(home) / "db" / "Contacts.fmp12");
    RunHost("--calc " + QuotedArgument("Get(FilePath)=" + database) + " Kestr_WriteTextFile x notes.txt", output);
    EXPECT_EQ(ReadFile(home / "db" / "notes.txt"), "x") << output;
    EXPECT_FALSE(fs::exists(work / "notes.txt"));
}
