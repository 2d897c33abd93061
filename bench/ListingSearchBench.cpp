// Lists and searches generated trees through the plug-in's functions, and runs the system's tools
// on the same tree in the same run:
//   build/bench/listing_search_bench [--entries 10k,100k,1m] [--runs N] [folder]
// For each tree size (100,000 entries unless told) it prints every listing mode and the search.
// Each row runs N times (5 unless told, KESTRUNE_BENCH_RUNS too), each run timing the references
// and then the plug-in's call (until its answer lies in the host's value), interleaved; it prints the median time with the fastest and the
// slowest run, the median of the runs' ratios to `find DIR | sort` (the reference for names and
// entry types) and to the stat reference `find DIR -printf '%s %T@ %p\n' | sort` (every entry
// stat'ed, as sizes, dates and flags need), the same ratio of processor times (user and system, the
// reference's processes together: what a loaded machine disturbs less), the cost per entry, and the
// peak memory the call added in a process of its own (started plug-in, one call), against the size
// of its answer.
// Then chains of 500, 1,000 and 2,000 folders, each holding a file: every item by name against
// `find DIR | sort` and the size search against `find DIR -size`, each row the same interleaved
// runs, with the cost per level; and the walks alone, keeping nothing (the answer grows with the
// square of the depth, the walk's cost per level stays the same when each folder is reached from
// its parent).
// Trees go to /dev/shm where it exists (the disk's own cost would hide ours), under `folder` when
// given (kept), else removed afterwards.
#include <sys/resource.h>
#include <unistd.h>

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
#include <utility>
#include <vector>

#include "KSFunctionDeclarations.h"
#include "BenchPlugin.h"
#include "ListingBenchSupport.h"
#include "Platform.h"
#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

int Runs()
{
    const char* runs = std::getenv("KESTRUNE_BENCH_RUNS");
    return runs ? std::max(1, std::atoi(runs)) : 5;
}

double Seconds(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time (user and system) of this process and of its children that ended.
double ProcessorSeconds()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage usage {};
        ::getrusage(who, &usage);
        total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// The wall-clock and processor time of a piece of work.
std::pair<double, double> Timed(const std::function<void()>& work)
{
    const double processor = ProcessorSeconds();
    const double wall = Seconds(work);
    return {wall, ProcessorSeconds() - processor};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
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

// One call of a plug-in function with texts: what it answered, what it added at its peak, and its
// wall-clock and processor time until its answer lay in the host's value.
struct Answer {
    size_t lines = 0;
    size_t bytes = 0;   // the answer's UTF-16 text
    double peakMB = 0;  // resident memory at the peak of the call, above that before it
    double seconds = 0;
    double processorSeconds = 0;
};

using Function = decltype(&Kestr_GetFolderItems);

Answer CallFunction(Function function, const std::vector<std::string>& texts, bool measureMemory = false)
{
    std::vector<kshost::Value> values;
    for (const std::string& text : texts)
        values.push_back(kshost::Value::Text(text));
    fmx::DataVectUniquePtr parameters = kshost::MakeParameters(values);
    fmx::ExprEnvUniquePtr environment;
    Answer answer;
    long before = 0;
    if (measureMemory) {
        // the peak so far becomes what is resident now
        std::ofstream("/proc/self/clear_refs") << "5";
        before = StatusKilobytes("VmRSS:");
    }
    fmx::DataUniquePtr result;
    const double processor = ProcessorSeconds();
    answer.seconds = Seconds([&] { function(0, *environment, *parameters, *result); });
    answer.processorSeconds = ProcessorSeconds() - processor;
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
    return answer;
}

void Shell(const std::string& command)
{
    if (std::system((command + " > /dev/null 2>&1").c_str()) != 0)
        std::cerr << "failed: " << command << "\n";
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// One row's runs: the plug-in's times and, for each reference, its times in the same runs; wall
// clock and processor time (which a loaded machine disturbs less).
struct Row {
    std::vector<double> ours, oursProcessor;
    std::vector<std::vector<double>> references, referencesProcessor;

    // The median of the runs' ratios to reference `which`.
    double Ratio(size_t which) const { return MedianRatio(ours, references[which]); }
    double ProcessorRatio(size_t which) const { return MedianRatio(oursProcessor, referencesProcessor[which]); }

    static double MedianRatio(const std::vector<double>& ours, const std::vector<double>& theirs)
    {
        std::vector<double> ratios;
        for (size_t run = 0; run < ours.size(); ++run)
            ratios.push_back(ours[run] / theirs[run]);
        return Median(ratios);
    }
};

// Runs the references and then `ours` (timed as the call it answers), `runs` times, after one warm
// run of each.
Row Interleaved(const std::vector<std::string>& references, const std::function<Answer()>& ours)
{
    Row row;
    row.references.resize(references.size());
    row.referencesProcessor.resize(references.size());
    for (const std::string& reference : references)
        Shell(reference);
    ours();
    for (int run = 0; run < Runs(); ++run) {
        for (size_t which = 0; which < references.size(); ++which) {
            const auto [wall, processor] = Timed([&] { Shell(references[which]); });
            row.references[which].push_back(wall);
            row.referencesProcessor[which].push_back(processor);
        }
        const Answer answer = ours();
        row.ours.push_back(answer.seconds);
        row.oursProcessor.push_back(answer.processorSeconds);
    }
    return row;
}

// The peak memory of one call in a process of its own: this program started again with --peak.
double PeakInOwnProcess(const std::string& kind, size_t index, const std::string& tree)
{
    const std::string command = Quoted(fs::read_symlink("/proc/self/exe").string()) + " --peak " + kind + " " +
                                std::to_string(index) + " " + Quoted(tree) + " 2> /dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    double peak = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe))
        std::sscanf(line, "peak: %lf", &peak);
    ::pclose(pipe);
    return peak;
}

struct Listing {
    const char* what;
    std::vector<std::string> args;  // after the folder
};

const Listing kListings[] = {
    {"every item, sorted by name", {"", "hidden,aliases", "name", "ascending"}},
    {"every item, unsorted", {"", "hidden,aliases", "", ""}},
    {"every item, sorted by size", {"", "hidden,aliases", "size", "descending"}},
    {"every item, sorted by date", {"", "hidden,aliases", "date", "ascending"}},
    {"every item, sorted by extension", {"", "hidden,aliases", "extension", "ascending"}},
    {"every item, folders first", {"", "hidden,aliases", "", "ascending"}},
    {"default filters (hidden, aliases left out), by name", {"", "", "name", "ascending"}},
    {"default filters, by date", {"", "", "date", "ascending"}},
    {"default filters, unsorted", {"", "", "", ""}},
};
const char* const kCriteria = "name = *.txt and size > 1000";

std::vector<std::string> ListingArgs(const Listing& listing, const std::string& folder)
{
    std::vector<std::string> args = {folder};
    args.insert(args.end(), listing.args.begin(), listing.args.end());
    return args;
}

void PrintHeader()
{
    std::printf("%-62s %8s %17s %7s %7s %9s %9s %10s %6s  %s\n", "", "median", "(fastest-slowest)", "/names", "/stats",
                "cpu/stats", "per entry", "peak mem", "/answ", "items");
}

void PrintRow(const std::string& what, const Row& row, const Answer& answer, size_t expected, int entries)
{
    const auto [fastest, slowest] = std::minmax_element(row.ours.begin(), row.ours.end());
    const double median = Median(row.ours);
    std::printf("%-62s %6.3f s (%6.3f-%6.3f) %6.2fx %6.2fx %8.2fx %7.2f us", what.c_str(), median, *fastest, *slowest,
                row.Ratio(0), row.Ratio(1), row.ProcessorRatio(1), median * 1e6 / entries);
    if (answer.bytes)
        std::printf(" %7.1f MB %5.2fx", answer.peakMB, answer.peakMB * 1024 * 1024 / static_cast<double>(answer.bytes));
    else
        std::printf(" %7.1f MB %6s", answer.peakMB, "-");
    std::printf("  %zu / %zu\n", answer.lines, expected);
}

void RunTree(const fs::path& tree, int entries)
{
    const std::string folder = fs::canonical(tree).string();
    const std::string names = "find " + Quoted(folder) + " | LC_ALL=C sort";
    const std::string stats = "find " + Quoted(folder) + " -printf '%s %T@ %p\\n' | LC_ALL=C sort";
    const size_t all = CountLines(names) - 1;  // find names the folder itself too
    std::printf("\n%d entries in %s, %d runs each\n", entries, folder.c_str(), Runs());
    PrintHeader();
    // KESTRUNE_BENCH_ONLY=TEXT runs only the rows whose names hold TEXT (to profile one of them)
    const char* only = std::getenv("KESTRUNE_BENCH_ONLY");
    auto skipped = [only](const std::string& what) { return only && what.find(only) == std::string::npos; };
    for (size_t index = 0; index < sizeof(kListings) / sizeof(kListings[0]); ++index) {
        const Listing& listing = kListings[index];
        if (skipped(listing.what))
            continue;
        Answer answer;
        const std::vector<std::string> args = ListingArgs(listing, folder);
        const Row row = Interleaved({names, stats}, [&] { return answer = CallFunction(Kestr_GetFolderItems, args); });
        answer.peakMB = PeakInOwnProcess("listing", index, folder);
        PrintRow(std::string("Kestr_GetFolderItems ") + listing.what, row, answer, all, entries);
    }
    if (skipped(kCriteria))
        return;
    const std::string findTexts = "find " + Quoted(folder) + " -iname '*.txt' -size +1000c";
    const size_t texts = CountLines(findTexts);
    Answer answer;
    const Row row =
        Interleaved({names, stats, findTexts}, [&] { return answer = CallFunction(Kestr_GetFindResult, {kCriteria, folder}); });
    answer.peakMB = PeakInOwnProcess("search", 0, folder);
    PrintRow(std::string("Kestr_GetFindResult ") + kCriteria, row, answer, texts, entries);
    std::printf("%-62s %6.3f s %28.2fx the search's own reference (processor time %.2fx)\n",
                "  find -iname '*.txt' -size +1000c", Median(row.references[2]), row.Ratio(2), row.ProcessorRatio(2));
}

// A chain's row: the median time with the fastest and the slowest run, the medians of the runs'
// ratios to the reference (wall-clock and processor time), the cost per level and the items.
void PrintChainRow(const std::string& what, const Row& row, const Answer& answer, size_t expected, int levels)
{
    const auto [fastest, slowest] = std::minmax_element(row.ours.begin(), row.ours.end());
    const double median = Median(row.ours);
    std::printf("%-54s %6.3f s (%6.3f-%6.3f) %6.2fx %8.2fx %8.1f us  %zu / %zu\n", what.c_str(), median, *fastest,
                *slowest, row.Ratio(0), row.ProcessorRatio(0), median * 1e6 / levels, answer.lines, expected);
}

// Chains of folders, each holding a file: every item by name against `find | sort`, the size
// search (each folder measured once) against `find -size`.
void RunChains(const fs::path& trees)
{
    std::printf("\nchains of folders, each holding a file, %d runs each; /ref: median of the runs' ratios to "
                "the reference (cpu: of processor times)\n", Runs());
    std::printf("%-54s %8s %17s %7s %9s %11s  %s\n", "", "median", "(fastest-slowest)", "/ref", "cpu/ref",
                "per level", "items");
    for (int levels : kChainLevels) {
        const fs::path chain = trees / ("chain-" + std::to_string(levels));
        if (!fs::exists(chain))
            MakeChain(chain, levels);
        const std::string folder = fs::canonical(chain).string();
        const std::string names = "find " + Quoted(folder) + " | LC_ALL=C sort";
        const std::string sizes = "find " + Quoted(folder) + " -mindepth 1 -size +0c";
        const size_t all = CountLines(names) - 1;  // find names the folder itself too
        const size_t sized = CountLines(sizes);
        const std::string depth = std::to_string(levels) + " levels: ";
        Answer listed, found;
        const Row listing = Interleaved({names}, [&] {
            return listed = CallFunction(Kestr_GetFolderItems, {folder, "", "hidden,aliases", "name", "ascending"});
        });
        PrintChainRow(depth + "Kestr_GetFolderItems by name / find | sort", listing, listed, all, levels);
        const Row search = Interleaved({sizes}, [&] { return found = CallFunction(Kestr_GetFindResult, {"size > 0", folder}); });
        PrintChainRow(depth + "Kestr_GetFindResult size > 0 / find -size +0c", search, found, sized, levels);
        // the walks alone: nothing kept, no answer to build (which grows with the square of the depth)
        const std::string none = "find " + Quoted(folder) + " -false";
        const std::string huge = "find " + Quoted(folder) + " -size +1000000000c";
        const Row walk = Interleaved({none}, [&] {
            return listed = CallFunction(Kestr_GetFolderItems, {folder, "", "nofiles,nofolders"});
        });
        PrintChainRow(depth + "  listing, nothing kept / find -false", walk, listed, 0, levels);
        const Row measure = Interleaved({huge}, [&] {
            return found = CallFunction(Kestr_GetFindResult, {"size > 1000000000", folder});
        });
        PrintChainRow(depth + "  size > 1000000000 / find -size +1000000000c", measure, found, 0, levels);
    }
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

fs::path BaseFolder()
{
    const fs::path temporary = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return temporary / ("kestrune-listing-bench-" + std::to_string(ProcessId()));
}

// --peak listing|search INDEX TREE: one call in this process; prints the memory it added, in MB.
int PrintPeak(const std::string& kind, size_t index, const std::string& tree)
{
    const fs::path base = BaseFolder();
    StartPlugin(base / "home");
    const Answer answer = kind == "search" ? CallFunction(Kestr_GetFindResult, {kCriteria, tree}, true)
                                           : CallFunction(Kestr_GetFolderItems, ListingArgs(kListings[index], tree), true);
    StopPlugin();
    std::error_code ignored;
    fs::remove_all(base, ignored);
    std::printf("peak: %.1f\n", answer.peakMB);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--peak")
        return PrintPeak(argv[2], static_cast<size_t>(std::atoi(argv[3])), argv[4]);
    std::vector<int> counts;
    fs::path given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--entries" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            for (std::string piece; std::getline(list, piece, ',');)
                counts.push_back(ParseCount(piece));
        } else if (arg == "--runs" && i + 1 < argc) {
            SetEnvironment("KESTRUNE_BENCH_RUNS", argv[++i]);
        } else {
            given = arg;
        }
    }
    if (counts.empty())
        counts.push_back(100000);
    const fs::path base = BaseFolder();
    const fs::path trees = given.empty() ? base : given;
    StartPlugin(base / "home");
    std::printf("ratios: medians of each run's ratio to find | sort (/names) and to the stat reference "
                "(/stats); peak memory the call added in a process of its own, /answ to its UTF-16 answer\n");
    const char* only = std::getenv("KESTRUNE_BENCH_ONLY");
    const bool chainsOnly = only && std::string("chains").find(only) != std::string::npos;
    for (int entries : chainsOnly ? std::vector<int>() : counts) {
        const fs::path tree = trees / ("tree-" + std::to_string(entries));
        if (!fs::exists(tree)) {
            std::cout << "making " << entries << " entries in " << tree << std::endl;
            MakeListingTree(tree, entries);
        }
        RunTree(tree, entries);
    }
    if (!only || chainsOnly)
        RunChains(trees);
    StopPlugin();
    std::error_code ignored;
    fs::remove_all(base, ignored);
    return 0;
}
