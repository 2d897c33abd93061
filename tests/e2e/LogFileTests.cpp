// Where the log file goes and what it starts with, for desktop, server and web hosts.
#include "E2ETestSupport.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

TEST_F(PluginTest, TheLogFileIsEmptiedAtStartUp)
{
    {
        // The inner scope closes the stream, so the old line is on disk before Start opens the
        // log.
        std::ofstream old(DesktopLogPath());
        old << "a line from an earlier run\n";
    }
    Start();
    std::string log = ReadFile(DesktopLogPath());
    EXPECT_EQ(log.find("earlier run"), std::string::npos);
    // Comparing the match position with the timestamp length, 10 + 2 + 8 = 20 characters, requires
    // the version record to be the first thing in the file, right after its timestamp. A missing
    // record gives npos and fails too.
    EXPECT_EQ(log.find(std::string(" [info] - Kestrune v3.1.1 ") + kPlatformName + "\r\n"), std::string("YYYY-MM-DD, HH:MM:SS").size()) << log;
}

namespace {

struct HostKind {
    int applicationType;
    int parentSteps;  // from the host program to the folder holding "Logs"
    const char* logName;
};

class ServerLogTest : public PluginTest, public ::testing::WithParamInterface<HostKind> {
protected:
    // Runs a copy of the command-line host placed `parentSteps` folders below `top`.
    std::string RunHostBelow(const fs::path& top)
    {
        fs::path folder = top;
        // Counting starts at 1 because the step from the program file to its own folder is already
        // one. With 3 steps the program lands in top/level1/level2, and three parents up from it
        // is `top`.
        for (int i = 1; i < GetParam().parentSteps; ++i)
            folder /= "level" + std::to_string(i);
        fs::create_directories(folder);
        fs::path program = CopyProgram(BuildPath(KESTRUNE_HOST_PROGRAM), folder);
        fs::path output = home / "host-output.txt";
        std::string command = QuotedArgument(program.string()) + " --app-type " +
                              std::to_string(GetParam().applicationType) + " Kestr_GetVersion version";
        EXPECT_EQ(RunShellCommand(command, output), 0) << ReadFile(output);
        return ReadFile(output);
    }
};

}  // namespace

TEST_P(ServerLogTest, LogsIntoTheLogsFolderAboveTheHostProgram)
{
    fs::path top = home / "server";
    fs::create_directories(top / "Logs");
    RunHostBelow(top);
    std::string log = ReadFile(top / "Logs" / GetParam().logName);
    EXPECT_NE(log.find(std::string("[info] - Kestrune v3.1.1 ") + kPlatformName + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[debug] - Unload plug-in\r\n"), std::string::npos) << log;
    // A server or web host must not fall back to the desktop log.
    EXPECT_FALSE(fs::exists(DesktopLogPath()));
}

TEST_P(ServerLogTest, WithoutALogsFolderRecordsStillReachTheStandardLogStream)
{
    fs::path top = home / "server";
    // No Logs folder is made here, so the record is looked for in the host's captured output
    // instead.
    std::string output = RunHostBelow(top);
    EXPECT_NE(output.find(std::string("[info] - Kestrune v3.1.1 ") + kPlatformName + kStandardStreamLineEnd),
              std::string::npos)
        << output;
    // The plug-in must not create the missing folder itself.
    EXPECT_FALSE(fs::exists(top / "Logs"));
}

// Types 3 and 7 expect the same file name and depth, as do 4 and 8.
INSTANTIATE_TEST_SUITE_P(HostKinds, ServerLogTest,
                         ::testing::Values(HostKind{3, kServerLogParentSteps, "Kestrune_FM19Server.log"},
                                           HostKind{7, kServerLogParentSteps, "Kestrune_FM19Server.log"},
                                           HostKind{4, kWebLogParentSteps, "Kestrune_FM19Web.log"},
                                           HostKind{8, kWebLogParentSteps, "Kestrune_FM19Web.log"}));
