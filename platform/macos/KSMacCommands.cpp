// Shell commands on macOS: the POSIX shell that `system` uses, its standard output on a file.
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "KSErrorCodes.h"
#include "KSMacDescriptor.h"
#include "KSMacProcesses.h"
#include "Platform.h"

struct CommandOutput {
    int fd;
};

namespace {

const char* const kShell = "/bin/sh";

// The plug-in's code stays loaded for the life of the process once a detached command has run, so
// that no thread of it outlives its code.
void KeepPluginLoaded()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Dl_info info;
        if (dladdr(reinterpret_cast<void*>(&KeepPluginLoaded), &info) != 0 && info.dli_fname)
            dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    });
}

// A descriptor of the file at `path` when it is a regular file of this user's (with `single`, one
// that no other name leads to), opened without following a link at its name and without waiting;
// -1 otherwise, with errno ENOENT when nothing is there.
int OpenOwnFile(const std::string& path, int access, bool single)
{
    KSDescriptor file(open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        return -1;
    struct stat status;
    if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid() ||
        (single && status.st_nlink != 1)) {
        errno = EACCES;
        return -1;
    }
    fcntl(file.Get(), F_SETFL, fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    return file.Release();
}

}  // namespace

void CommandOutputCloser::operator()(CommandOutput* output) const
{
    close(output->fd);
    delete output;
}

bool CommandProcessorAvailable()
{
    return std::system(nullptr) != 0;
}

// An earlier output keeps its permissions.
CommandOutputPtr CreateCommandOutput(const std::wstring& path)
{
    const std::string file = wstring_to_utf8(path);
    KSDescriptor output(open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (output.Get() < 0 && errno == EEXIST) {
        output.Reset(OpenOwnFile(file, O_WRONLY, true));
        if (output.Get() >= 0 && ftruncate(output.Get(), 0) != 0)
            return nullptr;
    }
    if (output.Get() < 0)
        return nullptr;
    return CommandOutputPtr(new CommandOutput{output.Release()});
}

short ReadOwnFile(const std::wstring& path, std::string& bytes)
{
    KSDescriptor file(OpenOwnFile(wstring_to_utf8(path), O_RDONLY, false));
    if (file.Get() < 0)
        return errno == ENOENT ? kserr::kItemNotFound : kserr::kAccessDenied;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t count = read(file.Get(), buffer.data(), buffer.size());
        if (count == 0)
            return 0;
        if (count < 0 && errno != EINTR)
            return kserr::kUnknownError;
        if (count > 0)
            bytes.append(buffer.data(), static_cast<size_t>(count));
    }
}

CommandStatus RunCommand(const std::string& command, const CommandOutput* output)
{
    CommandStatus answer;
    answer.status = SpawnAndWait(kShell, false, {"sh", "-c", command}, output ? output->fd : -1);
    answer.code = (answer.status & 0xFFFF) >> 8;
    return answer;
}

bool RunCommandDetached(const std::string& command, CommandOutputPtr output)
{
    KeepPluginLoaded();
    try {
        std::thread([command, output = std::move(output)]() noexcept {
            try {
                RunCommand(command, output.get());
            } catch (...) {
                // nothing may leave the thread
            }
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}
