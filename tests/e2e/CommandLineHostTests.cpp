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
    // Runs the host with the arguments; answers its exit status, its output in `output`. Each run
    // writes a file of its own: under wine a process the host starts (the desktop's, which lives on)
    // may hold the host's output file open.
    int RunHost(const std::string& arguments, std::string& output)
    {
        fs::path file = home / ("host-output-" + std::to_string(++runs) + ".txt");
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
    int runs = 0;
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

// Names and texts given from a shell reach the plug-in whole, those outside the system's code page
// too; the host prints them in UTF-8.
TEST_F(CommandLineHostTest, NamesAndTextsFromTheCommandLineReachThePluginWhole)
{
    const std::string name = "M\u00fcller.txt", text = "Gr\u00fc\u00dfe \u03a9 \u65e5\u672c";
    std::string output;
    EXPECT_EQ(RunHost("Kestr_WriteTextFile " + QuotedArgument(text) + " " + QuotedArgument(name), output), 0) << output;
    EXPECT_NE(output.find("result: 000 (OK)"), std::string::npos) << output;
    EXPECT_EQ(ReadFile(work / fs::u8path(name)), text);
    EXPECT_EQ(RunHost("Kestr_GetTextFile " + QuotedArgument(name), output), 0) << output;
    EXPECT_NE(output.find("result: " + text), std::string::npos) << output;
    const std::string folder = "\u03a9 \u65e5\u672c";
    EXPECT_EQ(RunHost("Kestr_CreateFolder " + QuotedArgument(folder), output), 0) << output;
    EXPECT_TRUE(fs::is_directory(work / fs::u8path(folder))) << output;
}

// A script is UTF-8 text, a byte order mark before it passed over, and may have any name.
TEST_F(CommandLineHostTest, AScriptIsReadAsUTF8FromAnyName)
{
    const fs::path script = home / fs::u8path("Skript \u00fc \u03a9.txt");
    std::ofstream(script, std::ios::binary) << "\xEF\xBB\xBFKestr_CreateFolder \"\u00e9t\u00e9 \u03a9\"\n";
    std::string output;
    EXPECT_EQ(RunHost("--script " + QuotedArgument(script.u8string()), output), 0) << output;
    EXPECT_TRUE(fs::is_directory(work / fs::u8path("\u00e9t\u00e9 \u03a9"))) << output;
}

// A copy's report is its result and its last error both: printed once.
TEST_F(CommandLineHostTest, ALastErrorThatIsTheResultIsPrintedOnce)
{
    std::ofstream(work / "a.txt", std::ios::binary) << "a";
    std::string output;
    EXPECT_EQ(RunHost("Kestr_Copy a.txt b.txt", output), 0) << output;
    EXPECT_EQ(ReadFile(work / "b.txt"), "a");
    const size_t report = output.find("(Processed items)");
    EXPECT_NE(report, std::string::npos) << output;
    EXPECT_EQ(output.find("(Processed items)", report + 1), std::string::npos) << output;
    EXPECT_NE(output.find("last error: (same as the result)"), std::string::npos) << output;
    // a last error other than the result is printed as it is
    EXPECT_EQ(RunHost("Kestr_GetTextFile a.txt", output), 0) << output;
    EXPECT_NE(output.find("result: a"), std::string::npos) << output;
    EXPECT_NE(output.find("last error: 000 (OK)"), std::string::npos) << output;
}

// The host answers the database's name as it answers its path, so that dropzones can be made.
TEST_F(CommandLineHostTest, DropzonesAreMadeForTheDatabaseTheHostNames)
{
    auto count = [](const std::string& output, const std::string& text) {
        size_t found = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
            ++found;
        return found;
    };
    std::string output;
    const std::string database = HostReference(fs::canonical(home) / "Contacts.fmp12");
    for (const std::string& options : {std::string(), "--calc " + QuotedArgument("Get(FilePath)=" + database) + " "}) {
        RunHost(options + Script("Kestr_CreateDropzone z1 script1\nKestr_ModifyDropzone z1 script2\n"
                                 "Kestr_RemoveDropzone z1\nKestr_RemoveDropzone z1\n"),
                output);
        EXPECT_EQ(count(output, "result: 000 (OK)"), 3u) << options << output;
        EXPECT_EQ(count(output, "result: -"), 1u) << options << output;  // removed once only
    }
    RunHost("--no-database Kestr_CreateDropzone z1 script1", output);
    EXPECT_EQ(count(output, "result: 000 (OK)"), 0u) << output;
}
