#include "KSUnprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace {

const char* const kUnprivilegedUser = "nobody";

// Empty when the process now runs unprivileged, else why not.
std::string DropPrivileges()
{
    if (::geteuid() != 0)
        return std::string();
    const struct passwd* user = ::getpwnam(kUnprivilegedUser);
    if (!user)
        return "no user named nobody";
    if (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)
        return std::string("cannot switch to nobody: ") + std::strerror(errno);
    if (::geteuid() == 0 || ::getuid() == 0)
        return "still root";
    return std::string();
}

void WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            done += static_cast<size_t>(n);
    }
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            return text;
    }
}

// In the child: '+' and the piece's output, or '!' and why it did not run.
[[noreturn]] void RunChild(int fd, const std::function<std::string()>& piece)
{
    std::string report;
    std::string refusal = DropPrivileges();
    if (!refusal.empty()) {
        report = "!" + refusal;
    } else {
        try {
            report = "+" + piece();
        } catch (const std::exception& e) {
            report = std::string("!the piece threw: ") + e.what();
        } catch (...) {
            report = "!the piece threw";
        }
    }
    WriteAll(fd, report);
    ::close(fd);
    ::_exit(0);
}

}  // namespace

UnprivilegedRun RunUnprivileged(const std::function<std::string()>& piece)
{
    UnprivilegedRun run;
    int channel[2];
    if (::pipe(channel) != 0) {
        run.failure = "no pipe";
        return run;
    }
    pid_t child = ::fork();
    if (child < 0) {
        run.failure = "no child process";
        return run;
    }
    if (child == 0) {
        ::close(channel[0]);
        RunChild(channel[1], piece);
    }
    ::close(channel[1]);
    std::string report = ReadAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.failure = "the child process ended abnormally";
        return run;
    }
    if (report.empty() || report[0] != '+') {
        run.failure = report.empty() ? "the child process reported nothing" : report.substr(1);
        return run;
    }
    run.ran = true;
    run.output = report.substr(1);
    return run;
}

void GiveToUnprivilegedUser(const std::filesystem::path& path)
{
    if (::geteuid() != 0)
        return;
    const struct passwd* user = ::getpwnam(kUnprivilegedUser);
    if (!user)
        return;
    std::error_code ignored;
    ::lchown(path.c_str(), user->pw_uid, user->pw_gid);
    for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        ::lchown(it->path().c_str(), user->pw_uid, user->pw_gid);
}
