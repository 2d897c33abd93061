// The command-line host as a user runs it, against the system's tools on the same tree, each run a
// whole process:
//   build/bench/cli_bench [--entries N] [--rounds N] [--host COMMAND]... [folder]
// Each round runs, one after the other: the host's start-up alone (Kestr_GetVersion), every item
// of the tree sorted by name (Kestr_GetFolderItems) beside `find DIR | sort`, and the search
// "name = *.txt and size > 1000" (Kestr_GetFindResult) beside `find DIR -iname '*.txt' -size
// +1000c`. It prints the median, least and most wall time and peak memory of each, and for each
// host call the median, round by round, of its time less the start-up's over the tool's. Every
// `--host` (a shell command, such as another build's host with its environment) gets rows of its
// own in the same rounds; the build's own host by default. What they print goes to /dev/null, the
// plug-in's log to a home folder of the bench's own. The tree (100,000 entries unless told) goes
// to /dev/shm where it exists, under `folder` when given (kept), else removed afterwards.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ListingBenchSupport.h"

namespace fs = std::filesystem;

namespace {

struct Run {
    double seconds = 0;
    double peakMB = 0;
};

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command with its output thrown away; its wall time and the peak memory of its
// largest process.
Run RunCommand(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::cout << "failed: " << command << std::endl;
    return run;
}

struct Job {
    std::string name;
    std::string command;
    std::vector<Run> runs;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintJob(const Job& job)
{
    std::vector<double> seconds, memory;
    for (const Run& run : job.runs) {
        seconds.push_back(run.seconds);
        memory.push_back(run.peakMB);
    }
    std::printf("%-44s %8.3f s (%.3f-%.3f) %8.1f MB\n", job.name.c_str(), Median(seconds),
                *std::min_element(seconds.begin(), seconds.end()), *std::max_element(seconds.begin(), seconds.end()),
                Median(memory));
}

// The median, round by round, of (call - start-up) / reference.
void PrintRatio(const std::string& what, const Job& call, const Job& startUp, const Job& reference)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < call.runs.size(); ++i)
        ratios.push_back((call.runs[i].seconds - startUp.runs[i].seconds) / reference.runs[i].seconds);
    std::printf("%-44s %8.2fx (%.2f-%.2f)\n", what.c_str(), Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
}

}  // namespace

int main(int argc, char** argv)
{
    int entries = 100000;
    int rounds = 7;
    std::vector<std::string> hosts;
    fs::path given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--entries" && i + 1 < argc)
            entries = std::atoi(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--host" && i + 1 < argc)
            hosts.push_back(argv[++i]);
        else
            given = arg;
    }
    if (hosts.empty())
        hosts.push_back(Quoted(KESTRUNE_HOST_PROGRAM));
    const fs::path temporary = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path base = temporary / ("kestrune-cli-bench-" + std::to_string(::getpid()));
    const fs::path home = base / "home";
    fs::create_directories(home / "Documents");
    const fs::path tree = (given.empty() ? base : given) / ("tree-" + std::to_string(entries));
    if (!fs::exists(tree)) {
        std::cout << "making " << entries << " entries in " << tree << std::endl;
        MakeListingTree(tree, entries);
    }
    const std::string folder = Quoted(fs::canonical(tree).string());
    const std::string environment = "HOME=" + Quoted(home.string()) + " ";
    const std::string listing = "Kestr_GetFolderItems " + folder + " '' hidden,aliases name ascending";
    const std::string search = "Kestr_GetFindResult 'name = *.txt and size > 1000' " + folder;

    std::vector<Job> jobs = {
        {"find | sort", "find " + folder + " | LC_ALL=C sort", {}},
        {"find -iname '*.txt' -size +1000c", "find " + folder + " -iname '*.txt' -size +1000c", {}},
    };
    for (size_t h = 0; h < hosts.size(); ++h) {
        const std::string which = hosts.size() > 1 ? "host " + std::to_string(h + 1) + ": " : "";
        const std::string host = environment + hosts[h];
        jobs.push_back({which + "start-up (Kestr_GetVersion)", host + " Kestr_GetVersion version", {}});
        jobs.push_back({which + "every item by name", host + " " + listing, {}});
        jobs.push_back({which + "the search", host + " " + search, {}});
        // the host prints a line an item, the result's line and the last error's
        std::cout << which << "lines printed: " << CountLines(host + " " + listing + " 2>/dev/null")
                  << " (every item), " << CountLines(host + " " + search + " 2>/dev/null") << " (the search)" << std::endl;
    }
    std::cout << "items: " << CountLines("find " + folder) - 1 << " (every item), "
              << CountLines("find " + folder + " -iname '*.txt' -size +1000c") << " (the search)" << std::endl;

    for (Job& job : jobs)
        RunCommand(job.command);  // warm the caches
    for (int round = 0; round < rounds; ++round)
        for (Job& job : jobs)
            job.runs.push_back(RunCommand(job.command));

    std::printf("\n%d entries in %s, %d rounds; medians (least-most), peak memory\n", entries, folder.c_str(), rounds);
    for (const Job& job : jobs)
        PrintJob(job);
    std::printf("\nthe host's time less its start-up, over the tool's (median of the rounds' ratios)\n");
    for (size_t h = 0; h < hosts.size(); ++h) {
        const Job* own = &jobs[2 + 3 * h];
        const std::string which = hosts.size() > 1 ? "host " + std::to_string(h + 1) + ": " : "";
        PrintRatio(which + "every item by name / find | sort", own[1], own[0], jobs[0]);
        PrintRatio(which + "the search / find -iname -size", own[2], own[0], jobs[1]);
    }
    std::error_code ignored;
    fs::remove_all(base, ignored);
    return 0;
}
