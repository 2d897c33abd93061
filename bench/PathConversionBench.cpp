// Converts 100,000 native paths of existing files and folders to host path texts and back, and
// prints how many paths a second each direction manages. Beside it, in the same run, the floor of
// the work a host path text needs on its way to a native path (a status of its first component,
// the resolution of its links and a status of the result), with the ratio.
//   build/bench/path_conversion_bench [count]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#endif

#include "BenchPlugin.h"
#include "Platform.h"
#include "TestPlatform.h"
#include "KSPathConversion.h"

namespace fs = std::filesystem;

namespace {

// 100 folders of 10 files each, and the folders themselves.
std::vector<std::wstring> MakeTree(const fs::path& root)
{
    std::vector<std::wstring> paths;
    for (int folder = 0; folder < 100; ++folder) {
        fs::path dir = root / ("Folder " + std::to_string(folder));
        fs::create_directories(dir);
        paths.push_back(utf8_to_wstring(dir.string()));
        for (int file = 0; file < 10; ++file) {
            fs::path item = dir / ("Item " + std::to_string(file) + ".txt");
            std::ofstream(item) << "x";
            paths.push_back(utf8_to_wstring(item.string()));
        }
    }
    return paths;
}

#ifndef _WIN32
// What converting one text must do at least: the first component's status, realpath, the
// result's status.
long FloorLoop(const std::vector<std::string>& paths, long count)
{
    long found = 0;
    char resolved[PATH_MAX];
    for (long i = 0; i < count; ++i) {
        const std::string& path = paths[static_cast<size_t>(i) % paths.size()];
        struct stat status;
        found += stat(path.substr(0, path.find('/', 1)).c_str(), &status) == 0;
        if (realpath(path.c_str(), resolved))
            found += stat(resolved, &status) == 0 && S_ISREG(status.st_mode);
    }
    return found;
}
#endif

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 100000;
    const fs::path root = fs::temp_directory_path() / ("kestrune-bench-" + std::to_string(ProcessId()));
    StartPlugin(root / "home");
    const std::vector<std::wstring> paths = MakeTree(fs::canonical(fs::temp_directory_path()) / root.filename() / "tree");

    std::vector<std::wstring> texts(static_cast<size_t>(count));
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i)
        GetFilePathAsFileRefFromPathOrRef(texts[static_cast<size_t>(i)], paths[static_cast<size_t>(i) % paths.size()]);
    double toText = Seconds(start);

    // The conversion and its floor take turns, five rounds each; the best round of each counts
    // (the machine is shared).
    long mismatches = 0;
    double toNative = 1e9, floor = 0;
#ifndef _WIN32
    std::vector<std::string> narrow;
    for (const std::wstring& path : paths)
        narrow.push_back(wstring_to_utf8(path));
    floor = 1e9;
#endif
    const long round = count / 5;
    for (int r = 0; r < 5; ++r) {
        start = std::chrono::steady_clock::now();
        for (long i = 0; i < round; ++i) {
            std::wstring native;
            GetTextAsFilePathFromPathOrRef(native, texts[static_cast<size_t>(i)], 0);
            if (native != paths[static_cast<size_t>(i) % paths.size()])
                ++mismatches;
        }
        toNative = std::min(toNative, Seconds(start) * 5);
#ifndef _WIN32
        start = std::chrono::steady_clock::now();
        volatile long found = FloorLoop(narrow, round);
        (void)found;
        floor = std::min(floor, Seconds(start) * 5);
#endif
    }

    StopPlugin();
    std::error_code ignored;  // Windows keeps the log file open to the end
    fs::remove_all(root, ignored);
    std::cout << count << " paths\n"
              << "native to host path text: " << static_cast<long>(count / toText) << " paths/s\n"
              << "host path text to native: " << static_cast<long>(count / toNative) << " paths/s\n"
              << "round trip:               " << static_cast<long>(count / (toText + toNative)) << " paths/s\n"
              << "mismatches: " << mismatches << "\n";
    if (floor > 0)
        std::cout << "floor (stat, realpath, stat): " << static_cast<long>(count / floor) << " paths/s\n"
                  << "host path text to native / floor: " << toNative / floor << "x (target <= 1.3x)\n";
    return mismatches == 0 ? 0 : 1;
}
