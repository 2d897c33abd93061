// Reading and writing a 100 MB text file in UTF-8 and UTF-16 with the plug-in's own text-file code
// (the text Kestr_GetTextFile reads, its encoding named and without one, written out in UTF-8; the
// bytes Kestr_WriteTextFile makes and writes), beside iconv (and cat) doing
// the same conversion on the same data in the same run. Each side runs in a child process of its
// own, so that its time and its peak memory are its own; the sides take turns, and each prints the
// median and range of its wall and processor times, the ratio of the medians and its median peak
// memory. The results are compared byte for byte.
//   build/bench/text_file_bench [rounds] [folder] [megabytes]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "KSFileSystemHelpers.h"
#include "KSTextEncoding.h"
#include "KSTextFile.h"

namespace fs = std::filesystem;

namespace {

struct Run {
    double wall = 0;
    double processor = 0;
    long peakKilobytes = 0;  // above what the child held when it began
};

long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

double ProcessorSeconds(const struct rusage& usage)
{
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// Runs `prepare`, then `work` in a child process; the time of the work as the child measured it,
// and the child's peak memory above what it held before the work.
Run InChild(const std::function<void()>& work, const std::function<void()>& prepare = [] {})
{
    int channel[2];
    if (pipe(channel) != 0)
        std::exit(1);
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        prepare();
        long before = ResidentKilobytes();
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        const double processor = ProcessorSeconds(usage);
        auto start = std::chrono::steady_clock::now();
        work();
        Run run;
        run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        getrusage(RUSAGE_SELF, &usage);
        run.processor = ProcessorSeconds(usage) - processor;
        run.peakKilobytes = usage.ru_maxrss - before;
        if (write(channel[1], &run, sizeof run) != static_cast<ssize_t>(sizeof run))
            _exit(1);
        _exit(0);
    }
    close(channel[1]);
    Run run;
    if (read(channel[0], &run, sizeof run) != static_cast<ssize_t>(sizeof run))
        std::cerr << "text_file_bench: a child failed" << std::endl;
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return run;
}

// The shell runs the command in a grandchild: its times and peak come from the children's usage.
Run CommandMeasured(const std::string& line)
{
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    wait4(child, &status, 0, &usage);
    Run run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.processor = ProcessorSeconds(usage);
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The median and range of one field of the runs.
struct Spread {
    double median, low, high;
};

Spread SpreadOf(const std::vector<Run>& runs, double Run::*field)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(run.*field);
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

long MedianPeak(const std::vector<Run>& runs)
{
    std::vector<long> values;
    for (const Run& run : runs)
        values.push_back(run.peakKilobytes);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const std::string& what, const std::vector<Run>& ours, const std::vector<Run>& reference,
            double fileMegabytes, bool same)
{
    const Spread wall = SpreadOf(ours, &Run::wall), processor = SpreadOf(ours, &Run::processor);
    const Spread theirWall = SpreadOf(reference, &Run::wall), theirProcessor = SpreadOf(reference, &Run::processor);
    std::printf("%-19s plug-in wall %6.3f s (%6.3f-%6.3f) processor %6.3f s (%6.3f-%6.3f) %5.0f MB (%4.2fx the file)"
                " | reference wall %6.3f s (%6.3f-%6.3f) processor %6.3f s (%6.3f-%6.3f) %5.0f MB"
                " | %4.2fx wall, %4.2fx processor | %s\n",
                what.c_str(), wall.median, wall.low, wall.high, processor.median, processor.low, processor.high,
                MedianPeak(ours) / 1024.0, MedianPeak(ours) / 1024.0 / fileMegabytes, theirWall.median, theirWall.low,
                theirWall.high, theirProcessor.median, theirProcessor.low, theirProcessor.high,
                MedianPeak(reference) / 1024.0, wall.median / theirWall.median, processor.median / theirProcessor.median,
                same ? "same bytes" : "DIFFERENT BYTES");
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    const long megabytes = argc > 3 ? std::atol(argv[3]) : 100;
    const fs::path root = fs::absolute(folder) / ("kestrune-text-bench-" + std::to_string(getpid()));
    fs::create_directories(root);
    const fs::path utf8 = root / "text-utf8.txt", utf16 = root / "text-utf16.txt";
    {
        // lines of mixed text, LF line ends
        std::ofstream out(utf8, std::ios::binary);
        const std::string line = "Kestrune \xC3\xA9t\xC3\xA9 \xE2\x82\xAC 42 text file line, plain and accented\n";
        for (long written = 0; written < megabytes * 1000000; written += static_cast<long>(line.size()))
            out << line;
    }
    std::system(("iconv -f UTF-8 -t UTF-16 " + utf8.string() + " > " + utf16.string()).c_str());
    const double mb8 = fs::file_size(utf8) / 1048576.0, mb16 = fs::file_size(utf16) / 1048576.0;
    std::printf("%ld MB of text: %.0f MB in UTF-8, %.0f MB in UTF-16; %d rounds in %s, the sides taking turns; "
                "load %s",
                megabytes, mb8, mb16, rounds, root.string().c_str(), Contents("/proc/loadavg").c_str());

    // reading: the file's text in UTF-8, its encoding named and not (iconv is always told)
    for (const auto& [file, named, size, unnamed] :
         {std::make_tuple(utf8, "UTF-8", mb8, false), std::make_tuple(utf8, "UTF-8", mb8, true),
          std::make_tuple(utf16, "UTF-16", mb16, false), std::make_tuple(utf16, "UTF-16", mb16, true)}) {
        const std::string encoding = unnamed ? "" : named;
        const fs::path ours = root / "read-ours.txt", theirs = root / "read-iconv.txt";
        std::vector<Run> plugin, reference;
        for (int round = 0; round < rounds; ++round) {
            plugin.push_back(InChild([&, file = file, encoding = encoding] {
                KSFileText text = ReadFileText(boost::filesystem::path(file.string()), encoding);
                std::ofstream out(ours, std::ios::binary);
                if (text.InUnits()) {
                    const std::string utf8 = text.AsUTF8();
                    out.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
                } else {
                    out.write(text.Bytes(), static_cast<std::streamsize>(text.Length()));
                }
            }));
            reference.push_back(
                CommandMeasured("iconv -f " + std::string(named) + " -t UTF-8 " + file.string() + " > " + theirs.string()));
        }
        Report(std::string("read ") + named + (unnamed ? " unnamed" : ""), plugin, reference, size,
               Contents(ours) == Contents(theirs));
    }

    // writing: a UTF-8 text (as the host hands it over) to a file in the encoding
    for (const auto& [encoding, size] : {std::make_tuple("UTF-8", mb8), std::make_tuple("UTF-16", mb16)}) {
        const fs::path ours = root / "write-ours.txt", theirs = root / "write-reference.txt";
        // the text the host hands over is the call's parameter, there before the call
        std::string text;
        std::vector<Run> plugin, reference, copies;
        for (int round = 0; round < rounds; ++round) {
            fs::remove(ours);
            plugin.push_back(InChild(
                [&, encoding = encoding] {
                    std::vector<char> bytes;
                    TextAsFileBytes(text, AppendControl::kOverwrite, encoding, bytes);
                    write_to_file(boost::filesystem::path(ours.string()), bytes, std::ios::trunc);
                },
                [&] {
                    std::ifstream in(utf8, std::ios::binary);
                    text.resize(static_cast<size_t>(fs::file_size(utf8)));
                    in.read(&text[0], static_cast<std::streamsize>(text.size()));
                }));
            // iconv checks (and converts) the text as the plug-in must; cat only copies it
            reference.push_back(CommandMeasured("iconv -f UTF-8 -t " + std::string(encoding) + " " + utf8.string() +
                                                " > " + theirs.string()));
            if (std::string(encoding) == "UTF-8")
                copies.push_back(CommandMeasured("cat " + utf8.string() + " > " + root.string() + "/cat.txt"));
        }
        Report(std::string("write ") + encoding, plugin, reference, size, Contents(ours) == Contents(theirs));
        if (!copies.empty())
            std::printf("%-19s cat alone wall %6.3f s: the plug-in takes %.2fx a plain copy\n", "",
                        SpreadOf(copies, &Run::wall).median,
                        SpreadOf(plugin, &Run::wall).median / SpreadOf(copies, &Run::wall).median);
    }
    fs::remove_all(root);
    return 0;
}
