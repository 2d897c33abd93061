// Runs a program as a process of its own, its output thrown away, and writes to the descriptor
// `fd` one line: its wall-clock seconds, processor seconds (user and system) and peak memory in
// kilobytes, and its exit status.
//   measured_run FD PROGRAM [ARG...]
// A process started by a large one counts that one's memory in its peak (the system keeps the
// highest resident size of the process across its start of a new program); started from this small
// program, it counts only what this one held.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const int fd = std::atoi(argv[1]);
    struct timespec start {}, end {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fd);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execvp(argv[2], argv + 2);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) < 0)
        return 1;
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    const double wall = static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    const double processor = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    char line[128];
    const int length = std::snprintf(line, sizeof line, "%.6f %.6f %ld %d\n", wall, processor, usage.ru_maxrss, code);
    return ::write(fd, line, static_cast<size_t>(length)) == length ? 0 : 1;
}
