/*
 * Takes clock readings before and after a piece of work and subtracts them, and prepares what is
 * measured: a started plug-in and trees of small files. TimedCommand and TimedCall both run their
 * work through Timed and report a failure on the standard output without stopping, so a failed run
 * still returns times. StartPlugin comes before TimedCall on the same host.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <sys/resource.h>
#include <unistd.h>

#include "TestPlatform.h"

namespace {

double ProcessorSeconds(int who)
{
    struct rusage usage {};
    ::getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

Times Timed(const std::function<void()>& work)
{
    ::sync();
    // Children count only once waited for, as std::system does. Processor time is read outside the
    // wall-clock span, so reading it adds nothing to the wall time.
    double processor = ProcessorSeconds(RUSAGE_SELF) + ProcessorSeconds(RUSAGE_CHILDREN);
    auto start = std::chrono::steady_clock::now();
    work();
    Times times;
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.processor = ProcessorSeconds(RUSAGE_SELF) + ProcessorSeconds(RUSAGE_CHILDREN) - processor;
    return times;
}

double Median(const std::vector<Times>& runs, double Times::*field)
{
    std::vector<double> values;
    for (const Times& run : runs)
        values.push_back(run.*field);
    std::sort(values.begin(), values.end());
    // Needs at least one run; an even count gives the upper middle value, so four runs give the
    // third smallest.
    return values[values.size() / 2];
}

Times TimedCommand(const std::string& command)
{
    return Timed([&] {
        if (std::system(command.c_str()) != 0)
            std::cout << "failed: " << command << "\n";
    });
}

Times TimedCall(kshost::Host& host, const std::string& name, const std::vector<std::string>& args)
{
    std::vector<kshost::Value> values;
    for (const std::string& a : args)
        values.push_back(kshost::Value::Text(a));
    kshost::CallResult r;
    Times times = Timed([&] { r = host.Call(name, values); });
    // Only the beginning has to match, so more text may follow the code.
    if (r.text.rfind("000 (OK)", 0) != 0)
        std::cout << name << " answered " << r.text.substr(0, r.text.find('\r')) << "\n";
    return times;
}

bool StartPlugin(kshost::Host& host, const std::filesystem::path& home)
{
    std::filesystem::create_directories(home / "Documents");
    SetHomeFolder(home);
    std::string why;
    if (host.Load(&why) && host.Startup() == 79)
        return true;
    std::cout << "the plug-in did not start: " << why << "\n";
    return false;
}

long PeakKilobytes(int who)
{
    struct rusage usage {};
    ::getrusage(who, &usage);
    return usage.ru_maxrss;
}

void MakeSmallFiles(const std::filesystem::path& root, int files, int perFolder, size_t bytes)
{
    const std::string content(bytes, 'k');
    std::filesystem::path folder;
    for (int i = 0; i < files; ++i) {
        // Item 0 opens the first folder; with 100 per folder, item 250 lands in Folder 2.
        // perFolder must not be zero.
        if (i % perFolder == 0) {
            folder = root / ("Folder " + std::to_string(i / perFolder));
            std::filesystem::create_directories(folder);
        }
        std::ofstream(folder / ("Item " + std::to_string(i) + ".txt"), std::ios::binary) << content;
    }
}
