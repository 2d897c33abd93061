// Kestr_Launch: what both builds answer the same way.
#include "LaunchFunctionTest.h"

#include <fstream>
#include <sstream>

#include "TestPlatform.h"

namespace fs = std::filesystem;

// The refusal test hands this path over as the application to start; the program itself learns
// from the environment where to leave its record.
std::filesystem::path TestChildProgram()
{
    return BuildPath(KESTRUNE_TEST_CHILD);
}

void LaunchFunctionTest::SetUp()
{
    PluginTest::SetUp();
    root = fs::canonical(home);
    record = root / "record";
    // Set before Start, so that the values are in place when a launched program inherits the
    // environment.
    SetEnvironment("KESTRUNE_RECORD", record.string());
    SetEnvironment("KESTRUNE_EXIT", "");
    Start();
}

void LaunchFunctionTest::TearDown()
{
    PluginTest::TearDown();
    // Emptied after the base class is done, so the next test does not inherit this one's record
    // path.
    SetEnvironment("KESTRUNE_RECORD", "");
    SetEnvironment("KESTRUNE_EXIT", "");
}

void LaunchFunctionTest::MakeFile(const std::string& name) const
{
    std::ofstream(root / name) << "x";
}

LaunchFunctionTest::Outcome LaunchFunctionTest::Launch(const std::vector<std::string>& args)
{
    kshost::CallResult r = Call("Kestr_Launch", args);
    EXPECT_TRUE(r.called) << r.refusal;
    EXPECT_EQ(r.answer, 0);
    return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
}

bool LaunchFunctionTest::ReadRecord(Record& out, int milliseconds) const
{
    // The file's appearance is the signal that the program ran. Its first line is the process
    // number, and each argument after it ends in a zero byte, so an argument may hold blanks and
    // line breaks: "42\n", "app\0", "a b\0" give pid 42 and the arguments "app" and "a b".
    if (!Eventually([this] { return fs::exists(record); }, milliseconds))
        return false;
    std::istringstream in(ReadFile(record));
    std::string line;
    std::getline(in, line);
    out.pid = std::stoi(line);
    out.arguments.clear();
    for (std::string argument; std::getline(in, argument, '\0');)
        out.arguments.push_back(argument);
    return true;
}

TEST_F(LaunchFunctionTest, Refusals)
{
    MakeFile("a.txt");
    const std::string badPath = "-008 (Incorrect parameters - path)";
    const std::string badApplication = "-008 (Incorrect parameters - altAppPath)";
    const std::string missing = "-053 (Item not found - " + Path("missing.txt") + ")";
    const struct {
        std::vector<std::string> args;
        std::string text, logged;
    } cases[] = {
        {{""}, badPath, badPath},
        {{OtherBuildReference()}, badPath, badPath},
        {{Path("a.txt"), OtherBuildReference()}, badApplication, badApplication},
        {{Path("missing.txt")}, missing, "-053 (Item not found - "},
        {{Path("missing.txt"), TestChildProgram().string()}, missing, "-053 (Item not found - "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Launch(c.args), Outcome(c.text, c.text)) << c.args[0];
        EXPECT_TRUE(LogHas("[error] - " + c.logged)) << c.text;
    }
    EXPECT_FALSE(LogHas("Function Kestr_Launch finished"));
    // No refused call may have started a program, so there must be no record to read.
    Record started;
    EXPECT_FALSE(ReadRecord(started));
}
