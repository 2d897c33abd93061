// Erases a tree of 100,000 files of 1 KB (in 1,000 folders) with Kestr_Delete ("eraseSilently")
// through the host library in this process, and with `rm -rf`, in the same run, and prints both
// times, their ratio and the memory the call took. Each round both tools erase a copy of the same
// tree, made with `cp -a` before the timing starts; every run starts after a sync.
//   build/bench/delete_bench [rounds] [folder]
//   (default 3 rounds, in the system's temporary folder; use a tmpfs such as /dev/shm: on a disk
//   the disk's own cost hides the tools')
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "BenchSupport.h"
#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

const int kFiles = 100000;
const int kPerFolder = 100;
const size_t kBytes = 1024;

void CopyOf(const fs::path& tree, const fs::path& copy)
{
    if (std::system(("cp -a " + QuotedArgument(tree.string()) + " " + QuotedArgument(copy.string())).c_str()) != 0)
        std::cout << "failed to copy the tree to " << copy.string() << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path base = (argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path()) /
                          ("kestrune-delete-bench-" + std::to_string(ProcessId()));
    fs::remove_all(base);
    const fs::path tree = base / "tree";
    std::cout << "making " << kFiles << " files of " << kBytes << " bytes in " << tree.string() << " ..." << std::flush;
    MakeSmallFiles(tree, kFiles, kPerFolder, kBytes);
    std::cout << "\n";

    kshost::Host host{kshost::HostOptions()};
    if (!StartPlugin(host, base / "home"))
        return 1;
    std::vector<Times> rm, plugin;
    long peakGrowth = 0;
    for (int round = 0; round < rounds; ++round) {
        const fs::path byRm = base / "by-rm", byPlugin = base / "by-plugin";
        CopyOf(tree, byRm);
        CopyOf(tree, byPlugin);
        // each goes first in every other round
        if (round % 2 == 0)
            rm.push_back(TimedCommand("rm -rf " + QuotedArgument(byRm.string())));
        const long before = PeakKilobytes(RUSAGE_SELF);
        plugin.push_back(TimedCall(host, "Kestr_Delete", {byPlugin.string(), "eraseSilently"}));
        peakGrowth = std::max(peakGrowth, PeakKilobytes(RUSAGE_SELF) - before);
        if (round % 2 == 1)
            rm.push_back(TimedCommand("rm -rf " + QuotedArgument(byRm.string())));
        if (fs::exists(byPlugin))
            std::cout << "Kestr_Delete left " << byPlugin.string() << "\n";
        std::cout << "round " << round + 1 << ": rm -rf " << rm.back().wall << " s (processor " << rm.back().processor
                  << " s), Kestr_Delete " << plugin.back().wall << " s (processor " << plugin.back().processor << " s)\n";
    }
    host.Shutdown();
    fs::remove_all(base);

    const double rmSeconds = Median(rm, &Times::wall), pluginSeconds = Median(plugin, &Times::wall);
    const double rmProcessor = Median(rm, &Times::processor), pluginProcessor = Median(plugin, &Times::processor);
    std::cout << "median of " << rounds << ": rm -rf " << rmSeconds << " s, Kestr_Delete " << pluginSeconds << " s\n"
              << "ratio Kestr_Delete / rm -rf: " << pluginSeconds / rmSeconds << " (target <= 1.2)\n"
              << "processor time: rm -rf " << rmProcessor << " s, Kestr_Delete " << pluginProcessor << " s, ratio "
              << pluginProcessor / rmProcessor << "\n"
              << "memory: Kestr_Delete grew this process's peak by " << peakGrowth / 1024.0 << " MB (to "
              << PeakKilobytes(RUSAGE_SELF) / 1024.0 << " MB)\n";
    return 0;
}
