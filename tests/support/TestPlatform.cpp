/*
 * Gives the tests one set of helpers over two systems, with the Windows or the POSIX calls chosen
 * at compile time. Changes to the environment go through SetEnvironment, on which the home folder,
 * time zone and temporary folder helpers build. Eventually is the polling wait that ProcessEnds
 * and RunUnixScript use where the system's own wait does not tell enough. HeldFile, StartedProgram
 * and OpenFileLimit each hold something for a scope and give it back in the destructor.
 */
#include "TestPlatform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#include <psapi.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(_WIN32)
const char* const kPlatformName = "Windows";
const char* const kRegistryLineEnd = "\r\n";
const bool kHostStringsAreCut = true;
const char* const kStandardStreamLineEnd = "\r\r\n";
const int kServerLogParentSteps = 2;
const int kWebLogParentSteps = 4;
#else
const char* const kPlatformName = "Mac OS X";
const char* const kRegistryLineEnd = "\r";
const bool kHostStringsAreCut = false;
const char* const kStandardStreamLineEnd = "\r\n";
const int kServerLogParentSteps = 3;
const int kWebLogParentSteps = 5;
#endif

std::string WithRegistryLineEnds(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // With the Windows line end "a\rb" becomes "a\r\nb"; with the other one the text stays as
        // it was.
        if (c == '\r')
            out += kRegistryLineEnd;
        else
            out.push_back(c);
    }
    return out;
}

void SetEnvironment(const char* name, const std::string& value)
{
#if defined(_WIN32)
    // _putenv_s itself removes a variable given an empty value. setenv would keep it as an empty
    // one, hence the branch with unsetenv below.
    _putenv_s(name, value.c_str());
#else
    if (value.empty())
        ::unsetenv(name);
    else
        ::setenv(name, value.c_str(), 1);
#endif
}

void SetHomeFolder(const std::filesystem::path& folder)
{
#if defined(_WIN32)
    SetEnvironment("USERPROFILE", folder.string());
#else
    SetEnvironment("HOME", folder.string());
#endif
}

int ProcessId()
{
#if defined(_WIN32)
    return _getpid();
#else
    return ::getpid();
#endif
}

long PeakMemoryKilobytes()
{
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters = {};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    std::ifstream status("/proc/self/status");
    std::string line;
    // A line such as "VmHWM:    5120 kB" gives 5120: atol starts after the six characters of the
    // label, skips the blanks and stops at the unit. Without such a line the answer is 0.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
#endif
}

void ResetPeakMemory()
{
#if !defined(_WIN32)
    // The kernel takes "5" here as the request to set VmHWM back to the present resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
#endif
}

std::string LoginName()
{
#if defined(_WIN32)
    char name[257] = {0};
    DWORD size = sizeof(name);
    return GetUserNameA(name, &size) ? name : "";
#else
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_name : "";
#endif
}

void SetTimeZone(const char* zone)
{
    // The variable must be set before tzset, which is what makes the C library take up the new
    // zone.
    SetEnvironment("TZ", zone);
#if defined(_WIN32)
    _tzset();
#else
    ::tzset();
#endif
}

uintptr_t LinkedPluginInstanceId(const std::string& bundle)
{
#if defined(_WIN32)
    (void)bundle;
    return reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr));
#else
    // The id is the address of the caller's own characters, so `bundle` must stay alive and
    // unchanged for as long as the id is in use.
    return reinterpret_cast<uintptr_t>(bundle.c_str());
#endif
}

std::filesystem::path BuildPath(const std::string& path)
{
#if defined(_WIN32)
    // Wine shows the Unix root as drive Z:, so "/tmp/a" becomes "Z:\tmp\a".
    if (!path.empty() && path[0] == '/')
        return std::filesystem::path("Z:" + path).make_preferred();
#endif
    return std::filesystem::path(path);
}

std::string UnixPath(const std::filesystem::path& path)
{
#if defined(_WIN32)
    typedef char*(CDECL * UnixFileName)(const wchar_t*);
    // Only wine's kernel32 exports this function; on Windows itself the lookup gives null and the
    // answer is empty.
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixFileName)
        return std::string();
    char* name = unixFileName(std::filesystem::absolute(path).wstring().c_str());
    if (!name)
        return std::string();
    // The name lies on the process heap, so it is copied and then released with HeapFree, not with
    // free.
    std::string unixName = name;
    HeapFree(GetProcessHeap(), 0, name);
    return unixName;
#else
    return path.string();
#endif
}

std::filesystem::path CopyProgram(const std::filesystem::path& program, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    fs::path copy = folder / program.filename();
    // copy_file throws when the folder already holds a file of that name, so each copy needs a
    // folder without one.
    fs::copy_file(program, copy);
    fs::permissions(copy, fs::perms::owner_all);
#if defined(_WIN32)
    // the host's plug-in library is found beside the program
    fs::copy_file(program.parent_path() / "FMWrapper.dll", folder / "FMWrapper.dll");
#endif
    return copy;
}

std::string QuotedArgument(const std::string& text)
{
#if defined(_WIN32)
    // Nothing inside `text` is escaped, so it must not hold the quote character that surrounds it.
    return "\"" + text + "\"";
#else
    return "'" + text + "'";
#endif
}

int RunShellCommand(const std::string& command, const std::filesystem::path& output)
{
    // The order of the redirections counts: 2>&1 sends the errors where the output goes at that
    // moment, which is already the file.
    std::string line = command + " > " + QuotedArgument(output.u8string()) + " 2>&1";
#if defined(_WIN32)
    line = "\"" + line + "\"";  // the shell takes off the outer quotes, keeping the inner ones
    // the command line in UTF-16, as a user's shell hands it on, not in the system's code page
    return _wsystem(std::filesystem::u8path(line).wstring().c_str());
#else
    return std::system(line.c_str());
#endif
}

void MakeHidden(const std::filesystem::path& path)
{
#if defined(_WIN32)
    // The call replaces the whole set of attributes, so the hidden bit is added to those the item
    // has.
    SetFileAttributesW(path.wstring().c_str(), GetFileAttributesW(path.wstring().c_str()) | FILE_ATTRIBUTE_HIDDEN);
#else
    (void)path;
#endif
}

HeldFile::HeldFile(const std::filesystem::path& file, bool othersMayRead)
{
#if defined(_WIN32)
    // FILE_SHARE_DELETE is left out in both cases, which keeps others from removing the file; a
    // share mode of 0 refuses them reading as well.
    HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ, othersMayRead ? FILE_SHARE_READ : 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // INVALID_HANDLE_VALUE is not null. Storing only a real handle lets Held() and the destructor
    // test for null.
    if (handle != INVALID_HANDLE_VALUE)
        mHandle = handle;
#else
    (void)file;
    (void)othersMayRead;
#endif
}

HeldFile::~HeldFile()
{
#if defined(_WIN32)
    if (mHandle)
        CloseHandle(mHandle);
#endif
}

bool Eventually(const std::function<bool()>& happened, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The question comes before the look at the clock, so `happened` is asked at least once even
    // with 0 milliseconds, and once more after the last sleep.
    while (!happened()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

#if defined(_WIN32)
StartedProgram::StartedProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    // Windows takes one command line, not a list. Each word gets its own quotes, so the arguments
    // "a" and "b c" arrive as two words, not three.
    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const std::string& argument : arguments)
        line += L" \"" + std::filesystem::u8path(argument).wstring() + L"\"";
    // The child can write to NUL only through an inheritable handle, which also needs the TRUE for
    // inheritance in CreateProcessW.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                                 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = startup.hStdError = nothing;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        mProcess = reinterpret_cast<intptr_t>(process.hProcess);
    }
    if (nothing != INVALID_HANDLE_VALUE)
        CloseHandle(nothing);
}

bool StartedProgram::Running()
{
    // A wait of 0 milliseconds returns at once; a timeout means that the process has not ended
    // yet.
    return mProcess != 0 && WaitForSingleObject(reinterpret_cast<HANDLE>(mProcess), 0) == WAIT_TIMEOUT;
}

void StartedProgram::Kill()
{
    if (mProcess == 0)
        return;
    HANDLE process = reinterpret_cast<HANDLE>(mProcess);
    TerminateProcess(process, 137);
    // TerminateProcess returns before the process is gone, so the wait makes sure of its end
    // before the handle is closed.
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    mProcess = 0;
}
#else
StartedProgram::StartedProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into `words`, which must not change from here until posix_spawn has
    // returned.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path and does not search PATH. Through `environ` the program
    // gets what SetEnvironment changed. On failure mProcess stays 0, and Started() is false.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        mProcess = pid;
    posix_spawn_file_actions_destroy(&actions);
}

bool StartedProgram::Running()
{
    if (mProcess == 0)
        return false;
    int status = 0;
    // 0 means that the child still runs. Its id, or -1 when there is no such child, falls through
    // to the lines below.
    if (::waitpid(static_cast<pid_t>(mProcess), &status, WNOHANG) == 0)
        return true;
    // Once the child is reaped, the system may give its id to another process. Forgetting it keeps
    // a later Kill from hitting that one.
    mProcess = 0;
    return false;
}

void StartedProgram::Kill()
{
    if (mProcess == 0)
        return;
    ::kill(static_cast<pid_t>(mProcess), SIGKILL);
    // This wait reaps the killed child; until then its id would still answer the signal test in
    // ProcessEnds.
    int status = 0;
    ::waitpid(static_cast<pid_t>(mProcess), &status, 0);
    mProcess = 0;
}
#endif

StartedProgram::~StartedProgram()
{
    Kill();
}

bool ProcessEnds(int pid, int milliseconds)
{
#if defined(_WIN32)
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return true;
    bool ended = WaitForSingleObject(process, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
#else
    // a child that ended but was not reaped still answers the signal test
    return Eventually([pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; }, milliseconds);
#endif
}

namespace {

#if defined(_WIN32)
const char* const kTemporaryFolderVariables[] = {"TMP", "TEMP"};
#else
const char* const kTemporaryFolderVariables[] = {"TMPDIR"};
#endif

}  // namespace

std::string SetTemporaryFolder(const std::filesystem::path& folder)
{
    const char* before = std::getenv(kTemporaryFolderVariables[0]);
    // An unset variable is saved as an empty text, which SetEnvironment turns back into an unset
    // one on restoring.
    std::string saved = before ? before : "";
    for (const char* name : kTemporaryFolderVariables)
        SetEnvironment(name, folder.string());
    return saved;
}

void RestoreTemporaryFolder(const std::string& saved)
{
    for (const char* name : kTemporaryFolderVariables)
        SetEnvironment(name, saved);
}

int RunUnixScript(const std::string& script, const std::filesystem::path& folder, const std::filesystem::path& output)
{
    namespace fs = std::filesystem;
    // The process id in both names keeps test processes that share a folder from taking each
    // other's files.
    const std::string scriptName = "script-" + std::to_string(ProcessId()) + ".sh";
    const std::string statusName = "status-" + std::to_string(ProcessId());
    const fs::path file = folder / scriptName;
    const fs::path status = folder / statusName;
    // wine names only items that exist: the output's folder, then its name
    const std::string unixFolder = UnixPath(folder);
    const std::string unixOutput = UnixPath(output.parent_path()) + "/" + output.filename().string();
    {
        // Binary mode keeps the line feeds bare; the shell would read a carriage return as part of
        // a word. The script stands in parentheses, a subshell, so an "exit 3" in it ends only
        // that subshell and the echo after it still writes 3 to the status file.
        std::ofstream out(file, std::ios::binary);
        out << "cd '" << unixFolder << "' || exit 99\n(\n" << script << "\n) > '" << unixOutput << "' 2>&1\necho $? > '"
            << unixFolder << "/" << statusName << "'\n";
    }
    std::error_code ignored;
    // A status file left from an earlier run would be taken for the answer of this one.
    fs::remove(status, ignored);
#if defined(_WIN32)
    // wine runs a Unix program named by its path on the Unix drive as a Unix process
    std::wstring line = L"Z:\\bin\\sh \"" + fs::path(unixFolder + "/" + scriptName).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // the wait may end before the Unix process does: its status file tells
    Eventually([&status] {
        // The shell creates the file before echo fills it, so its mere existence is not enough: a
        // line must be there.
        std::ifstream written(status);
        std::string line;
        return std::getline(written, line) && !line.empty();
    });
#else
    std::system(("sh '" + file.string() + "'").c_str());
#endif
    std::ifstream in(status);
    // -1 stays when there is no status file, as when the cd failed and the shell left before
    // writing one.
    int code = -1;
    in >> code;
    fs::remove(file, ignored);
    fs::remove(status, ignored);
    return code;
}

std::set<std::string> ResultLines(const std::string& text)
{
    std::set<std::string> lines;
    size_t start = 0;
    // "a\rb" and "a\rb\r" both give {"a", "b"}, as the last carriage return opens no further line.
    // An empty line between two returns is kept as "", and equal lines count once.
    for (size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
        lines.insert(text.substr(start, end - start));
    if (start < text.size())
        lines.insert(text.substr(start));
    return lines;
}

#if !defined(_WIN32)
size_t OpenFileCount()
{
    size_t count = 0;
    // The count takes in the descriptor that the iterator itself holds on the folder, so compare
    // two counts rather than rely on one.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

OpenFileLimit::OpenFileLimit(size_t limit)
{
    if (::getrlimit(RLIMIT_NOFILE, &mWas) != 0)
        return;
    struct rlimit lowered = mWas;
    // Only the soft limit goes down, so even an unprivileged process may raise it again in the
    // destructor. A `limit` of 5000 against a present 1024 stays at 1024. Files already open stay
    // open; the limit meets new ones.
    lowered.rlim_cur = std::min<rlim_t>(mWas.rlim_cur, static_cast<rlim_t>(limit));
    mLowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
}

OpenFileLimit::~OpenFileLimit()
{
    if (mLowered)
        ::setrlimit(RLIMIT_NOFILE, &mWas);
}
#endif
