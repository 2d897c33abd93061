/*
 * Forks the calling process, runs two callbacks in the child and carries one text back through a
 * pipe. The first byte of that text tells the outcome: '+' stands before the piece's output, '!'
 * before a reason. The parent reads the pipe to its end, then waits for the child, and makes its
 * result from the exit status and that first byte.
 */
#include "KSChildRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

namespace {

void WriteAll(int fd, const std::string& text)
{
    // The pipe may take only part of a long text at once, so `done` moves on by what was taken and
    // the rest is offered again.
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
[[noreturn]] void RunChild(int fd, const std::function<std::string()>& prepare,
                           const std::function<std::string()>& piece)
{
    std::string report;
    std::string refusal = prepare();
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
    // The report must be out before _exit, which skips the atexit handlers and the stdio buffers
    // that the fork copied from the parent.
    WriteAll(fd, report);
    ::close(fd);
    ::_exit(0);
}

}  // namespace

KSChildRun RunInChild(const std::function<std::string()>& prepare, const std::function<std::string()>& piece)
{
    KSChildRun run;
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
        RunChild(channel[1], prepare, piece);
    }
    ::close(channel[1]);
    // The read ends only when no write end is open, hence the close above. Reading before waitpid
    // matters too: a child whose report exceeds the pipe's room would block while the parent
    // waited for it.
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
        // "!no user named nobody" becomes the failure "no user named nobody".
        run.failure = report.empty() ? "the child process reported nothing" : report.substr(1);
        return run;
    }
    run.ran = true;
    run.output = report.substr(1);
    return run;
}
