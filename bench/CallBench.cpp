// The cost of one call through the host library: 100,000 calls each of Kestr_GetItemExistence and
// Kestr_ConvertPath with the log as start-up leaves it (the log file and the standard error
// stream, here sent to a file as a host's would be), then the same calls with the log off, and the
// ratio.
//   build/bench/call_bench [count]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Microseconds per call of `count` calls, alternating the two functions.
double MicrosecondsPerCall(kshost::Host& host, const std::vector<kshost::Value>& existence,
                           const std::vector<kshost::Value>& conversion, long count)
{
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        host.Call("Kestr_GetItemExistence", existence);
        host.Call("Kestr_ConvertPath", conversion);
    }
    return Seconds(start) * 1e6 / static_cast<double>(2 * count);
}

}  // namespace

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 100000;
    const fs::path root = fs::temp_directory_path() / ("kestrune-call-bench-" + std::to_string(ProcessId()));
    fs::create_directories(root / "home" / "Documents");
    SetHomeFolder(root / "home");
    const fs::path file = fs::canonical(root) / "item.txt";
    std::ofstream(file) << "x";

    // the standard error stream into a file, as a host started without a terminal has it
    std::fflush(stderr);
    int savedError = dup(fileno(stderr));
    FILE* errorFile = std::fopen((root / "stderr.txt").string().c_str(), "w");
    dup2(fileno(errorFile), fileno(stderr));

    kshost::Host host{kshost::HostOptions()};
    std::string why;
    if (!host.Load(&why) || host.Startup() != 79) {
        dup2(savedError, fileno(stderr));
        std::cerr << "call_bench: the plug-in did not start: " << why << std::endl;
        return 1;
    }
    const std::vector<kshost::Value> existence = {kshost::Value::Text(file.string())};
    const std::vector<kshost::Value> conversion = {kshost::Value::Text(file.string()), kshost::Value::Text("file")};
    const long rounds = 5, round = count / rounds;
    double logged = 1e9, quiet = 1e9;
    // the two settings take turns; the best round of each counts (the machine is shared)
    for (long r = 0; r < rounds; ++r) {
        host.Call("Kestr_SetupLog", {kshost::Value::Text("append")});
        logged = std::min(logged, MicrosecondsPerCall(host, existence, conversion, round));
        host.Call("Kestr_SetupLog", {kshost::Value::Text("off")});
        quiet = std::min(quiet, MicrosecondsPerCall(host, existence, conversion, round));
    }
    host.Call("Kestr_SetupLog", {kshost::Value::Text("append")});
    host.Shutdown();

    std::fflush(stderr);
    dup2(savedError, fileno(stderr));
    std::fclose(errorFile);
    std::error_code ignored;  // Windows keeps the log file open to the end
    fs::remove_all(root, ignored);
    std::cout << count << " calls each of Kestr_GetItemExistence and Kestr_ConvertPath\n"
              << "log on:  " << logged << " us per call\n"
              << "log off: " << quiet << " us per call\n"
              << "log on / log off: " << logged / quiet << "x (target <= 1.5x)\n";
    return 0;
}
