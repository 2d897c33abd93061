// Reading a 100 MB text file through the host library (Kestr_GetTextFile as the host calls it,
// the result read back as the host shows it) beside the plug-in's own work on the same file in
// the same run (ReadFileAsUTF8), and what the host's text handling adds.
//   build/bench/host_text_bench [megabytes]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <boost/filesystem/path.hpp>
#include <utf8cpp/utf8.h>

#include "KSTextFile.h"
#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;
    const fs::path root = fs::temp_directory_path() / ("kestrune-host-text-bench-" + std::to_string(ProcessId()));
    fs::create_directories(root / "home" / "Documents");
    SetHomeFolder(root / "home");
    const fs::path file = fs::canonical(root) / "text.txt";
    {
        std::ofstream out(file, std::ios::binary);
        const std::string line = "Kestrune \xC3\xA9t\xC3\xA9 \xE2\x82\xAC 42 text file line, plain and accented\n";
        for (long written = 0; written < megabytes * 1000000; written += static_cast<long>(line.size()))
            out << line;
    }

    kshost::Host host{kshost::HostOptions()};
    std::string why;
    if (!host.Load(&why) || host.Startup() != 79) {
        std::fprintf(stderr, "host_text_bench: the plug-in did not start: %s\n", why.c_str());
        return 1;
    }
    host.Call("Kestr_SetupLog", {kshost::Value::Text("off")});

    // the plug-in's own work in the call: reading the file, and checking the result is UTF-8
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<std::string> own = ReadFileAsUTF8(boost::filesystem::path(file.string()), "UTF-8");
    volatile bool valid = utf8::find_invalid(own->begin(), own->end()) == own->end();
    (void)valid;
    double plugin = Seconds(start);

    start = std::chrono::steady_clock::now();
    kshost::CallResult r = host.Call("Kestr_GetTextFile", {kshost::Value::Text(file.string()), kshost::Value::Text("UTF-8")});
    double call = Seconds(start);
    bool same = r.text == *own;
    own.reset();
    r = kshost::CallResult();
    host.Shutdown();
    std::error_code ignored;
    fs::remove_all(root, ignored);

    std::printf("%ld MB read through the host library: %.3f s; the plug-in's own reading: %.3f s\n", megabytes, call,
                plugin);
    std::printf("the host's text handling adds %.0f%% to the plug-in's own time (target <= 20%%) | %s\n",
                100 * (call - plugin) / plugin, same ? "same text" : "DIFFERENT TEXT");
    return 0;
}
