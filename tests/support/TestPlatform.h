// What tests need of the machine they run on, so that one test source serves both builds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

// The platform name and the line end of the function registry's texts of the build under test.
extern const char* const kPlatformName;
extern const char* const kRegistryLineEnd;
// Whether a host string longer than the host's buffer is cut to fit (Windows) or left out (macOS).
extern const bool kHostStringsAreCut;
// The end of a log record on the standard log stream: the record's CR and the line feed, which the
// Windows C library writes in text mode as CR LF.
extern const char* const kStandardStreamLineEnd;
// How many parents of the host program's file lead to the folder holding "Logs" on a server host
// and on a web publishing host.
extern const int kServerLogParentSteps;
extern const int kWebLogParentSteps;
// `text` with each carriage return made the registry's line end.
std::string WithRegistryLineEnds(const std::string& text);

// Sets an environment variable of this process (seen by the plug-in too); an empty value removes it.
void SetEnvironment(const char* name, const std::string& value);
// Makes `folder` the user's home folder as the plug-in looks it up.
void SetHomeFolder(const std::filesystem::path& folder);
int ProcessId();
// The most memory this process has held at once since it began or since the last reset, in
// kilobytes (resident memory; the peak working set on Windows, which is never reset).
long PeakMemoryKilobytes();
void ResetPeakMemory();
// The login name of the user running the tests, as the system gives it.
std::string LoginName();
// Sets the process's time zone (TZ) for the C library's local time.
void SetTimeZone(const char* zone);
// The plug-in's module as the host names it in the call record, for plug-in code linked into this
// test program: its bundle on macOS (`bundle`), this program itself on Windows.
uintptr_t LinkedPluginInstanceId(const std::string& bundle);

// A path the build wrote in its Unix form, as this program names the same file.
std::filesystem::path BuildPath(const std::string& path);
// The Unix path of a file this program names: the path itself in the macOS build; under wine the
// Unix file a Windows path stands for (empty where there is no wine). Wine's trash takes its
// XDG_DATA_HOME in this form.
std::string UnixPath(const std::filesystem::path& path);
// Copies a program of the build, with the libraries it loads from its own folder, into `folder`;
// answers the copy.
std::filesystem::path CopyProgram(const std::filesystem::path& program, const std::filesystem::path& folder);
// Runs a command line through the system's shell with its output into `output`; answers the exit
// status. Every argument is one word (see QuotedArgument).
int RunShellCommand(const std::string& command, const std::filesystem::path& output);
std::string QuotedArgument(const std::string& text);

// Makes an item hidden as the build's system sees it: on Windows it gets its hidden attribute;
// elsewhere a name that begins with "." is hidden already, and nothing changes.
void MakeHidden(const std::filesystem::path& path);

// A file held open as another program may hold it: nobody can remove it meanwhile, and with
// `othersMayRead` false nobody can read it either. Only the Windows build's system honours such a
// hold; elsewhere Held() is false.
class HeldFile {
public:
    HeldFile(const std::filesystem::path& file, bool othersMayRead);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool Held() const { return mHandle != nullptr; }

private:
    void* mHandle = nullptr;
};

// The longest a test waits for what another process, a window or a thread does: a guard against a
// hang only, never the measure of a verdict, and long enough for a loaded machine.
constexpr int kHangGuardMilliseconds = 120000;
// Whether `happened` answers true, asked at once and then every few milliseconds, within
// `milliseconds`.
bool Eventually(const std::function<bool()>& happened, int milliseconds = kHangGuardMilliseconds);

// A program started with its arguments (UTF-8 texts), its output thrown away, which the test may
// end at once as kill -9 does (TerminateProcess on Windows). The destructor ends it when it still
// runs.
class StartedProgram {
public:
    StartedProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    bool Started() const { return mProcess != 0; }
    // False once the program has ended (it is then reaped).
    bool Running();
    // Ends the program at once and reaps it.
    void Kill();

private:
    intptr_t mProcess = 0;  // the process id, or its handle on Windows
};

// Whether the process `pid` has ended (and been reaped) within `milliseconds`.
bool ProcessEnds(int pid, int milliseconds = kHangGuardMilliseconds);
// Makes `folder` the temporary folder of this process (and of the plug-in); answers the folder the
// variables named before, for RestoreTemporaryFolder.
std::string SetTemporaryFolder(const std::filesystem::path& folder);
void RestoreTemporaryFolder(const std::string& saved);
// Runs a script of the machine's Unix shell (under wine too, as a Unix process) from `folder`,
// with its output into `output`; answers its exit status.
int RunUnixScript(const std::string& script, const std::filesystem::path& folder, const std::filesystem::path& output);

// The lines of a result text whose items are ended or separated by carriage returns, in a stable
// order.
std::set<std::string> ResultLines(const std::string& text);

#if !defined(_WIN32)
// How many files this process has open.
size_t OpenFileCount();

// Lowers this process's limit of open files to `limit` (never above the present one) for the
// scope; the limit it had is put back at its end.
class OpenFileLimit {
public:
    explicit OpenFileLimit(size_t limit);
    ~OpenFileLimit();
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;
    // Whether the limit was lowered.
    bool Lowered() const { return mLowered; }

private:
    struct rlimit mWas {};
    bool mLowered = false;
};
#endif
