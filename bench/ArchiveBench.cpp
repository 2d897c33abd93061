// Zips and unzips a generated tree of about 500 MB (compressible text and incompressible data,
// half of each, files from 4 KB to 4 MB) with Kestr_Zip and Kestr_Unzip through the host library in
// this process, and with Info-ZIP `zip -r -6` and `unzip`, in the same run; prints the times and
// their ratios. Both zip at deflate level 6 ("normalCompression"); both unzip the same archive (the
// one Info-ZIP made). Each round alternates which tool goes first; the medians are compared.
//   build/bench/archive_bench [rounds] [folder]     (default 3 rounds, in the system's temporary folder)
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path base = (argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path()) /
                          ("kestrune-archive-bench-" + std::to_string(ProcessId()));
    fs::remove_all(base);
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
