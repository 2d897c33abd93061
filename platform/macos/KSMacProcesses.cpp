/*
 * Runs a program as a child process and blocks until it ends. SpawnAndWait hands the system the
 * argument list, signal settings and output redirection, the last two held by objects that free
 * them on every return. The answer is a raw wait status, not an exit code; zero means the program
 * exited with 0.
 */
#include "KSMacProcesses.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// What a shell answers when it cannot run a program.
const int kCouldNotStartStatus = 127 << 8;

// The child starts with no signal blocked and the signals a host may ignore at their defaults.
class SpawnAttributes {
public:
    SpawnAttributes()
    {
        posix_spawnattr_init(&mAttributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&mAttributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGCHLD})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&mAttributes, &defaults);
        // Without these flags the mask and the default signals set above would be ignored.
        posix_spawnattr_setflags(&mAttributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&mAttributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &mAttributes; }

private:
    posix_spawnattr_t mAttributes;
};

class FileActions {
public:
    explicit FileActions(int outputFd)
    {
        posix_spawn_file_actions_init(&mActions);
        // A negative descriptor leaves the child with this process's standard output.
        if (outputFd >= 0)
            posix_spawn_file_actions_adddup2(&mActions, outputFd, STDOUT_FILENO);
    }
    ~FileActions() { posix_spawn_file_actions_destroy(&mActions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    const posix_spawn_file_actions_t* get() const { return &mActions; }

private:
    posix_spawn_file_actions_t mActions;
};

}  // namespace

int SpawnAndWait(const char* program, bool searchPath, const std::vector<std::string>& arguments, int outputFd)
{
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which must stay unchanged until the spawn
    // returns; the list must end with a null.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    SpawnAttributes attributes;
    FileActions actions(outputFd);
    pid_t child = 0;
    int error = searchPath ? posix_spawnp(&child, program, actions.get(), attributes.get(), argv.data(), environ)
                           : posix_spawn(&child, program, actions.get(), attributes.get(), argv.data(), environ);
    // The spawn calls return their error instead of setting errno. The status answered reads as an
    // exit with 127.
    if (error != 0)
        return kCouldNotStartStatus;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A signal only interrupts the wait, so it is resumed. Other failures give -1, as when the
        // host ignores SIGCHLD and the system discards the child's status.
        if (errno != EINTR)
            return -1;
    }
    return status;
}
