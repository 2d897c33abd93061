// Makes thumbnails (32 pixels, the function's default) of generated 12-megapixel JPEGs with
// Kestr_CreateThumbnail through the host library in this process, and with `vipsthumbnail` of the
// same files, in the same run, and prints both times and their ratio. The Windows build (run under
// wine) has no `vipsthumbnail` beside it and prints the plug-in's time alone.
//   build/bench/thumbnail_bench [pictures] [folder]   (default 200, in the system's temporary folder)
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "TestImages.h"
#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

const int kWidth = 4000, kHeight = 3000;
const int kDistinct = 10;  // pictures drawn; the others are copies of them

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

template <class Work>
double Timed(Work&& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return Seconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const fs::path base = (argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path()) /
                          ("kestrune-thumbnail-bench-" + std::to_string(ProcessId()));
    fs::remove_all(base);
    const fs::path pictures = base / "pictures", byVips = base / "by-vips", temporary = base / "tmp";
    fs::create_directories(pictures);
    fs::create_directories(byVips);
    fs::create_directories(temporary);
    std::cout << "making " << count << " pictures of " << kWidth << "x" << kHeight << " ..." << std::flush;
    std::vector<fs::path> files;
    for (int i = 0; i < count; ++i) {
        fs::path file = pictures / ("photo-" + std::to_string(i) + ".jpg");
        if (i < kDistinct)
            WriteTestPicture(file, kWidth, kHeight);
        else
            fs::copy_file(files[i % kDistinct], file);
        files.push_back(file);
    }
    std::cout << " done\n";

    fs::create_directories(base / "home" / "Documents");
    SetHomeFolder(base / "home");
    // where the thumbnails are written
    SetEnvironment("TMPDIR", temporary.string());
    SetEnvironment("TMP", temporary.string());
    SetEnvironment("TEMP", temporary.string());
    kshost::Host host{kshost::HostOptions()};
    std::string why;
    if (!host.Load(&why) || host.Startup() != 79) {
        std::cerr << "the plug-in did not start: " << why << "\n";
        return 1;
    }
    host.Call("Kestr_SetupLog", {kshost::Value::Text("off")});

    double vips = 0;
#if !defined(_WIN32)
    std::string command = "vipsthumbnail -s 32x32! -o " + QuotedArgument((byVips / "%s.jpg[Q=80]").string());
    for (const fs::path& file : files)
        command += " " + QuotedArgument(file.string());
    vips = Timed([&] {
        if (std::system(command.c_str()) != 0)
            std::cerr << "vipsthumbnail failed\n";
    });
#endif
    int failed = 0;
    double plugin = Timed([&] {
        for (const fs::path& file : files) {
            kshost::CallResult r = host.Call("Kestr_CreateThumbnail", {kshost::Value::Text(file.string())});
            failed += r.nativeType == 0;
        }
    });
    host.Shutdown();
    std::error_code ignored;
    fs::remove_all(base, ignored);  // the Windows build's log stays open until the process ends
    if (failed)
        std::cerr << failed << " thumbnails failed\n";
    if (vips == 0) {
        std::cout << count << " thumbnails: Kestr_CreateThumbnail " << plugin << " s\n";
        return failed ? 1 : 0;
    }
    std::cout << count << " thumbnails: vipsthumbnail " << vips << " s, Kestr_CreateThumbnail " << plugin << " s\n"
              << "ratio Kestr_CreateThumbnail / vipsthumbnail: " << plugin / vips << " (target <= 1.5)\n";
    return failed ? 1 : 0;
}
