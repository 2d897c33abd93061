// Kestr_ExecuteShell and Kestr_ExecuteShellResult through the host simulator: the command runs
// through the system's command processor, its output lands in a file of the temporary folder.
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KSUnprivileged.h"
#endif

#include "E2ETestSupport.h"
#include "LaunchFunctionTest.h"
#include "TestPlatform.h"

namespace fs = std::filesystem;

namespace {

using Outcome = std::pair<std::string, std::string>;

// Runs shell commands through the plug-in and checks the answer, the last error, the log and the
// files left in a temporary folder of the test's own. Shell starts a command with a wait and an
// output name, and ShellResult reads a named output back later; both give a result and error pair.
// Commands that should be refused make a folder, whose absence proves that nothing ran. Polling
// helpers cover commands that go on after the call has returned, and PipeGuard keeps a blocked
// call from hanging the run.
class ShellFunctionTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        root = fs::canonical(home);
        temp = root / "tmp";
        fs::create_directory(temp);
        // The former folder is kept for TearDown, and the change comes before Start so that the
        // host begins with the new one.
        savedTemp = SetTemporaryFolder(temp);
        Start();
    }
    void TearDown() override
    {
        // The base class finishes first, so the test's temporary folder stays in force until then.
        PluginTest::TearDown();
        RestoreTemporaryFolder(savedTemp);
    }

    // The result's text ("(none)" when no result was set) and the last error's text.
    Outcome Shell(const std::string& command, long timeout = 0, const std::string& fileName = "")
    {
        // The wait goes over as a number, in milliseconds: 0 waits for the command's end, 1500
        // answers after that time with what was printed so far, and a negative one does not wait.
        kshost::CallResult r = host->Call("Kestr_ExecuteShell", {kshost::Value::Text(command),
                                                                  kshost::Value::Number(static_cast<double>(timeout)),
                                                                  kshost::Value::Text(fileName)});
        EXPECT_TRUE(r.called) << r.refusal;
        // The call itself answers 0 even when the command fails; the failure is told by the last
        // error.
        EXPECT_EQ(r.answer, 0);
        return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
    }
    Outcome ShellResult(const std::string& fileName)
    {
        kshost::CallResult r = Call("Kestr_ExecuteShellResult", {fileName});
        EXPECT_TRUE(r.called) << r.refusal;
        EXPECT_EQ(r.answer, 0);
        return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
    }
    // Waits until the named output holds `ending` at its end; answers the output then.
    std::string OutputWhenItEndsWith(const std::string& fileName, const std::string& ending)
    {
        std::string text;
        // 1000 rounds of 20 ms allow about 20 seconds plus the time of the calls. After that the
        // last text is handed back as it is, so that the caller's comparison shows it.
        for (int i = 0; i < 1000; ++i) {
            text = ShellResult(fileName).first;
            // The length is tested first because the subtraction is unsigned: a text shorter than
            // the ending would wrap to a huge position, and compare would throw.
            if (text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return text;
    }
    // Every item below `folder`, by its path relative to it.
    std::set<std::string> Items(const fs::path& folder) const
    {
        std::set<std::string> items;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            items.insert(fs::relative(entry.path(), folder).generic_string());
        return items;
    }
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
    std::string Quoted(const fs::path& path) const { return QuotedArgument(path.string()); }
    std::string Child(const std::string& steps) const { return Quoted(TestChildProgram()) + " --steps " + steps; }
    // A command that makes a folder: the trace of a command that ran, in both command processors.
    std::string MakeFolder(const std::string& name) const { return "mkdir " + Quoted(root / name); }
    // A command that prints the process id of the command processor's child it runs.
    std::string PidCommand() const { return IsWindowsBuild() ? Child("pid") : "echo $$"; }
    const char* LineEnd() const { return IsWindowsBuild() ? "\r\n" : "\n"; }
    // A file of another user's in the temporary folder, with `text`, open to everyone's writing;
    // false where the test cannot make one.
    bool PlantOthersFile(const std::string& name, const std::string& text)
    {
#ifdef _WIN32
        const std::string file = "'" + name + "'";
        // The steps are chained with &&, so a status of 0 means that the file was written, opened
        // to everyone and given away.
        return RunUnixScript("printf " + text + " > " + file + " && chmod 666 " + file + " && chown nobody " + file, temp,
                             root / "unix.txt") == 0;
#else
        // The other user needs the right to create a file in this folder.
        GiveToUnprivilegedUser(temp);
        UnprivilegedRun run = RunUnprivileged([&] {
            // The mask can take write permission from a newly made file, which is why chmod sets
            // the mode afterwards.
            std::ofstream(temp / name, std::ios::binary) << text;
            ::chmod((temp / name).c_str(), 0666);
            return std::to_string(::geteuid());
        });
        // The child reports the user it ran as. If that is our own, the file is no stranger's and
        // the test using it has to be skipped.
        return run.ran && run.output != std::to_string(::geteuid());
#endif
    }

    fs::path root;
    fs::path temp;
    std::string savedTemp;
};

// A guard against a hang on a named pipe: when the piece of the test it guards has not ended within
// a generous time, it opens the pipe for reading and writing, which releases whatever waits on it,
// and tells so.
class PipeGuard {
public:
    // The path is captured by value, as the thread may outlast the argument.
    explicit PipeGuard(const fs::path& pipe)
        : mWatch([this, pipe] {
              std::unique_lock<std::mutex> lock(mMutex);
              // The predicate is checked before waiting and after every wake-up, so neither an
              // early Ended nor a spurious wake-up is misread. It yields true as soon as mDone is
              // set and false after 30 seconds.
              if (mEnded.wait_for(lock, std::chrono::seconds(30), [this] { return mDone; }))
                  return;
              mReleased = true;
              // Release sleeps for a second, and holding the mutex through it would keep Ended
              // from setting mDone.
              lock.unlock();
              Release(pipe);
          })
    {
    }
    // A thread that is still joinable when destroyed ends the program, so a test that leaves early
    // must pass through the join too.
    ~PipeGuard() { Ended(); }
    // False when something waited on the pipe until the guard released it.
    bool Ended()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDone = true;
        }
        mEnded.notify_all();
        // After the join the thread is gone and mReleased can be read without the lock. A second
        // call, as from the destructor, finds nothing to join and gives the same answer.
        if (mWatch.joinable())
            mWatch.join();
        return !mReleased;
    }

private:
    static void Release(const fs::path& pipe)
    {
#ifdef _WIN32
        HANDLE handle = CreateFileW(pipe.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 7, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            CloseHandle(handle);
        }
#else
        // Opening for both directions supplies a reader and a writer at once, so a call stuck in
        // opening either side can go on, and this open does not block itself.
        int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) {
            // The pipe is held for a second so that the waiting side has time to get through its
            // own open before this end closes.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            ::close(fd);
        }
#endif
    }

    std::mutex mMutex;
    std::condition_variable mEnded;
    bool mDone = false, mReleased = false;
    // Declared last on purpose: members are built in the order of declaration, and the thread uses
    // the mutex, the condition and the flags as soon as it starts.
    std::thread mWatch;
};

const std::string kOK = "000 (OK)";
const std::string kBadFileName = "-008 (Incorrect parameters - fileName)";
const std::string kUnknownError = "-099 (Unknown Error)";

}  // namespace

TEST_F(ShellFunctionTest, EchoAnswersItsOutputAndLeavesAFileWithARandomName)
{
    const std::string hi = std::string("hi") + LineEnd();
    EXPECT_EQ(Shell("echo hi"), Outcome(hi, kOK));
    std::set<std::string> files = Items(temp);
    // Stops the test here unless there is exactly one file, since the next line dereferences the
    // first item.
    ASSERT_EQ(files.size(), 1u);
    const std::string name = *files.begin();
    EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}\\.tmp"))) << name;
    EXPECT_EQ(ReadFile(temp / name), hi);
    EXPECT_TRUE(LogHas("Function Kestr_ExecuteShell finished"));
    Shell("echo again");
    // Without a name the second run gets a new file and leaves the first in place.
    EXPECT_EQ(Items(temp).size(), 2u);
}

TEST_F(ShellFunctionTest, ANamedOutputIsReadBackLater)
{
    const std::string hi = std::string("hi") + LineEnd();
    EXPECT_EQ(Shell("echo hi", 0, "job"), Outcome(hi, kOK));
    EXPECT_EQ(Items(temp), std::set<std::string>({"job.tmp"}));
    EXPECT_EQ(ShellResult("job"), Outcome(hi, kOK));
    // Read twice to show that reading back does not use up the file.
    EXPECT_EQ(ShellResult("job"), Outcome(hi, kOK));
    EXPECT_TRUE(LogHas("Function Kestr_ExecuteShellResult finished"));
    // a later run under the same name replaces the output; a name keeps its own extension
    const std::string bye = std::string("bye") + LineEnd();
    EXPECT_EQ(Shell("echo bye", 0, "job"), Outcome(bye, kOK));
    EXPECT_EQ(ShellResult("job"), Outcome(bye, kOK));
    Shell("echo hi", 0, "out.txt");
    EXPECT_TRUE(fs::exists(temp / "out.txt.tmp"));
}

TEST_F(ShellFunctionTest, ExitCodesGiveTheirTexts)
{
    const std::string notFound = "-091 (Couldn't find the executable)";
    // On POSIX a wait status holds the exit code one byte up, so "exit 1" is 256 there, the same
    // number that "exit 256" gives on Windows; both have the text for a missing executable. "exit
    // 2" is quoted as 2 in either build.
    const struct {
        std::string command, text;
    } posixCases[] = {
        {"exit 1", notFound},
        {"exit 2", "-099 (Error unknown, system code: 2)"},
        {"echo partial; exit 3", "-099 (Error unknown, system code: 3)"},
    },
      windowsCases[] = {
          {"exit 256", notFound},
          {"exit 1", "-099 (Error unknown, system code: 1)"},
          {"exit 2", "-099 (Error unknown, system code: 2)"},
      };
    for (const auto& c : IsWindowsBuild() ? windowsCases : posixCases)
        EXPECT_EQ(Shell(c.command), Outcome("(none)", c.text)) << c.command;
    // The log puts a backslash before the apostrophe, so the message is searched for in that form.
    EXPECT_TRUE(LogHas("[error] - Couldn\\'t find the executable"));
    EXPECT_FALSE(LogHas("Function Kestr_ExecuteShell finished"));
}

TEST_F(ShellFunctionTest, ACommandRedirectingItsOwnOutputGetsNoOutputFile)
{
    const fs::path own = root / "own.txt";
    // The name "job" is given but not used: the command's own redirection takes the output, so
    // success comes with no result.
    EXPECT_EQ(Shell("echo hi > " + Quoted(own), 0, "job"), Outcome("(none)", kOK));
    // Only two characters are compared because the command processors differ in what they write
    // after the word.
    EXPECT_EQ(ReadFile(own).substr(0, 2), "hi");
    EXPECT_TRUE(Items(temp).empty());
    EXPECT_TRUE(LogHas("Function Kestr_ExecuteShell finished"));
}

TEST_F(ShellFunctionTest, ASlowCommandWithAWaitAnswersWhatItPrintedSoFar)
{
    // the wait leaves a slow start of the command time to print its first lines (wine takes its time)
    const std::string command = IsWindowsBuild() ? Child("pid print:first sleep:4000 print:second")
                                                 : "echo $$; echo first; sleep 4; echo second";
    // A steady clock is not moved by changes of the system time, which could upset the bounds
    // below.
    auto started = std::chrono::steady_clock::now();
    Outcome outcome = Shell(command, 1500, "slow");
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(1500));
    // Staying below the command's own sleep of 4000 ms shows that the call did not wait for its
    // end.
    EXPECT_LT(waited, std::chrono::milliseconds(4000));
    EXPECT_EQ(outcome.second, kOK);
    const std::string text = outcome.first;
    const size_t lineEnd = text.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << text;
    const int pid = std::stoi(text.substr(0, lineEnd));
    EXPECT_EQ(text.substr(lineEnd + 1), "first\n");
    // The command goes on writing to the same file after the call has returned, so the later
    // output is the earlier text with the second line added.
    EXPECT_EQ(OutputWhenItEndsWith("slow", "second\n"), text + "second\n");
    EXPECT_TRUE(ProcessEnds(pid, 5000)) << "the command's process " << pid << " is left";
}

TEST_F(ShellFunctionTest, ANegativeWaitRunsDetachedWithoutWaiting)
{
    Outcome outcome = Shell(MakeFolder("ran"), -1, "job");
    EXPECT_EQ(outcome.second, kOK);
    // The call returns at once, so the folder may appear later; 500 rounds of 20 ms give it about
    // 10 seconds.
    for (int i = 0; i < 500 && !fs::exists(root / "ran"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(root / "ran"));
}

TEST_F(ShellFunctionTest, TheCommandsProcessIsReaped)
{
    Outcome outcome = Shell(PidCommand());
    ASSERT_EQ(outcome.second, kOK);
    // No time is allowed here: after a call that waited for the end, the process must be gone
    // already.
    EXPECT_TRUE(ProcessEnds(std::stoi(outcome.first), 0));
}

TEST_F(ShellFunctionTest, ADetachedCommandOutlivesTheShutdownAndIsReaped)
{
    const std::string command = IsWindowsBuild() ? Child("pid sleep:800 print:done")
                                                 : "echo $$; sleep 0.8; echo done";
    // A wait of 1 ms leaves the command running on its own while it sleeps.
    EXPECT_EQ(Shell(command, 1, "late").second, kOK);
    // One complete line is enough, because the process id is printed before the sleep.
    std::string text = OutputWhenItEndsWith("late", "\n");
    const int pid = std::stoi(text);
    Stop();
    EXPECT_TRUE(ProcessEnds(pid, 10000)) << "the command's process " << pid << " is left";
    // The host has been stopped, so the file is read directly instead of through ShellResult.
    EXPECT_EQ(ReadFile(temp / "late.tmp"), std::to_string(pid) + "\ndone\n");
}

TEST_F(ShellFunctionTest, ANulByteEndsTheText)
{
    EXPECT_EQ(Shell(Child("nul"), 0, "zero"), Outcome("ab", kOK));
    EXPECT_EQ(ShellResult("zero"), Outcome("ab", kOK));
    // The length 5 is needed, as a string built from the literal alone would end at the zero byte.
    // The file keeps all five bytes, so the cut to "ab" happens when the text is answered.
    EXPECT_EQ(ReadFile(temp / "zero.tmp"), std::string("ab\0cd", 5));
}

TEST_F(ShellFunctionTest, AFileNameLeavingTheTemporaryFolderIsRefused)
{
    // The whole root is recorded, not just the temporary folder: "../escape" would land in root
    // itself, one level above tmp.
    const std::set<std::string> before = Items(root);
    const std::string absolute = (root / "abs").string();
    for (const std::string& name : {std::string("../escape"), std::string(".."), std::string("a/b"),
                                    std::string("a\\b"), std::string("C:x"), absolute}) {
        // The backslash and the drive form are refused on POSIX as well, where they would be
        // ordinary characters in a name.
        EXPECT_EQ(Shell(MakeFolder("ran"), 0, name), Outcome("(none)", kBadFileName)) << name;
        EXPECT_EQ(ShellResult(name), Outcome("(none)", kBadFileName)) << name;
    }
    std::set<std::string> after = Items(root);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(root / "ran"));
    EXPECT_TRUE(LogHas("[error] - " + kBadFileName));
    EXPECT_FALSE(LogHas("Function Kestr_ExecuteShell finished"));
}

TEST_F(ShellFunctionTest, AFileNameWithShellCharactersIsOnlyAName)
{
    // The double quote is left out on Windows, where a file name cannot contain one.
    const std::string name = std::string(IsWindowsBuild() ? "" : "a\"") + "$HOME`mkdir x`%PATH%'&;";
    const std::string hi = std::string("hi") + LineEnd();
    fs::path before = fs::current_path();
    // If a shell ran the part between the backticks, "x" would be made in the current folder;
    // making that folder root puts it where the check below looks.
    fs::current_path(root);
    Outcome outcome = Shell("echo hi", 0, name);
    fs::current_path(before);
    EXPECT_EQ(outcome, Outcome(hi, kOK));
    EXPECT_EQ(Items(temp), std::set<std::string>({name + ".tmp"}));
    EXPECT_FALSE(fs::exists(root / "x"));
    EXPECT_EQ(ShellResult(name), Outcome(hi, kOK));
}

TEST_F(ShellFunctionTest, AnOutputFileThatCannotBeMadeRunsNothing)
{
    // A folder occupies the exact name the output would get, so no file can be opened there.
    fs::create_directory(temp / "blocked.tmp");
    EXPECT_EQ(Shell(MakeFolder("ran"), 0, "blocked"), Outcome("(none)", "-099 (Unknown Error)"));
    EXPECT_FALSE(fs::exists(root / "ran"));
    // Unlike a refused name, this failure still logs the finishing line.
    EXPECT_TRUE(LogHas("Function Kestr_ExecuteShell finished"));
    EXPECT_EQ(ShellResult("blocked"), Outcome("(none)", "-099 (Unknown Error)"));
}

TEST_F(ShellFunctionTest, ALinkAtTheOutputNameIsRefused)
{
    std::ofstream(root / "victim.txt", std::ios::binary) << "precious";
    std::error_code error;
    fs::create_symlink(root / "victim.txt", temp / "planted.tmp", error);
    // The status is taken without following the link, so this is true only for a link itself and
    // not for a copy or the target.
    if (error || !fs::is_symlink(fs::symlink_status(temp / "planted.tmp")))
        GTEST_SKIP() << "no symbolic link can be made here";
    EXPECT_EQ(Shell(MakeFolder("ran"), 0, "planted"), Outcome("(none)", "-099 (Unknown Error)"));
    // Tried with a wait as well, so that a timed run is shown to refuse the link just like one
    // that waits for the end.
    EXPECT_EQ(Shell("echo hi", 500, "planted"), Outcome("(none)", "-099 (Unknown Error)"));
    EXPECT_FALSE(fs::exists(root / "ran"));
    EXPECT_EQ(ReadFile(root / "victim.txt"), "precious");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(temp / "planted.tmp")));
    // nor is the link followed when the output is read back
    EXPECT_EQ(ShellResult("planted"), Outcome("(none)", kUnknownError));
}

TEST_F(ShellFunctionTest, AnotherUsersFileAtTheOutputNameIsNeitherWrittenNorRead)
{
    if (!PlantOthersFile("planted.tmp", "theirs"))
        GTEST_SKIP() << "needs a file of another user's (the tests run as root)";
    EXPECT_EQ(Shell(MakeFolder("ran"), 0, "planted"), Outcome("(none)", kUnknownError));
    EXPECT_EQ(Shell("echo secret", 500, "planted"), Outcome("(none)", kUnknownError));
    EXPECT_EQ(ShellResult("planted"), Outcome("(none)", kUnknownError));
    EXPECT_FALSE(fs::exists(root / "ran"));
    // The file is open to everyone's writing, so its permissions alone would not have kept this
    // text from being replaced.
    EXPECT_EQ(ReadFile(temp / "planted.tmp"), "theirs");
    EXPECT_TRUE(LogHas("[error] - Cannot read the output file "));
}

TEST_F(ShellFunctionTest, APipeAtTheOutputNameIsNeverWaitedOn)
{
    if (RunUnixScript("mkfifo pipe.tmp", temp, root / "unix.txt") != 0)
        GTEST_SKIP() << "needs a named pipe";
    // The guard starts once the pipe exists and before the first call that could block on it.
    PipeGuard guard(temp / "pipe.tmp");
    const Outcome run = Shell(MakeFolder("ran"), 0, "pipe");
    const Outcome read = ShellResult("pipe");
    // Checked before the two outcomes, because a call that had to be released by the guard makes
    // them meaningless.
    ASSERT_TRUE(guard.Ended()) << "a call waited on the pipe";
    EXPECT_EQ(run, Outcome("(none)", kUnknownError));
    EXPECT_EQ(read, Outcome("(none)", kUnknownError));
    EXPECT_FALSE(fs::exists(root / "ran"));
}

#ifndef _WIN32
TEST_F(ShellFunctionTest, AnOutputFileIsNeverWritableByOthers)
{
    // an existing file keeps its own permissions; a new one is not opened to others by the mask
    std::ofstream(temp / "kept.tmp", std::ios::binary) << "old";
    fs::permissions(temp / "kept.tmp", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    // With a mask of 0 nothing is taken from the mode asked for, so the new file shows the
    // permissions the plug-in itself requests. The mask belongs to the whole process and is put
    // back before the checks.
    mode_t mask = umask(0);
    Outcome kept = Shell("echo hi", 0, "kept");
    Outcome fresh = Shell("echo hi", 0, "fresh");
    umask(mask);
    EXPECT_EQ(kept, Outcome("hi\n", kOK));
    EXPECT_EQ(fresh, Outcome("hi\n", kOK));
    EXPECT_EQ(fs::status(temp / "kept.tmp").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Only the write bits of group and others are examined; whether they may read is left open.
    EXPECT_EQ(fs::status(temp / "fresh.tmp").permissions() & (fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
}
#endif

TEST_F(ShellFunctionTest, AnOutputNeverMadeIsNotFound)
{
    ::testing::internal::CaptureStdout();
    Outcome outcome = ShellResult("never");
    std::string printed = ::testing::internal::GetCapturedStdout();
    // The message names the full path with .tmp added, although the caller gave just "never".
    EXPECT_EQ(outcome, Outcome("(none)", "-053 (File not found - " + (temp / "never.tmp").string() + ")"));
    EXPECT_NE(printed.find("Can't find my file!\n"), std::string::npos) << printed;
    EXPECT_FALSE(LogHas("Function Kestr_ExecuteShellResult finished"));
}

TEST_F(ShellFunctionTest, AnEmptyFileNameIsRefusedWithoutALine)
{
    EXPECT_EQ(ShellResult(""), Outcome("(none)", kBadFileName));
    // A name such as "../escape" gets the same error text but is logged; an empty one leaves no
    // trace in the log.
    EXPECT_FALSE(LogHas(kBadFileName));
    EXPECT_FALSE(LogHas("Function Kestr_ExecuteShellResult finished"));
}
