// Reading and writing a 100 MB text file in UTF-8 and UTF-16 with the plug-in's own text-file code
// (ReadFileAsUTF8; the bytes Kestr_WriteTextFile makes and writes), beside iconv (and cat) doing
// the same conversion on the same data in the same run. Each side runs in a child process of its
// own, so that its time and its peak memory are its own; the results are compared byte for byte.
//   build/bench/text_file_bench [megabytes]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include <boost/filesystem/path.hpp>

#include "KSFileSystemHelpers.h"
#include "KSTextEncoding.h"
#include "KSTextFile.h"

namespace fs = std::filesystem;

namespace {

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;  // above what the child held when it began
};

long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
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
        auto start = std::chrono::steady_clock::now();
        work();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        Run run{seconds, usage.ru_maxrss - before};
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

// The shell runs the command in a grandchild: its time and peak come from the children's usage.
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
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

void Report(const char* what, const Run& ours, const Run& reference, double fileMegabytes, bool same)
{
    double fileKilobytes = fileMegabytes * 1024;
    std::printf("%-16s plug-in %6.3f s %7.0f MB | reference %6.3f s %7.0f MB | time %5.2fx (<= 2x), "
                "memory %4.2fx the file (<= 3x) | %s\n",
                what, ours.seconds, ours.peakKilobytes / 1024.0, reference.seconds, reference.peakKilobytes / 1024.0,
                ours.seconds / reference.seconds, ours.peakKilobytes / fileKilobytes,
                same ? "same bytes" : "DIFFERENT BYTES");
}

}  // namespace

int main(int argc, char** argv)
{
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;
    const fs::path root = fs::temp_directory_path() / ("kestrune-text-bench-" + std::to_string(getpid()));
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
    std::printf("%ld MB of text: %.0f MB in UTF-8, %.0f MB in UTF-16\n", megabytes, mb8, mb16);

    // reading: the file's text in UTF-8
    for (const auto& [file, encoding, size] : {std::make_tuple(utf8, "UTF-8", mb8), std::make_tuple(utf16, "UTF-16", mb16)}) {
        const fs::path ours = root / "read-ours.txt", theirs = root / "read-iconv.txt";
        Run plugin = InChild([&, file = file, encoding = encoding] {
            std::unique_ptr<std::string> text = ReadFileAsUTF8(boost::filesystem::path(file.string()), encoding);
            std::ofstream(ours, std::ios::binary).write(text->data(), static_cast<std::streamsize>(text->size()));
        });
        Run reference = CommandMeasured("iconv -f " + std::string(encoding) + " -t UTF-8 " + file.string() + " > " + theirs.string());
        Report((std::string("read ") + encoding).c_str(), plugin, reference, size, Contents(ours) == Contents(theirs));
    }

    // writing: a UTF-8 text (as the host hands it over) to a file in the encoding
    for (const auto& [encoding, size] : {std::make_tuple("UTF-8", mb8), std::make_tuple("UTF-16", mb16)}) {
        const fs::path ours = root / "write-ours.txt", theirs = root / "write-reference.txt";
        fs::remove(ours);
        // the text the host hands over is the call's parameter, there before the call
        std::string text;
        Run plugin = InChild(
            [&, encoding = encoding] {
                std::vector<char> bytes;
                TextAsFileBytes(text, AppendControl::kOverwrite, encoding, bytes);
                write_to_file(boost::filesystem::path(ours.string()), bytes, std::ios::trunc);
            },
            [&] {
                std::ifstream in(utf8, std::ios::binary);
                text.resize(static_cast<size_t>(fs::file_size(utf8)));
                in.read(&text[0], static_cast<std::streamsize>(text.size()));
            });
        // iconv checks (and converts) the text as the plug-in must; cat only copies it
        Run reference = CommandMeasured("iconv -f UTF-8 -t " + std::string(encoding) + " " + utf8.string() + " > " +
                                        theirs.string());
        Report((std::string("write ") + encoding).c_str(), plugin, reference, size, Contents(ours) == Contents(theirs));
        if (std::string(encoding) == "UTF-8") {
            Run copy = CommandMeasured("cat " + utf8.string() + " > " + theirs.string());
            std::printf("%-16s cat alone %6.3f s: the plug-in takes %.2fx a plain copy\n", "", copy.seconds,
                        plugin.seconds / copy.seconds);
        }
    }
    fs::remove_all(root);
    return 0;
}
