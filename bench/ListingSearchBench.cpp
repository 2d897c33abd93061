// Lists and searches a generated tree of 100,000 entries in 2,000 folders through the plug-in's
// functions, and runs the same work with find and sort on the same tree in the same run:
//   build/bench/listing_search_bench [folder]
// Prints each side's time (the best of five warm runs) and the ratio. The tree is made in a
// temporary folder (or in `folder`, kept when it exists already) and removed afterwards.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "KSExternalFunctions.h"
#include "BenchPlugin.h"
#include "Platform.h"
#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

const int kFolders = 2000;
const int kEntries = 100000;

// 40 folders of 49 folders each (2,000 folders), and 98,000 files spread over them: names of
// five kinds, sizes from 0 to 2,000 bytes (sparse files, written in no time).
void MakeTree(const fs::path& root)
{
    std::mt19937 random(2024);
    std::vector<fs::path> folders;
    for (int top = 0; top < 40; ++top) {
        fs::path folder = root / ("Folder " + std::to_string(top));
        folders.push_back(folder);
        for (int inner = 0; inner < 49; ++inner)
            folders.push_back(folder / ("Inner folder " + std::to_string(inner)));
    }
    for (const fs::path& folder : folders)
        fs::create_directories(folder);
    const char* const extensions[] = {".txt", ".pdf", ".jpg", ".doc", ".TXT"};
    for (int i = 0; i < kEntries - kFolders; ++i) {
        fs::path file = folders[static_cast<size_t>(i) % folders.size()] /
                        ("item " + std::to_string(random() % 1000000) + "-" + std::to_string(i) + extensions[i % 5]);
        std::ofstream(file).close();
        fs::resize_file(file, random() % 2001);
    }
}

// KESTRUNE_BENCH_RUNS=1 for a single run, KESTRUNE_BENCH_ONLY=N for the Nth measure alone (to
// profile one call under a tracer).
double Seconds(const std::function<void()>& work)
{
    static int measure = 0;
    const char* only = std::getenv("KESTRUNE_BENCH_ONLY");
    if (only && std::atoi(only) != measure++)
        return -1;
    const char* runs = std::getenv("KESTRUNE_BENCH_RUNS");
    if (runs && std::atoi(runs) == 1) {
        auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double best = 1e9;
    work();  // warm the caches
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Calls one of the plug-in's functions with texts; answers the number of result lines.
size_t CallFunction(decltype(&Kestr_GetFolderItems) function, const std::vector<std::string>& texts)
{
    std::vector<kshost::Value> values;
    for (const std::string& text : texts)
        values.push_back(kshost::Value::Text(text));
    fmx::DataVectUniquePtr parameters = kshost::MakeParameters(values);
    fmx::ExprEnvUniquePtr environment;
    fmx::DataUniquePtr result;
    function(0, *environment, *parameters, *result);
    kshost::CallResult read;
    kshost::ReadResult(*result, read);
    size_t lines = std::count(read.text.begin(), read.text.end(), '\r');
    return read.text.empty() || read.text.back() == '\r' ? lines : lines + 1;
}

size_t CountLines(const fs::path& file)
{
    std::ifstream in(file);
    return static_cast<size_t>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

void Report(const char* what, double ours, double theirs, size_t ourCount, size_t theirCount)
{
    if (ours < 0)
        return;
    std::printf("%-58s %8.3f s %8.3f s %6.2fx   %zu / %zu items\n", what, ours, theirs, ours / theirs, ourCount,
                theirCount);
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path base = fs::temp_directory_path() / ("kestrune-listing-bench-" + std::to_string(ProcessId()));
    const bool given = argc > 1;
    const fs::path tree = given ? fs::path(argv[1]) : base / "tree";
    if (!fs::exists(tree)) {
        std::cout << "making " << kEntries << " entries in " << kFolders << " folders in " << tree << "\n";
        MakeTree(tree);
    }
    StartPlugin(base / "home");
    const std::string folder = fs::canonical(tree).string();
    const fs::path output = base / "find.txt";
    auto shell = [](const std::string& command) {
        if (std::system(command.c_str()) != 0)
            std::cerr << "failed: " << command << "\n";
    };

    std::printf("%-58s %10s %10s %7s\n", "", "plug-in", "find", "ratio");
    size_t ours = 0;
    const std::string findAll = "find '" + folder + "' -printf '%p\\n' | LC_ALL=C sort";
    shell(findAll + " > '" + output.string() + "'");
    const size_t all = CountLines(output);
    double reference = Seconds([&] { shell(findAll + " > /dev/null"); });
    double listed = Seconds([&] {
        ours = CallFunction(Kestr_GetFolderItems, {folder, "", "hidden,aliases", "name", "ascending"});
    });
    Report("sorted listing, every item (\"hidden,aliases\", name)", listed, reference, ours, all);
    listed = Seconds([&] { ours = CallFunction(Kestr_GetFolderItems, {folder, "", "", "name", "ascending"}); });
    Report("sorted listing, hidden and aliases filtered (name)", listed, reference, ours, all);
    listed = Seconds([&] {
        ours = CallFunction(Kestr_GetFolderItems, {folder, "", "hidden,aliases", "size", "descending"});
    });
    Report("sorted listing, every item (\"hidden,aliases\", size)", listed, reference, ours, all);

    const std::string findTexts = "find '" + folder + "' -iname '*.txt' -size +1000c";
    shell(findTexts + " > '" + output.string() + "'");
    const size_t texts = CountLines(output);
    reference = Seconds([&] { shell(findTexts + " > /dev/null"); });
    double searched = Seconds([&] { ours = CallFunction(Kestr_GetFindResult, {"name = *.txt and size > 1000", folder}); });
    Report("search name = *.txt and size > 1000", searched, reference, ours, texts);

    StopPlugin();
    std::error_code ignored;
    if (!given)
        fs::remove_all(base, ignored);
    else
        fs::remove_all(base, ignored);
    return 0;
}
