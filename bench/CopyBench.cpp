// Copies a tree of 100,000 files of 1 KB and a tree of 10,000 files (about 1 GB, sizes mixed from
// 1 KB to 10 MB) in rounds, each round running every way once, one after the other (each round
// starting with another way):
//   - `cp -a`, a process of its own;
//   - the command-line host, `kestrune-host Kestr_Copy`, as a user runs it: a whole process (its
//     output and the log's copy on the standard error thrown away), and its start-up alone
//     (`kestrune-host Kestr_GetVersion`), so that the copy is the one less the other;
//   - Kestr_Copy through the host library in this process, the plug-in started once (the call
//     alone).
// Each way copies the same tree into a folder of its own, checked and removed after the run; every
// run starts after a sync, and a first `cp -a` only warms the file cache. It prints each way's
// median, least and most wall-clock and processor time (user and system) and its peak memory (for
// the call alone: what it added to this process's peak), then the medians (least-most), round by
// round, of the ratios to `cp -a`: the whole host process less its start-up, and the call alone.
//   build/bench/copy_bench [rounds] [folder] [mixed|small|all]
//   (default 5 rounds, in the system's temporary folder, both trees; use a tmpfs such as /dev/shm
//   for the small files, whose copy the disk would hide)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The number of files below a folder and their bytes.
std::pair<int, uint64_t> Contents(const fs::path& folder)
{
    std::pair<int, uint64_t> contents{0, 0};
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) {
            ++contents.first;
            contents.second += it->file_size();
        }
    return contents;
}

// One run: wall-clock and processor time, and peak memory in kilobytes.
struct Measured {
    double wall = 0;
    double processor = 0;
    long peakKilobytes = 0;
};

// A program run as a process of its own with `arguments`, its output thrown away, started by the
// small program measured_run, which measures it: started by this process, its peak memory would
// count this one's.
Measured Process(const std::vector<std::string>& arguments)
{
    ::sync();
    std::cout << std::flush;
    int channel[2];
    if (::pipe(channel) != 0)
        std::exit(1);
    std::vector<std::string> words = {MEASURED_RUN_PROGRAM, std::to_string(channel[1])};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t launcher = 0;
    const int spawned = ::posix_spawn(&launcher, argv[0], nullptr, nullptr, argv.data(), environ);
    ::close(channel[1]);
    std::string line;
    char buffer[128];
    for (ssize_t n; spawned == 0 && (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        line.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    if (spawned == 0)
        ::waitpid(launcher, nullptr, 0);
    Measured measured;
    int code = -1;
    if (std::sscanf(line.c_str(), "%lf %lf %ld %d", &measured.wall, &measured.processor, &measured.peakKilobytes,
                    &code) != 4 ||
        code != 0)
        std::cout << "failed: " << arguments[0] << " " << arguments[1] << "\n";
    return measured;
}

// Kestr_Copy through the host library in this process: the call alone, and what it added to this
// process's peak memory.
Measured CallInThisProcess(kshost::Host& host, const fs::path& from, const fs::path& to)
{
    const long before = PeakKilobytes(RUSAGE_SELF);
    const Times times = TimedCall(host, "Kestr_Copy", {from.string(), to.string()});
    return {times.wall, times.processor, PeakKilobytes(RUSAGE_SELF) - before};
}

// One way of copying, and its runs; `copies` when it makes a copy to check.
struct Way {
    std::string name;
    std::function<Measured(const fs::path& to)> run;
    bool copies;
    std::vector<Measured> runs;
};

std::vector<double> Field(const std::vector<Measured>& runs, double Measured::*field)
{
    std::vector<double> values;
    for (const Measured& run : runs)
        values.push_back(run.*field);
    return values;
}

double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "median (least-most)" of the values, each in `format`, then `unit`.
std::string Spread(const char* format, const std::vector<double>& values, const char* unit)
{
    char text[160];
    const std::string three = std::string(format) + "%s (" + format + "-" + format + ")";
    std::snprintf(text, sizeof text, three.c_str(), MedianOf(values), unit,
                  *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
    return text;
}

// The ratios, round by round, of a way's field (less another way's, where given) to the reference's.
std::vector<double> Ratios(const Way& way, const Way* less, const Way& reference, double Measured::*field)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < way.runs.size(); ++i)
        ratios.push_back((way.runs[i].*field - (less ? less->runs[i].*field : 0.0)) / reference.runs[i].*field);
    return ratios;
}

void PrintRatio(const std::string& what, const Way& way, const Way* less, const Way& reference, double target)
{
    std::printf("  %-52s %s, processor %s  (target <= %.2f)\n", what.c_str(),
                Spread("%.2f", Ratios(way, less, reference, &Measured::wall), "x").c_str(),
                Spread("%.2f", Ratios(way, less, reference, &Measured::processor), "x").c_str(), target);
}

// Copies `tree` by every way `rounds` times and prints the times, the memory and the ratios.
void CompareCopies(kshost::Host& host, const fs::path& tree, const fs::path& base, int rounds, const std::string& what,
                   double target)
{
    const std::string program = KESTRUNE_HOST_PROGRAM;
    std::vector<Way> ways = {
        {"cp -a", [&](const fs::path& to) { return Process({"cp", "-a", tree.string(), to.string()}); }, true, {}},
        {"kestrune-host Kestr_Copy",
         [&](const fs::path& to) { return Process({program, "Kestr_Copy", tree.string(), to.string()}); }, true, {}},
        {"kestrune-host start-up (Kestr_GetVersion)",
         [&](const fs::path&) { return Process({program, "Kestr_GetVersion", "version"}); }, false, {}},
        {"Kestr_Copy, the call alone (host library)",
         [&](const fs::path& to) { return CallInThisProcess(host, tree, to); }, true, {}},
    };
    const Way &cp = ways[0], &whole = ways[1], &startUp = ways[2], &call = ways[3];
    const std::pair<int, uint64_t> expected = Contents(tree);
    Process({"cp", "-a", tree.string(), (base / "warm-up").string()});
    fs::remove_all(base / "warm-up");
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < ways.size(); ++k) {
            Way& way = ways[(static_cast<size_t>(round) + k) % ways.size()];
            const fs::path out = base / "out";
            way.runs.push_back(way.run(out));
            if (way.copies && Contents(out) != expected)
                std::cout << way.name << ": the copy differs from the tree\n";
            fs::remove_all(out);
        }
        std::cout << what << " round " << round + 1 << ":";
        for (const Way& way : ways)
            std::cout << " " << way.name << " " << way.runs.back().wall << " s;";
        std::cout << std::endl;
    }
    std::printf("\n%s %d rounds interleaved, %d files, %.1f MB: median (least-most)\n", what.c_str(), rounds,
                expected.first, static_cast<double>(expected.second) / 1e6);
    for (const Way& way : ways) {
        std::vector<double> megabytes;
        for (const Measured& run : way.runs)
            megabytes.push_back(static_cast<double>(run.peakKilobytes) / 1024);
        std::printf("  %-44s %s, processor %s, peak %s\n", way.name.c_str(),
                    Spread("%.3f", Field(way.runs, &Measured::wall), " s").c_str(),
                    Spread("%.3f", Field(way.runs, &Measured::processor), " s").c_str(),
                    Spread("%.1f", megabytes, " MB").c_str());
    }
    PrintRatio("kestrune-host Kestr_Copy less start-up / cp -a", whole, &startUp, cp, target);
    PrintRatio("Kestr_Copy, the call alone / cp -a", call, nullptr, cp, target);
    std::cout << std::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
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
        CompareCopies(host, tree, base, rounds, "[100k x 1 KB]", 1.1);
        fs::remove_all(tree);
    }
    if (rows == "all" || rows == "mixed") {
        const fs::path tree = base / "tree";
        std::cout << "making " << kFiles << " files in " << tree.string() << " ..." << std::flush;
        uint64_t bytes = MakeTree(tree);
        std::cout << " " << bytes / 1000000 << " MB\n";
        CompareCopies(host, tree, base, rounds, "[10k mixed]", 1.2);
    }
    host.Shutdown();
    fs::remove_all(base);
    return 0;
}
