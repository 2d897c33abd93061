/*
 * Builds the trees the benchmarks walk and counts the lines shell commands print. The wide tree is
 * planned as a list of folder paths, created, then filled with files; the chain grows downwards
 * through open folder descriptors.
 */
#include "ListingBenchSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

void MakeListingTree(const fs::path& root, int entries)
{
    // Folders count as entries: 100,000 give 2,000 folders, in 40 groups of 50, and 98,000 files.
    const int folderCount = std::max(1, entries / 50);
    // The fixed seed repeats names and sizes for the same count.
    std::mt19937 random(2024);
    std::vector<fs::path> folders;
    for (int top = 0; static_cast<int>(folders.size()) < folderCount; ++top) {
        fs::path folder = root / ("Folder " + std::to_string(top));
        folders.push_back(folder);
        for (int inner = 0; inner < 49 && static_cast<int>(folders.size()) < folderCount; ++inner)
            folders.push_back(folder / ("Inner folder " + std::to_string(inner)));
    }
    for (const fs::path& folder : folders)
        fs::create_directories(folder);
    const char* const extensions[] = {".txt", ".pdf", ".jpg", ".doc", ".TXT"};
    for (int i = 0; i < entries - folderCount; ++i) {
        // The index keeps names unique when random numbers repeat.
        fs::path file = folders[static_cast<size_t>(i) % folders.size()] /
                        ("item " + std::to_string(random() % 1000000) + "-" + std::to_string(i) + extensions[i % 5]);
        std::ofstream(file).close();
        fs::resize_file(file, random() % 2001);
    }
}

void MakeChain(const fs::path& root, int levels)
{
    fs::create_directories(root);
    int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < levels && folder >= 0; ++level) {
        ::mkdirat(folder, "d", 0755);
        // Opening relative to the parent keeps deep chains clear of the path length limit; a
        // failure leaves -1, which ends the loop.
        const int inner = ::openat(folder, "d", O_RDONLY | O_DIRECTORY);
        ::close(folder);
        folder = inner;
        const int file = ::openat(folder, "f", O_WRONLY | O_CREAT, 0644);
        if (file >= 0) {
            (void)!::write(file, "x", 1);
            ::close(file);
        }
    }
    if (folder >= 0)
        ::close(folder);
}

size_t CountLines(const std::string& command)
{
    // wc counts newlines, so a file name containing one adds a line.
    std::string counted = command + " | wc -l";
    FILE* pipe = ::popen(counted.c_str(), "r");
    if (!pipe)
        return 0;
    size_t lines = 0;
    if (std::fscanf(pipe, "%zu", &lines) != 1)
        lines = 0;
    ::pclose(pipe);
    return lines;
}
