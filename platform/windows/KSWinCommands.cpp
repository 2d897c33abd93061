// Shell commands on Windows: the command interpreter that `system` uses, its standard output on a file.
#include <cstdlib>
#include <memory>
#include <vector>

#include "KSWindows.h"

#include "KSErrorCodes.h"
#include "KSWinHandle.h"
#include "KSWinOwners.h"
#include "Platform.h"

struct CommandOutput {
    HANDLE file;
};

namespace {

// What `system` answers when the command interpreter cannot be started.
const int kCouldNotStart = -1;

// A command of a detached run: the thread owns it, and the reference to the plug-in's module that
// keeps its code loaded until the thread has ended.
struct DetachedCommand {
    std::string command;
    CommandOutputPtr output;
    HMODULE module;
};

// The interpreter `system` starts: %COMSPEC%, or cmd.exe where the system finds it.
std::wstring CommandInterpreter()
{
    DWORD size = GetEnvironmentVariableW(L"COMSPEC", nullptr, 0);
    if (size == 0)
        return std::wstring();
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(L"COMSPEC", &value[0], size));
    return value;
}

DWORD WINAPI RunDetached(LPVOID parameter)
{
    HMODULE module = static_cast<DetachedCommand*>(parameter)->module;
    try {
        std::unique_ptr<DetachedCommand> job(static_cast<DetachedCommand*>(parameter));
        RunCommand(job->command, job->output.get());
    } catch (...) {
        // nothing may leave the thread
    }
    FreeLibraryAndExitThread(module, 0);
    return 0;
}

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether the open file is a file of a disk that this user owns (with `single`, one that no other
// name leads to), and no reparse point.
bool IsOwnFile(HANDLE file, bool single)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        (single && information.nNumberOfLinks != 1))
        return false;
    return OwnedByThisUser(file);
}

// The file at `path` when it is a file of this user's (IsOwnFile), opened without following a
// reparse point at its name; else an invalid handle, with the last error ERROR_ACCESS_DENIED when
// the item is refused.
HANDLE OpenOwnFile(const std::wstring& path, DWORD access, bool single)
{
    KSWinHandle file(CreateFileW(path.c_str(), access | READ_CONTROL, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.IsOpen())
        return INVALID_HANDLE_VALUE;
    if (IsOwnFile(file.Get(), single))
        return file.Release();
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

void CommandOutputCloser::operator()(CommandOutput* output) const
{
    CloseHandle(output->file);
    delete output;
}

bool CommandProcessorAvailable()
{
    return std::system(nullptr) != 0;
}

// Others may read the file while the command writes it. A reparse point at the name (a symbolic
// link or a junction) is opened itself, not followed, and refused; an earlier output is emptied and
// keeps its attributes.
CommandOutputPtr CreateCommandOutput(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
        file = OpenOwnFile(path, GENERIC_WRITE, true);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    CommandOutputPtr output(new CommandOutput{file});
    if (!SetEndOfFile(file))
        return nullptr;
    return output;
}

short ReadOwnFile(const std::wstring& path, std::string& bytes)
{
    KSWinHandle file(OpenOwnFile(path, GENERIC_READ, false));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kserr::kItemNotFound
                                                                               : kserr::kAccessDenied;
    }
    std::vector<char> buffer(1 << 16);
    DWORD count = 0;
    BOOL read;
    while ((read = ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) && count > 0)
        bytes.append(buffer.data(), count);
    return read ? 0 : kserr::kUnknownError;
}

CommandStatus RunCommand(const std::string& command, const CommandOutput* output)
{
    CommandStatus answer;
    answer.status = answer.code = kCouldNotStart;
    std::wstring interpreter = CommandInterpreter();
    std::wstring line = L"cmd.exe /c " + utf8_to_wstring(command);
    std::vector<wchar_t> commandLine(line.begin(), line.end());
    commandLine.push_back(L'\0');

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    HANDLE inherited = nullptr;
    if (output) {
        if (!DuplicateHandle(GetCurrentProcess(), output->file, GetCurrentProcess(), &inherited, 0, TRUE,
                             DUPLICATE_SAME_ACCESS))
            return answer;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = inherited;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessW(interpreter.empty() ? nullptr : interpreter.c_str(), commandLine.data(), nullptr,
                                  nullptr, output ? TRUE : FALSE, 0, nullptr, nullptr, &startup, &process);
    if (inherited)
        CloseHandle(inherited);
    if (!started)
        return answer;
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    answer.status = answer.code = static_cast<int>(exitCode);
    return answer;
}

bool RunCommandDetached(const std::string& command, CommandOutputPtr output)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&RunDetached), &module))
        return false;
    std::unique_ptr<DetachedCommand> job(new DetachedCommand{command, std::move(output), module});
    HANDLE thread = CreateThread(nullptr, 0, RunDetached, job.get(), 0, nullptr);
    if (!thread) {
        FreeLibrary(module);
        return false;
    }
    job.release();
    CloseHandle(thread);
    return true;
}
