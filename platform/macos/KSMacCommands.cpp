// Shell commands on macOS: the POSIX shell that `system` uses, its standard output on a file.
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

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

CommandOutputPtr CreateCommandOutput(const std::wstring& path)
{
    // a symbolic link at the name is refused; an existing file keeps its permissions
    int fd = open(wstring_to_utf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    return CommandOutputPtr(new CommandOutput{fd});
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
