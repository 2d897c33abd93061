// Copies a tree of 10,000 files (about 1 GB, sizes mixed from 1 KB to 10 MB) and a tree of 100,000
// files of 1 KB with Kestr_Copy through the host library in this process, and with `cp -a`, in the
// same run, and prints both times and their ratio, and the peak memory of each. Each tool copies the
// same tree into a folder of its own, which is removed before the next run; the first `cp -a` only
// warms the file cache, and every run starts after a sync. The processor time (user and system) of
// each is printed too: on a busy machine it varies less.
//   build/bench/copy_bench [rounds] [folder] [mixed|small|all]
//   (default 3 rounds, in the system's temporary folder, both trees; use a tmpfs such as /dev/shm
//   for the small files, whose copy the disk would hide)
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "BenchSupport.h"
#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

const int kFiles = 10000;
const int kSmallFiles = 100000;
const int kSmallPerFolder = 100;
const size_t kSmallBytes = 1024;
const int kFolders = 100;  // ten folders of ten folders

// 98% small files (1 KB to 256 KB), 2% large ones (256 KB to 10 MB), each range log-uniform.
std::vector<size_t> FileSizes()
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto logUniform = [&](double low, double high) {
        return static_cast<size_t>(std::exp(std::log(low) + unit(random) * (std::log(high) - std::log(low))));
    };
    std::vector<size_t> sizes;
    for (int i = 0; i < kFiles; ++i)
        sizes.push_back(i % 50 == 0 ? logUniform(256e3, 10e6) : logUniform(1e3, 256e3));
    return sizes;
}

// The tree; answers its size in bytes.
uint64_t MakeTree(const fs::path& root)
{
    std::vector<char> bytes(10 * 1000 * 1000 + 4096);
    std::mt19937 random(7);
    for (char& b : bytes)
        b = static_cast<char>(random());
    std::vector<size_t> sizes = FileSizes();
    uint64_t total = 0;
    for (int i = 0; i < kFiles; ++i) {
        int folder = i % kFolders;
        fs::path dir = root / ("Group " + std::to_string(folder / 10)) / ("Folder " + std::to_string(folder % 10));
        fs::create_directories(dir);
        std::ofstream out(dir / ("Item " + std::to_string(i) + ".dat"), std::ios::binary);
        out.write(bytes.data() + (i % 4096), static_cast<std::streamsize>(sizes[i]));
        total += sizes[i];
    }
    return total;
}

Times CopyWithCp(const fs::path& from, const fs::path& to)
{
    Times seconds = TimedCommand("cp -a " + QuotedArgument(from.string()) + " " + QuotedArgument(to.string()));
    fs::remove_all(to);
    return seconds;
}

Times CopyWithPlugin(kshost::Host& host, const fs::path& from, const fs::path& to)
{
    Times seconds = TimedCall(host, "Kestr_Copy", {from.string(), to.string()});
    fs::remove_all(to);
    return seconds;
}

// Copies `tree` by both tools `rounds` times and prints the times, their ratio and the memory.
void CompareCopies(kshost::Host& host, const fs::path& tree, const fs::path& base, uint64_t bytes, int rounds,
                   const std::string& what, double target)
{
    CopyWithCp(tree, base / "warm-up");
    std::vector<Times> cp, plugin;
    long pluginPeakGrowth = 0;
    for (int round = 0; round < rounds; ++round) {
        // each goes first in every other round
        if (round % 2 == 0)
            cp.push_back(CopyWithCp(tree, base / "by-cp"));
        const long before = PeakKilobytes(RUSAGE_SELF);
        plugin.push_back(CopyWithPlugin(host, tree, base / "by-plugin"));
        pluginPeakGrowth = std::max(pluginPeakGrowth, PeakKilobytes(RUSAGE_SELF) - before);
        if (round % 2 == 1)
            cp.push_back(CopyWithCp(tree, base / "by-cp"));
        std::cout << what << " round " << round + 1 << ": cp -a " << cp.back().wall << " s (processor "
                  << cp.back().processor << " s), Kestr_Copy " << plugin.back().wall << " s (processor "
                  << plugin.back().processor << " s)\n";
    }
    const double cpSeconds = Median(cp, &Times::wall), pluginSeconds = Median(plugin, &Times::wall);
    const double cpProcessor = Median(cp, &Times::processor), pluginProcessor = Median(plugin, &Times::processor);
    std::cout << what << " median of " << rounds << ": cp -a " << cpSeconds << " s (" << bytes / 1e6 / cpSeconds
              << " MB/s), Kestr_Copy " << pluginSeconds << " s (" << bytes / 1e6 / pluginSeconds << " MB/s)\n"
              << what << " ratio Kestr_Copy / cp -a: " << pluginSeconds / cpSeconds << " (target <= " << target << ")\n"
              << what << " processor time: cp -a " << cpProcessor << " s, Kestr_Copy " << pluginProcessor
              << " s, ratio " << pluginProcessor / cpProcessor << "\n"
              << what << " memory: Kestr_Copy grew this process's peak by " << pluginPeakGrowth / 1024.0 << " MB (to "
              << PeakKilobytes(RUSAGE_SELF) / 1024.0 << " MB)\n";
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path base = (argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path()) /
                          ("kestrune-copy-bench-" + std::to_string(ProcessId()));
    const std::string rows = argc > 3 ? argv[3] : "all";
    fs::remove_all(base);

    kshost::Host host{kshost::HostOptions()};
    if (!StartPlugin(host, base / "home"))
        return 1;
    if (rows == "all" || rows == "small") {
        const fs::path tree = base / "small";
        std::cout << "making " << kSmallFiles << " files of " << kSmallBytes << " bytes in " << tree.string() << " ..."
                  << std::flush;
        MakeSmallFiles(tree, kSmallFiles, kSmallPerFolder, kSmallBytes);
        std::cout << "\n";
        CompareCopies(host, tree, base, static_cast<uint64_t>(kSmallFiles) * kSmallBytes, rounds, "[100k x 1 KB]", 1.1);
        fs::remove_all(tree);
    }
    if (rows == "all" || rows == "mixed") {
        const fs::path tree = base / "tree";
        std::cout << "making " << kFiles << " files in " << tree.string() << " ..." << std::flush;
        uint64_t bytes = MakeTree(tree);
        std::cout << " " << bytes / 1000000 << " MB\n";
        CompareCopies(host, tree, base, bytes, rounds, "[10k mixed]", 1.2);
    }
    host.Shutdown();
    fs::remove_all(base);
    return 0;
}
