/*
 * Runs each test against a plug-in loaded in the host simulator, and gives tests the helpers to
 * call it and check what it leaves on disk. SetUp makes an empty home folder and resets the
 * simulator, Start creates the host and starts the plug-in, and TearDown shuts it down before
 * deleting the folder. Calls go through the host member, so Start must come before them. The free
 * functions build expected texts, prepare the host's answers and turn folders into maps that can
 * be compared.
 */
#include "E2ETestSupport.h"

#include "TestPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

void PluginTest::SetUp()
{
    // The process id keeps test processes running at the same time out of each other's folders. A
    // leftover folder of the same name is deleted first, so a test starts with nothing but an
    // empty Documents, where DesktopLogPath looks for the log.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "kestrune-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                       std::to_string(ProcessId());
    std::replace(name.begin(), name.end(), '/', '-');  // parameterised tests: one folder, not a tree
    home = fs::temp_directory_path() / name;
    fs::remove_all(home);
    fs::create_directories(home / "Documents");
    SetHomeFolder(home);
    FMXHost_Reset();
}

void PluginTest::TearDown()
{
    Stop();
    // The error-code overload keeps a file that cannot be deleted from throwing out of the
    // tear-down.
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

kshost::Host& PluginTest::Start(const kshost::HostOptions& options, intptr_t expected)
{
    host = std::make_unique<kshost::Host>(options);
    std::string why;
    // The failure is recorded without leaving the function: gtest's ASSERT macros return no value,
    // so they cannot be used where a reference must be returned.
    if (!host->Load(&why))
        ADD_FAILURE() << why;
    intptr_t answer = host->Startup();
    EXPECT_EQ(answer, expected);
    started = true;
    return *host;
}

void PluginTest::Stop()
{
    // The flag lets a test call Stop itself, for instance before reading the log, and TearDown
    // call it again without a second Shutdown. It also covers a test that never called Start,
    // where host is null.
    if (started)
        host->Shutdown();
    started = false;
}

kshost::CallResult PluginTest::Call(const std::string& name, const std::vector<std::string>& args)
{
    std::vector<kshost::Value> values;
    for (const std::string& a : args)
        values.push_back(kshost::Value::Text(a));
    return host->Call(name, values);
}

Outcome PluginTest::Try(const std::string& name, const std::vector<std::string>& args)
{
    kshost::CallResult r = Call(name, args);
    EXPECT_TRUE(r.called) << r.refusal;
    EXPECT_EQ(r.answer, 0);
    return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
}

void PluginTest::Create(const std::vector<std::string>& args)
{
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(Call("Kestr_CreateDropzone", args).text, "000 (OK)") << testing::PrintToString(args);
}

kshost::CallResult PluginTest::LastResult()
{
    return host->Call("Kestr_GetLastResultCode");
}

double PluginTest::LastCodeAfterScriptStep(const std::string& name, const std::vector<std::string>& args)
{
    std::vector<kshost::Value> values;
    for (const std::string& a : args)
        values.push_back(kshost::Value::Text(a));
    host->Call(name, values, true);
    return LastResult().number;
}

fs::path PluginTest::DesktopLogPath(const std::string& major) const
{
    return home / "Documents" / ("Kestrune_FM" + major + ".log");
}

std::string PluginTest::ReadFile(const fs::path& path) const
{
    // Binary mode keeps line ends as they were written. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<FMXHost_Registration> RegistrationsOfKind(fmx::int32 kind)
{
    std::vector<FMXHost_Registration> out;
    for (const FMXHost_Registration& r : kshost::Registrations())
        if (r.kind == kind)
            out.push_back(r);
    return out;
}

void UseTrashIn(const fs::path& data)
{
    fs::create_directories(data);
    SetEnvironment("XDG_DATA_HOME", UnixPath(data));
}

std::string ScriptWord(const std::string& text)
{
    std::string word = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            word += '\\';
        if (c == '\r' || c == '\n')
            word += c == '\r' ? "\\r" : "\\n";
        else
            word += c;
    }
    return word + "\"";
}

bool IsWindowsBuild()
{
    return std::string(kPlatformName) == "Windows";
}

std::string HostReference(const fs::path& native, bool folder)
{
    // A native C:\a.txt becomes "filewin:/C:/a.txt". On the other build /a.txt brings its own
    // leading slash, giving "filemac:/Macintosh HD/a.txt".
    std::string text =
        IsWindowsBuild() ? "filewin:/" + native.generic_string() : "filemac:/Macintosh HD" + native.string();
    if (folder && text.back() != '/')
        text += '/';
    return text;
}

std::string OtherBuildReference()
{
    return IsWindowsBuild() ? "filemac:/Macintosh HD/a.txt" : "filewin:/C:/a.txt";
}

std::string ReportLines(const std::vector<std::string>& failed, const std::vector<std::string>& processed,
                        const std::vector<std::string>& skipped, const std::vector<std::string>& replaced)
{
    // Each heading starts with the line number, counted from 1, where its list begins. The status
    // line, the failed items and three headings come first, hence size + 5; the blank line after a
    // list adds one more. With 1 failed, 2 processed, 1 skipped and 0 replaced items the headings
    // start with 6, 9 and 11.
    const size_t first = failed.size() + 5;
    std::string text;
    for (const std::string& item : failed)
        text += item + "\r";
    text += std::to_string(first) + " " + std::to_string(processed.size()) + " (Processed items) \r";
    text += std::to_string(first + processed.size() + 1) + " " + std::to_string(skipped.size()) + " (Skipped items) \r";
    text += std::to_string(first + processed.size() + skipped.size() + 2) + " " + std::to_string(replaced.size()) +
            " (Replaced items) \r";
    for (const std::string& item : processed)
        text += item + "\r";
    text += "\r";
    for (const std::string& item : skipped)
        text += item + "\r";
    text += "\r";
    for (const std::string& item : replaced)
        text += item + "\r";
    return text;
}

void AnswerForSalesLayout(const std::string& filePath)
{
    FMXHost_SetCalculation("Get ( FileName )", "Sales.fmp12", 0);
    FMXHost_SetCalculation("Get(FilePath)", filePath.c_str(), 0);
    FMXHost_SetCalculation("Get ( LayoutName )", "Main", 0);
    FMXHost_SetCalculation("Get ( WindowMode )", "0", 0);
}

std::vector<std::string> Scripts()
{
    std::vector<std::string> started;
    for (const FMXHost_ScriptStart& s : kshost::ScriptStarts())
        started.push_back(std::string(s.fileName) + "/" + s.scriptName + ":" + s.parameter);
    return started;
}

Tree ReadTree(const fs::path& folder)
{
    Tree tree;
    std::error_code error;
    // A missing folder sets the error and gives an empty tree; an error on the way ends the walk
    // with the files read so far. Folders get no entry, so an empty one does not show in a
    // comparison.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file())
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        tree[fs::relative(it->path(), folder).generic_string()].assign(std::istreambuf_iterator<char>(in), {});
    }
    return tree;
}

void WriteTree(const fs::path& folder, const Tree& tree)
{
    // Files already there under the same names are overwritten; others in the folder stay.
    for (const auto& file : tree) {
        fs::create_directories((folder / file.first).parent_path());
        std::ofstream(folder / file.first, std::ios::binary) << file.second;
    }
}
