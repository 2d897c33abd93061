// The command-line host as a user runs it, against the system's tools on the same tree, each run a
// whole process:
//   build/bench/cli_bench [--entries N] [--rounds N] [--host COMMAND]... [folder]
// Each round runs, one after the other: the host's start-up alone (Kestr_GetVersion), every item
// of the tree sorted by name (Kestr_GetFolderItems) beside `find DIR | sort`, and the search
// "name = *.txt and size > 1000" (Kestr_GetFindResult) beside `find DIR -iname '*.txt' -size
// +1000c`; then, on chains of 500, 1,000 and 2,000 folders each holding a file, every item by name
// beside `find DIR | sort` and the search "size > 0" beside `find DIR -size +0c`. It prints the
// median, least and most wall time and peak memory of each, and for each host call, round by
// round, its time less the start-up's: the median (least-most), the median of its ratios to the
// tool's time and, for a chain, the cost per level. Every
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

// One host call against its tool: the call's job, the start-up's of the same host and the tool's,
// and the depth of the chain it walks (0 for the tree).
struct Comparison {
    std::string what;
    size_t call, startUp, reference;
    int levels;
};

// The call's time less the start-up's, round by round: its median (least-most), the median of its
// ratios to the tool's time (least-most) and, for a chain, the median cost per level.
void PrintComparison(const Comparison& comparison, const std::vector<Job>& jobs)
{
    const Job& call = jobs[comparison.call];
    const Job& startUp = jobs[comparison.startUp];
    const Job& reference = jobs[comparison.reference];
    std::vector<double> own, ratios;
    for (size_t i = 0; i < call.runs.size(); ++i) {
        own.push_back(call.runs[i].seconds - startUp.runs[i].seconds);
        ratios.push_back(own.back() / reference.runs[i].seconds);
    }
    std::printf("%-56s %7.3f s (%.3f-%.3f) %7.2fx (%.2f-%.2f)", comparison.what.c_str(), Median(own),
                *std::min_element(own.begin(), own.end()), *std::max_element(own.begin(), own.end()), Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    if (comparison.levels)
        std::printf(" %8.1f us a level", Median(own) * 1e6 / comparison.levels);
    std::printf("\n");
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
    const fs::path trees = given.empty() ? base : given;
    const fs::path tree = trees / ("tree-" + std::to_string(entries));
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
    // the chains: every item by name against find | sort, the size search against find -size
    struct Chain {
        int levels;
        std::string folder;
        size_t names, sizes;  // the tools' jobs
    };
    std::vector<Chain> chains;
    for (int levels : kChainLevels) {
        const fs::path chain = trees / ("chain-" + std::to_string(levels));
        if (!fs::exists(chain))
            MakeChain(chain, levels);
        const std::string quoted = Quoted(fs::canonical(chain).string());
        const std::string depth = std::to_string(levels) + " levels: ";
        chains.push_back({levels, quoted, jobs.size(), jobs.size() + 1});
        jobs.push_back({depth + "find | sort", "find " + quoted + " | LC_ALL=C sort", {}});
        jobs.push_back({depth + "find -size +0c", "find " + quoted + " -mindepth 1 -size +0c", {}});
        std::cout << depth << "items: " << CountLines("find " + quoted + " -mindepth 1") << " (every item), "
                  << CountLines("find " + quoted + " -mindepth 1 -size +0c") << " (the search)" << std::endl;
    }
    std::vector<Comparison> comparisons;
    for (size_t h = 0; h < hosts.size(); ++h) {
        const std::string which = hosts.size() > 1 ? "host " + std::to_string(h + 1) + ": " : "";
        const std::string host = environment + hosts[h];
        const size_t startUp = jobs.size();
        jobs.push_back({which + "start-up (Kestr_GetVersion)", host + " Kestr_GetVersion version", {}});
        comparisons.push_back({which + "every item by name / find | sort", jobs.size(), startUp, 0, 0});
        jobs.push_back({which + "every item by name", host + " " + listing, {}});
        comparisons.push_back({which + "the search / find -iname -size", jobs.size(), startUp, 1, 0});
        jobs.push_back({which + "the search", host + " " + search, {}});
        // the host prints a line an item, the result's line and the last error's
        std::cout << which << "lines printed: " << CountLines(host + " " + listing + " 2>/dev/null")
                  << " (every item), " << CountLines(host + " " + search + " 2>/dev/null") << " (the search)" << std::endl;
        for (const Chain& chain : chains) {
            const std::string depth = which + std::to_string(chain.levels) + " levels: ";
            const std::string chainListing = "Kestr_GetFolderItems " + chain.folder + " '' hidden,aliases name ascending";
            const std::string chainSearch = "Kestr_GetFindResult 'size > 0' " + chain.folder;
            comparisons.push_back({depth + "every item by name / find | sort", jobs.size(), startUp, chain.names,
                                   chain.levels});
            jobs.push_back({depth + "every item by name", host + " " + chainListing, {}});
            comparisons.push_back({depth + "size > 0 / find -size +0c", jobs.size(), startUp, chain.sizes, chain.levels});
            jobs.push_back({depth + "size > 0", host + " " + chainSearch, {}});
            std::cout << depth << "lines printed: " << CountLines(host + " " + chainListing + " 2>/dev/null")
                      << " (every item), " << CountLines(host + " " + chainSearch + " 2>/dev/null") << " (the search)"
                      << std::endl;
        }
    }
    std::cout << "items: " << CountLines("find " + folder) - 1 << " (every item), "
              << CountLines("find " + folder + " -iname '*.txt' -size +1000c") << " (the search)" << std::endl;

    for (Job& job : jobs)
        RunCommand(job.command);  // warm the caches
    for (int round = 0; round < rounds; ++round)
        for (Job& job : jobs)
            job.runs.push_back(RunCommand(job.command));

    std::printf("\n%d entries in %s and chains of folders, %d rounds; whole processes: medians (least-most), peak "
                "memory\n", entries, folder.c_str(), rounds);
    for (const Job& job : jobs)
        PrintJob(job);
    std::printf("\nthe host's time less its start-up, round by round: median (least-most), its median ratio to the "
                "tool's (least-most), for a chain the median cost per level\n");
    for (const Comparison& comparison : comparisons)
        PrintComparison(comparison, jobs);
    std::error_code ignored;
    fs::remove_all(base, ignored);
    return 0;
}
