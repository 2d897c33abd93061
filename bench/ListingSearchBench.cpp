// Lists and searches generated trees through the plug-in's functions, and runs the system's tools
// on the same tree in the same run:
//   build/bench/listing_search_bench [--entries 10k,100k,1m] [folder]
// For each tree size (100,000 entries unless told) it prints every listing mode and the search,
// each with its time (the best of five warm runs), the ratio to `find DIR | sort` (the reference
// for names and entry types) and to the stat reference `find DIR -printf '%s %T@ %p\n' | sort`
// (every entry stat'ed, as sizes, dates and flags need), the cost per entry and the peak memory
// the call added, against the size of its answer. Trees go to /dev/shm where it exists (the
// disk's own cost would hide ours), under `folder` when given (kept), else removed afterwards.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "KSFunctionDeclarations.h"
#include "BenchPlugin.h"
#include "ListingBenchSupport.h"
#include "Platform.h"
#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

// The best of five warm runs; KESTRUNE_BENCH_RUNS=N for N runs (1: a single cold one).
double Seconds(const std::function<void()>& work)
{
    const char* runs = std::getenv("KESTRUNE_BENCH_RUNS");
    const int count = runs ? std::max(1, std::atoi(runs)) : 5;
    if (count > 1)
        work();  // warm the caches
    double best = 1e9;
    for (int run = 0; run < count; ++run) {
        auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// Clears the peak of the process's resident memory, so that the next reading is that of what
// follows.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One call of a plug-in function with texts: what it answered and what it added at its peak.
struct Answer {
    size_t lines = 0;
    size_t bytes = 0;    // the answer's UTF-16 text
    double peakMB = 0;   // resident memory at the peak of the call, above that before it
};

Answer CallFunction(decltype(&Kestr_GetFolderItems) function, const std::vector<std::string>& texts,
                    bool measureMemory = false)
{
    std::vector<kshost::Value> values;
    for (const std::string& text : texts)
        values.push_back(kshost::Value::Text(text));
    fmx::DataVectUniquePtr parameters = kshost::MakeParameters(values);
    fmx::ExprEnvUniquePtr environment;
    Answer answer;
    long before = 0;
    if (measureMemory) {
        ResetPeak();
        before = StatusKilobytes("VmRSS:");
    }
    {
        fmx::DataUniquePtr result;
        function(0, *environment, *parameters, *result);
        if (measureMemory)
            answer.peakMB = static_cast<double>(StatusKilobytes("VmHWM:") - before) / 1024;
        if (result->GetNativeType() == fmx::Data::kDTInvalid)
            return answer;
        const fmx::Text& text = result->GetAsText();
        std::u16string units(text.GetSize(), u'\0');
        if (!units.empty())
            text.GetUnicode(reinterpret_cast<fmx::uint16*>(&units[0]), 0, text.GetSize());
        answer.bytes = units.size() * 2;
        answer.lines = static_cast<size_t>(std::count(units.begin(), units.end(), u'\r'));
        if (!units.empty() && units.back() != u'\r')
            ++answer.lines;
    }
    return answer;
}

void Shell(const std::string& command)
{
    if (std::system((command + " > /dev/null").c_str()) != 0)
        std::cerr << "failed: " << command << "\n";
}

struct References {
    double names = 0;  // find | sort
    double stats = 0;  // the stat reference
};

void Row(const std::string& what, double ours, const Answer& answer, size_t expected, int entries,
         const References& references, double own = 0, const char* ownName = nullptr)
{
    std::printf("%-52s %8.3f s %6.2fx %6.2fx %7.2f us", what.c_str(), ours, ours / references.names,
                ours / references.stats, ours * 1e6 / entries);
    if (answer.bytes)
        std::printf(" %8.1f MB %5.2fx", answer.peakMB, answer.peakMB * 1024 * 1024 / static_cast<double>(answer.bytes));
    else
        std::printf(" %8.1f MB %6s", answer.peakMB, "-");
    std::printf("  %zu / %zu", answer.lines, expected);
    if (ownName)
        std::printf("  %.2fx %s (%.3f s)", ours / own, ownName, own);
    std::printf("\n");
}

void RunTree(const fs::path& tree, int entries)
{
    const std::string folder = fs::canonical(tree).string();
    const std::string quoted = "'" + folder + "'";
    References references;
    const std::string names = "find " + quoted + " | LC_ALL=C sort";
    const std::string stats = "find " + quoted + " -printf '%s %T@ %p\\n' | LC_ALL=C sort";
    const size_t all = CountLines(names) - 1;  // find names the folder itself too
    references.names = Seconds([&] { Shell(names); });
    references.stats = Seconds([&] { Shell(stats); });
    std::printf("\n%d entries in %s\n", entries, folder.c_str());
    std::printf("%-52s %10s %7s %7s %10s %11s %6s  %s\n", "", "plug-in", "/names", "/stats", "per entry",
                "peak memory", "/answ", "items");
    std::printf("%-52s %8.3f s   (find | sort)\n", "reference: names", references.names);
    std::printf("%-52s %8.3f s   (find -printf '%%s %%T@ %%p' | sort)\n", "reference: stats", references.stats);

    const struct {
        const char* what;
        std::vector<std::string> args;
    } listings[] = {
        {"every item, sorted by name", {folder, "", "hidden,aliases", "name", "ascending"}},
        {"every item, unsorted", {folder, "", "hidden,aliases", "", ""}},
        {"every item, sorted by size", {folder, "", "hidden,aliases", "size", "descending"}},
        {"every item, sorted by date", {folder, "", "hidden,aliases", "date", "ascending"}},
        {"every item, sorted by extension", {folder, "", "hidden,aliases", "extension", "ascending"}},
        {"every item, folders first", {folder, "", "hidden,aliases", "", "ascending"}},
        {"default filters (hidden, aliases left out), by name", {folder, "", "", "name", "ascending"}},
        {"default filters, unsorted", {folder, "", "", "", ""}},
    };
    // KESTRUNE_BENCH_ONLY=TEXT runs only the rows whose names hold TEXT (to profile one of them)
    const char* only = std::getenv("KESTRUNE_BENCH_ONLY");
    auto skipped = [only](const std::string& what) { return only && what.find(only) == std::string::npos; };
    for (const auto& listing : listings) {
        if (skipped(listing.what))
            continue;
        Answer answer;
        const double ours = Seconds([&] { answer = CallFunction(Kestr_GetFolderItems, listing.args); });
        answer.peakMB = CallFunction(Kestr_GetFolderItems, listing.args, true).peakMB;
        Row(std::string("Kestr_GetFolderItems ") + listing.what, ours, answer, all, entries, references);
    }

    const std::string criteria = "name = *.txt and size > 1000";
    if (skipped(criteria))
        return;
    const std::string findTexts = "find " + quoted + " -iname '*.txt' -size +1000c";
    const size_t texts = CountLines(findTexts);
    const double own = Seconds([&] { Shell(findTexts); });
    Answer answer;
    const double ours = Seconds([&] { answer = CallFunction(Kestr_GetFindResult, {criteria, folder}); });
    answer.peakMB = CallFunction(Kestr_GetFindResult, {criteria, folder}, true).peakMB;
    Row("Kestr_GetFindResult " + criteria, ours, answer, texts, entries, references, own, "find -iname -size");
}

int ParseCount(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    double number = std::atof(lower.c_str());
    if (lower.find('m') != std::string::npos)
        number *= 1000000;
    else if (lower.find('k') != std::string::npos)
        number *= 1000;
    return static_cast<int>(number);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    fs::path given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--entries" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            for (std::string piece; std::getline(list, piece, ',');)
                counts.push_back(ParseCount(piece));
        } else {
            given = arg;
        }
    }
    if (counts.empty())
        counts.push_back(100000);
    const fs::path temporary = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path base = temporary / ("kestrune-listing-bench-" + std::to_string(ProcessId()));
    StartPlugin(base / "home");
    std::printf("ratios: /names to find | sort, /stats to the stat reference; peak memory the call added, "
                "/answ to its UTF-16 answer\n");
    for (int entries : counts) {
        const fs::path tree = (given.empty() ? base : given) / ("tree-" + std::to_string(entries));
        if (!fs::exists(tree)) {
            std::cout << "making " << entries << " entries in " << tree << std::endl;
            MakeListingTree(tree, entries);
        }
        RunTree(tree, entries);
    }
    StopPlugin();
    std::error_code ignored;
    fs::remove_all(base, ignored);
    return 0;
}
