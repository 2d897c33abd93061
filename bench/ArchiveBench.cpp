// Zips and unzips a generated tree of about 500 MB (compressible text and incompressible data,
// half of each, files from 4 KB to 4 MB) with Kestr_Zip and Kestr_Unzip through the host library in
// this process, and with Info-ZIP `zip -r -6` and `unzip`, in the same run; prints the times and
// their ratios. Both zip at deflate level 6 ("normalCompression"); both unzip the same archive (the
// one Info-ZIP made). Each round alternates which tool goes first; the medians are compared.
// Then many small files: an Info-ZIP archive of 100,000 files of 1 KB in 100 folders, unzipped by
// Kestr_Unzip and by `unzip`, each in a process of its own, with their times and peak memory (ours
// above what the started plug-in held before the call, theirs the whole process's); once with the
// plug-in's log on (a line per entry, to the log file and the standard error) and once off.
//   build/bench/archive_bench [rounds] [folder] [small]   (default 3 rounds, in the system's
//   temporary folder; "small": only the many small files; bench it on tmpfs, e.g. /dev/shm)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

const uint64_t kTreeBytes = 500ull * 1000 * 1000;
const int kFolders = 20;

// A text of words, as compressible as prose.
std::string Prose(std::mt19937& random, size_t size)
{
    static const char* const words[] = {"archive", "the",  "of",     "record", "layout", "value", "and",
                                        "script",  "field", "a",     "table",  "portal", "to",    "number",
                                        "in",      "date", "summary", "is",    "found",  "set"};
    std::string text;
    text.reserve(size + 16);
    std::uniform_int_distribution<size_t> pick(0, sizeof(words) / sizeof(words[0]) - 1);
    while (text.size() < size) {
        text += words[pick(random)];
        text += text.size() % 71 < 8 ? '\n' : ' ';
    }
    text.resize(size);
    return text;
}

// The tree; answers its size in bytes and counts its files.
uint64_t MakeTree(const fs::path& root, int& files)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<char> noise(4 * 1000 * 1000 + 4096);
    for (char& b : noise)
        b = static_cast<char>(random());
    uint64_t total = 0;
    files = 0;
    while (total < kTreeBytes) {
        const size_t size = static_cast<size_t>(std::exp(std::log(4e3) + unit(random) * (std::log(4e6) - std::log(4e3))));
        const fs::path dir = root / ("Folder " + std::to_string(files % kFolders));
        fs::create_directories(dir);
        std::ofstream out(dir / ("Item " + std::to_string(files) + (files % 2 ? ".txt" : ".bin")), std::ios::binary);
        if (files % 2) {
            const std::string text = Prose(random, size);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        } else {
            out.write(noise.data() + (files % 4096), static_cast<std::streamsize>(size));
        }
        total += size;
        ++files;
    }
    return total;
}

// The number of files below a folder and their bytes.
std::pair<int, uint64_t> Contents(const fs::path& folder)
{
    std::pair<int, uint64_t> contents{0, 0};
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            ++contents.first;
            contents.second += entry.file_size();
        }
    return contents;
}

void Print(const char* what, const std::vector<Times>& ours, const std::vector<Times>& theirs, const char* tool)
{
    const double our = Median(ours, &Times::wall), their = Median(theirs, &Times::wall);
    std::cout << what << ": " << tool << " " << their << " s, Kestr_" << what << " " << our << " s, ratio "
              << our / their << " (target <= 1.0); processor time " << Median(theirs, &Times::processor) << " s vs "
              << Median(ours, &Times::processor) << " s, ratio "
              << Median(ours, &Times::processor) / Median(theirs, &Times::processor) << "\n";
}

const int kSmallFiles = 100000;
const size_t kSmallFileBytes = 1000;

// One unzip of the small files: its time and peak memory in kilobytes.
struct Measured {
    double seconds = 0;
    long peakKilobytes = 0;
};

long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Kestr_Unzip in a child process that starts the plug-in first (and switches its log off when
// `logOff`: every entry is a log line).
Measured OursInChild(const fs::path& base, const std::string& archive, const fs::path& out, bool logOff)
{
    int channel[2];
    if (pipe(channel) != 0)
        std::exit(1);
    std::cout << std::flush;  // the child would write what is buffered again
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        kshost::Host host{kshost::HostOptions()};
        if (!StartPlugin(host, base / "home"))
            _exit(1);
        if (logOff)
            host.Call("Kestr_SetupLog", {kshost::Value::Text("off")});
        const long before = ResidentKilobytes();
        const Times times = TimedCall(host, "Kestr_Unzip", {archive, out.string()});
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        const Measured measured{times.wall, usage.ru_maxrss - before};
        host.Shutdown();
        if (write(channel[1], &measured, sizeof measured) != static_cast<ssize_t>(sizeof measured))
            _exit(1);
        _exit(0);
    }
    close(channel[1]);
    Measured measured;
    if (read(channel[0], &measured, sizeof measured) != static_cast<ssize_t>(sizeof measured))
        std::cout << "archive_bench: the child unzipping failed\n";
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return measured;
}

// `unzip` as a child of its own.
Measured TheirsInChild(const std::string& archive, const fs::path& out)
{
    ::sync();
    std::cout << std::flush;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execlp("unzip", "unzip", "-q", archive.c_str(), "-d", out.string().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    if (status != 0)
        std::cout << "unzip failed\n";
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), usage.ru_maxrss};
}

void ManySmallFiles(const fs::path& base, int rounds)
{
    const fs::path tree = base / "small";
    std::mt19937 random(20261217);
    std::cout << "making " << kSmallFiles << " files of " << kSmallFileBytes << " bytes ..." << std::flush;
    for (int i = 0; i < kSmallFiles; ++i) {
        const fs::path dir = tree / ("Folder " + std::to_string(i % 100));
        if (i < 100)
            fs::create_directories(dir);
        const std::string text = Prose(random, kSmallFileBytes);
        std::ofstream(dir / ("Item " + std::to_string(i) + ".txt"), std::ios::binary).write(text.data(), text.size());
    }
    const std::string archive = (base / "small.zip").string();
    if (std::system(("cd " + QuotedArgument(tree.string()) + " && zip -q -r -6 " + QuotedArgument(archive) + " .").c_str()) !=
        0)
        std::cout << "zip failed\n";
    std::cout << " zipped\n";
    for (const bool logOff : {false, true}) {
        std::vector<Times> ours, theirs;
        std::vector<long> ourPeaks, theirPeaks;
        const char* log = logOff ? " (log off)" : " (log on)";
        for (int round = 0; round < rounds; ++round) {
            const fs::path ourFolder = base / "small-by-plugin", theirFolder = base / "small-by-unzip";
            Measured our, their;
            auto runOurs = [&] { our = OursInChild(base, archive, ourFolder, logOff); };
            auto runTheirs = [&] { their = TheirsInChild(archive, theirFolder); };
            round % 2 ? (runOurs(), runTheirs()) : (runTheirs(), runOurs());
            if (Contents(ourFolder) != Contents(theirFolder) || Contents(ourFolder) != Contents(tree))
                std::cout << "the unzipped small trees differ\n";
            ours.push_back({our.seconds, 0});
            theirs.push_back({their.seconds, 0});
            ourPeaks.push_back(our.peakKilobytes);
            theirPeaks.push_back(their.peakKilobytes);
            std::cout << "round " << round + 1 << log << ": unzip " << their.seconds << " s, "
                      << their.peakKilobytes / 1024 << " MB; Kestr_Unzip " << our.seconds << " s, "
                      << our.peakKilobytes / 1024 << " MB\n";
            fs::remove_all(ourFolder);
            fs::remove_all(theirFolder);
        }
        std::sort(ourPeaks.begin(), ourPeaks.end());
        std::sort(theirPeaks.begin(), theirPeaks.end());
        const double our = Median(ours, &Times::wall), their = Median(theirs, &Times::wall);
        const long ourPeak = ourPeaks[ourPeaks.size() / 2], theirPeak = theirPeaks[theirPeaks.size() / 2];
        std::cout << "Unzip of " << kSmallFiles << " x " << kSmallFileBytes << " bytes" << log << ": unzip " << their
                  << " s, Kestr_Unzip " << our << " s, ratio " << our / their << " (target <= 1.2)\n";
        std::cout << "Unzip peak memory" << log << ": unzip " << theirPeak / 1024.0 << " MB, Kestr_Unzip "
                  << ourPeak / 1024.0 << " MB, ratio " << static_cast<double>(ourPeak) / theirPeak
                  << " (target <= 4)\n";
    }
    fs::remove_all(tree);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path base = (argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path()) /
                          ("kestrune-archive-bench-" + std::to_string(ProcessId()));
    fs::remove_all(base);
    ManySmallFiles(base, rounds);
    if (argc > 3 && std::string(argv[3]) == "small") {
        fs::remove_all(base);
        return 0;
    }
    const fs::path tree = base / "tree";
    int files = 0;
    std::cout << "making about " << kTreeBytes / 1000000 << " MB in " << tree.string() << " ..." << std::flush;
    const uint64_t bytes = MakeTree(tree, files);
    std::cout << " " << files << " files, " << bytes / 1000000 << " MB\n";

    kshost::Host host{kshost::HostOptions()};
    if (!StartPlugin(host, base / "home"))
        return 1;

    const std::string theirArchive = (base / "by-zip.zip").string(), ourArchive = (base / "by-plugin.zip").string();
    const std::string zipCommand = "cd " + QuotedArgument(tree.string()) + " && zip -q -r -6 " +
                                   QuotedArgument(theirArchive) + " .";
    std::vector<Times> zipTimes, ourZipTimes, unzipTimes, ourUnzipTimes;
    for (int round = 0; round < rounds; ++round) {
        fs::remove(theirArchive);
        fs::remove(ourArchive);
        auto theirs = [&] { zipTimes.push_back(TimedCommand(zipCommand)); };
        auto ours = [&] {
            ourZipTimes.push_back(TimedCall(host, "Kestr_Zip", {tree.string(), ourArchive, "normalCompression"}));
        };
        round % 2 ? (ours(), theirs()) : (theirs(), ours());
        std::cout << "round " << round + 1 << ": zip -r -6 " << zipTimes.back().wall << " s ("
                  << fs::file_size(theirArchive) / 1000000 << " MB), Kestr_Zip " << ourZipTimes.back().wall << " s ("
                  << fs::file_size(ourArchive) / 1000000 << " MB)";

        const fs::path theirFolder = base / "by-unzip", ourFolder = base / "by-plugin";
        auto theirsOut = [&] {
            unzipTimes.push_back(
                TimedCommand("unzip -q " + QuotedArgument(theirArchive) + " -d " + QuotedArgument(theirFolder.string())));
        };
        auto oursOut = [&] {
            ourUnzipTimes.push_back(TimedCall(host, "Kestr_Unzip", {theirArchive, ourFolder.string()}));
        };
        round % 2 ? (oursOut(), theirsOut()) : (theirsOut(), oursOut());
        std::cout << "; unzip " << unzipTimes.back().wall << " s, Kestr_Unzip " << ourUnzipTimes.back().wall << " s\n";
        if (Contents(theirFolder) != Contents(ourFolder) || Contents(ourFolder) != Contents(tree))
            std::cout << "the unzipped trees differ from the tree\n";
        fs::remove_all(theirFolder);
        fs::remove_all(ourFolder);
    }
    host.Shutdown();
    fs::remove_all(base);

    std::cout << "median of " << rounds << " rounds, " << files << " files, " << bytes / 1000000 << " MB:\n";
    Print("Zip", ourZipTimes, zipTimes, "zip -r -6");
    Print("Unzip", ourUnzipTimes, unzipTimes, "unzip");
    return 0;
}
