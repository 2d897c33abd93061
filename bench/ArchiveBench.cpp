// Many small files first: an Info-ZIP archive of 100,000 files of 1 KB in 100 folders, unzipped in
// each round, one way after the other (each round starting with another), by `unzip -q`, by the
// command-line host as a whole process (log on, as by default; its output and the log's copy on the
// standard error thrown away), by Kestr_Unzip through the host library in a child process with the
// log on and off (the call's own time, and the memory it added to what the started plug-in held),
// and the host's start-up alone. It prints each way's median, least and most time and peak memory,
// the median (least-most) of the rounds' ratios to `unzip -q` (the whole process less the round's
// start-up), and the peaks against the report in UTF-16 (the whole process less the start-up's).
// Then a generated tree of about 500 MB (compressible text and incompressible data, half of each,
// files from 4 KB to 4 MB), zipped and unzipped with Kestr_Zip and Kestr_Unzip through the host
// library in this process and with Info-ZIP `zip -r -6` and `unzip`, each round alternating which
// goes first; both zip at deflate level 6 ("normalCompression"), both unzip the same archive (the
// one Info-ZIP made); the medians (least-most) and the median (least-most) of the rounds' ratios.
//   build/bench/archive_bench [rounds] [folder] [small]   (default 5 rounds, in the system's
//   temporary folder; "small": only the many small files; bench it on tmpfs, e.g. /dev/shm)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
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

// The least and most wall time of the runs, as "(least-most)".
std::string Spread(const std::vector<Times>& runs)
{
    auto [least, most] = std::minmax_element(runs.begin(), runs.end(),
                                             [](const Times& a, const Times& b) { return a.wall < b.wall; });
    return "(" + std::to_string(least->wall) + "-" + std::to_string(most->wall) + ")";
}

// The median and the least and most of the rounds' ratios of one field, as "r (least-most)".
std::string RatioSpread(const std::vector<Times>& ours, const std::vector<Times>& theirs, double Times::*field)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        ratios.push_back(ours[i].*field / theirs[i].*field);
    std::sort(ratios.begin(), ratios.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", ratios[ratios.size() / 2], ratios.front(), ratios.back());
    return text;
}

void Print(const char* what, const std::vector<Times>& ours, const std::vector<Times>& theirs, const char* tool)
{
    const double our = Median(ours, &Times::wall), their = Median(theirs, &Times::wall);
    std::cout << what << ": " << tool << " " << their << " s " << Spread(theirs) << ", Kestr_" << what << " " << our
              << " s " << Spread(ours) << ", ratio " << RatioSpread(ours, theirs, &Times::wall)
              << " (target <= 1.0); processor time " << Median(theirs, &Times::processor) << " s vs "
              << Median(ours, &Times::processor) << " s, ratio " << RatioSpread(ours, theirs, &Times::processor)
              << "\n";
}

const int kSmallFiles = 100000;
const size_t kSmallFileBytes = 1000;

// One unzip of the small files: its time and peak memory in kilobytes; for ours also the UTF-16
// units of its answer (the report).
struct Measured {
    double seconds = 0;
    long peakKilobytes = 0;
    size_t answerUnits = 0;
};

long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The UTF-16 units of a UTF-8 text.
size_t Utf16Units(const std::string& utf8)
{
    size_t units = 0;
    for (unsigned char c : utf8)
        units += (c & 0xc0) != 0x80 ? ((c & 0xf8) == 0xf0 ? 2 : 1) : 0;
    return units;
}

// Kestr_Unzip through the host library, in this program started afresh ("--unzip-child"): the
// plug-in is started first (its log switched off when `logOff`: every entry is a log line), then
// the call's own time and the memory it added to what the started plug-in held go to `channel`.
int UnzipChild(const fs::path& base, const std::string& archive, const fs::path& out, bool logOff, int channel)
{
    // the log's copy on the standard error goes where the whole process's goes
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    kshost::Host host{kshost::HostOptions()};
    if (!StartPlugin(host, base / "home"))
        return 1;
    if (logOff)
        host.Call("Kestr_SetupLog", {kshost::Value::Text("off")});
    const long before = ResidentKilobytes();
    const auto start = std::chrono::steady_clock::now();
    const kshost::CallResult answer =
        host.Call("Kestr_Unzip", {kshost::Value::Text(archive), kshost::Value::Text(out.string())});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const Measured measured{seconds, usage.ru_maxrss - before, Utf16Units(answer.text)};
    if (answer.text.rfind("000 (OK)", 0) != 0)
        return 1;
    host.Shutdown();
    return write(channel, &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured) ? 0 : 1;
}

Measured OursInChild(const fs::path& base, const std::string& archive, const fs::path& out, bool logOff)
{
    int channel[2];
    if (pipe(channel) != 0)
        std::exit(1);
    ::sync();
    std::cout << std::flush;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const std::string fd = std::to_string(channel[1]);
        execl("/proc/self/exe", "archive_bench", "--unzip-child", base.c_str(), archive.c_str(), out.c_str(),
              logOff ? "off" : "on", fd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(channel[1]);
    Measured measured;
    if (read(channel[0], &measured, sizeof measured) != static_cast<ssize_t>(sizeof measured))
        std::cout << "archive_bench: the child unzipping failed\n";
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return measured;
}

// A command as a process of its own, its output thrown away: its time and peak memory.
Measured Process(const std::string& command)
{
    ::sync();
    std::cout << std::flush;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::cout << "failed: " << command << "\n";
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), usage.ru_maxrss, 0};
}

// One way of unzipping the small files, and its runs.
struct Way {
    std::string name;
    std::function<Measured(const fs::path& out)> run;
    std::vector<Measured> runs;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<double> Field(const Way& way, double (*field)(const Measured&))
{
    std::vector<double> values;
    for (const Measured& run : way.runs)
        values.push_back(field(run));
    return values;
}

double Seconds(const Measured& run)
{
    return run.seconds;
}

double Megabytes(const Measured& run)
{
    return run.peakKilobytes / 1024.0;
}

// The median and the least and most of the values.
void PrintSpread(const char* format, const std::vector<double>& values)
{
    std::printf(format, Median(values), *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

// The median (least-most), round by round, of a way's time (less the round's start-up when given)
// over the reference's.
void PrintRatio(const Way& way, const Way& reference, const char* target, const Way* startUp = nullptr)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < way.runs.size(); ++i)
        ratios.push_back((way.runs[i].seconds - (startUp ? startUp->runs[i].seconds : 0)) / reference.runs[i].seconds);
    std::printf("  %-46s", (way.name + (startUp ? " less start-up" : "") + " / " + reference.name).c_str());
    PrintSpread("%6.2fx (%.2f-%.2f)", ratios);
    std::printf("  target <= %s\n", target);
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
    fs::create_directories(base / "home" / "Documents");
    const std::string host = "HOME=" + QuotedArgument((base / "home").string()) + " " +
                             QuotedArgument(KESTRUNE_HOST_PROGRAM);
    std::vector<Way> ways = {
        {"unzip -q", [&](const fs::path& out) {
             return Process("unzip -q " + QuotedArgument(archive) + " -d " + QuotedArgument(out.string()));
         }},
        {"kestrune-host Kestr_Unzip", [&](const fs::path& out) {
             return Process(host + " Kestr_Unzip " + QuotedArgument(archive) + " " + QuotedArgument(out.string()));
         }},
        {"the call alone, log on", [&](const fs::path& out) { return OursInChild(base, archive, out, false); }},
        {"the call alone, log off", [&](const fs::path& out) { return OursInChild(base, archive, out, true); }},
        {"kestrune-host start-up", [&](const fs::path&) { return Process(host + " Kestr_GetVersion version"); }},
    };
    const std::pair<int, uint64_t> expected = Contents(tree);
    for (int round = 0; round < rounds; ++round) {
        // each round starts with another way
        for (size_t k = 0; k < ways.size(); ++k) {
            Way& way = ways[(round + k) % ways.size()];
            const fs::path out = base / "out";
            way.runs.push_back(way.run(out));
            if (&way != &ways.back() && Contents(out) != expected)
                std::cout << way.name << ": the unzipped tree differs from the tree\n";
            fs::remove_all(out);
        }
        std::cout << "round " << round + 1 << ":";
        for (const Way& way : ways)
            std::cout << " " << way.name << " " << way.runs.back().seconds << " s;";
        std::cout << std::endl;
    }
    std::printf("\nUnzip of %d x %zu bytes, %d rounds interleaved: median (least-most)\n", kSmallFiles, kSmallFileBytes,
                rounds);
    for (const Way& way : ways) {
        std::printf("  %-46s", way.name.c_str());
        PrintSpread("%7.3f s (%.3f-%.3f)", Field(way, Seconds));
        PrintSpread("  peak %6.1f MB (%.1f-%.1f)\n", Field(way, Megabytes));
    }
    PrintRatio(ways[1], ways[0], "1.4", &ways[4]);
    PrintRatio(ways[2], ways[0], "1.4");
    PrintRatio(ways[3], ways[0], "1.2");
    const double report = ways[2].runs.front().answerUnits * 2 / 1048576.0;
    const double overStartUp = Median(Field(ways[1], Megabytes)) - Median(Field(ways[4], Megabytes));
    std::printf("  the report in UTF-16: %.1f MB; the whole host process's peak over its start-up's %.1f MB, %.2fx it "
                "(target <= 3); the call's added memory %.2fx it\n",
                report, overStartUp, overStartUp / report, Median(Field(ways[2], Megabytes)) / report);
    std::printf("  the host around the call (whole process less the call alone, log on): %.3f s, of which start-up "
                "%.3f s\n",
                Median(Field(ways[1], Seconds)) - Median(Field(ways[2], Seconds)), Median(Field(ways[4], Seconds)));
    fs::remove_all(tree);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && std::string(argv[1]) == "--unzip-child")
        return UnzipChild(argv[2], argv[3], argv[4], std::string(argv[5]) == "off", std::atoi(argv[6]));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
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
