// Kestr_GetTextFile of a 100 MB text (its lines in UTF-8), stored as UTF-8 and as UTF-16 (little-
// endian with its byte-order mark), with its encoding named and without one (the usual call):
// - as the host calls it through the host library (the call alone, until its result lies in the
//   host's value; the host's reading back is not timed), with the memory the call added at its peak
//   beside the file and the answer (the host's text, two bytes a unit);
// - the plug-in's own reading alone (text_read_alone, a program of its own: no program both links
//   the plug-in's code and loads the plug-in);
// - the command-line host as a user runs it, a whole process writing its answer to a file, less
//   its start-up (`Kestr_GetVersion version`, timed in the same round);
// beside iconv turning the same file into the other form, its output to a file too. Every round
// runs each of them once, in turn; each row prints the median of the rounds with the least and
// most (least-most), and its ratio to iconv (the median of the rounds' ratios); then the call
// without an encoding over the call that names it, in the library and as a whole process.
//   build/bench/host_text_bench [rounds] [folder] [megabytes]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lines of mixed text with LF line ends, about `bytes` of them in UTF-8; in UTF-16 (little-endian,
// with its byte-order mark) when `wide`.
void MakeText(const fs::path& file, long bytes, bool wide)
{
    std::ofstream out(file, std::ios::binary);
    const std::string line = "Kestrune \xC3\xA9t\xC3\xA9 \xE2\x82\xAC 42 text file line, plain and accented\n";
    const std::u16string units = u"Kestrune \u00E9t\u00E9 \u20AC 42 text file line, plain and accented\n";
    std::string wideLine;
    for (char16_t unit : units) {
        wideLine.push_back(static_cast<char>(unit & 0xFF));
        wideLine.push_back(static_cast<char>(unit >> 8));
    }
    if (wide)
        out << "\xFF\xFE";
    for (long written = 0; written < bytes; written += static_cast<long>(line.size()))
        out << (wide ? wideLine : line);
}

// A registered function as the host calls it.
struct HostCall {
    fmx::int16 id = -1;
    fmx::ExtPluginType function = nullptr;
};

HostCall FindFunction(const std::string& name)
{
    HostCall call;
    for (const FMXHost_Registration& r : kshost::Registrations()) {
        if (r.active && r.kind != kFMXHost_ScriptStep && name == r.name) {
            call.id = r.id;
            call.function = r.function;
        }
    }
    return call;
}

// The runs of one row, a run a round.
struct Row {
    std::string name;
    std::vector<Times> runs;
    std::vector<long> addedKilobytes;  // calls through the host library
};

// The call in the host library: its time, the memory it added, and (when asked) its result.
void CallInLibrary(const HostCall& call, const fmx::DataVect& parameters, Row& row, kshost::CallResult* read)
{
    fmx::ExprEnvUniquePtr environment(FMXHost_NewCallEnv());
    fmx::DataUniquePtr result;
    ResetPeakMemory();
    const long before = PeakMemoryKilobytes();
    row.runs.push_back(Timed([&] { call.function(call.id, *environment, parameters, *result); }));
    row.addedKilobytes.push_back(PeakMemoryKilobytes() - before);
    if (read)
        kshost::ReadResult(*result, *read);
}

// The plug-in alone, in its own process; its text lands in `out`.
Times Alone(const fs::path& program, const fs::path& file, const std::string& encoding, const fs::path& out,
            const fs::path& answer)
{
    Times times;
    std::string command = QuotedArgument(program.string()) + " " + QuotedArgument(file.string()) + " " +
                          QuotedArgument(encoding) + " " + QuotedArgument(out.string());
    if (RunShellCommand(command, answer) != 0) {
        std::fprintf(stderr, "host_text_bench: text_read_alone failed\n");
        return times;
    }
    long peak = 0;
    std::istringstream(Contents(answer)) >> times.wall >> times.processor >> peak;
    return times;
}

std::vector<double> Values(const std::vector<Times>& runs, double Times::*field)
{
    std::vector<double> values;
    for (const Times& run : runs)
        values.push_back(run.*field);
    return values;
}

struct Spread {
    double median, low, high;
};

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// The rounds' times less those of another row in the same rounds.
std::vector<Times> Less(const std::vector<Times>& runs, const std::vector<Times>& other)
{
    std::vector<Times> less;
    for (size_t i = 0; i < runs.size(); ++i)
        less.push_back({runs[i].wall - other[i].wall, runs[i].processor - other[i].processor});
    return less;
}

// The median of the rounds' ratios, with the least and most.
Spread Ratio(const std::vector<Times>& runs, const std::vector<Times>& over, double Times::*field)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < runs.size(); ++i)
        ratios.push_back(runs[i].*field / over[i].*field);
    return SpreadOf(ratios);
}

void PrintRow(const std::string& name, const std::vector<Times>& runs, const std::vector<Times>* reference)
{
    const Spread wall = SpreadOf(Values(runs, &Times::wall));
    const Spread processor = SpreadOf(Values(runs, &Times::processor));
    std::printf("  %-40s wall %6.3f s (%6.3f-%6.3f)  processor %6.3f s (%6.3f-%6.3f)", name.c_str(), wall.median,
                wall.low, wall.high, processor.median, processor.low, processor.high);
    if (reference) {
        const Spread wallRatio = Ratio(runs, *reference, &Times::wall);
        std::printf("  | %4.2fx (%4.2f-%4.2f) wall, %4.2fx processor", wallRatio.median, wallRatio.low, wallRatio.high,
                    Ratio(runs, *reference, &Times::processor).median);
    }
    std::printf("\n");
}

void PrintUnnamedOverNamed(const std::string& where, const std::vector<Times>& unnamed,
                           const std::vector<Times>& named)
{
    const Spread wall = Ratio(unnamed, named, &Times::wall);
    const Spread processor = Ratio(unnamed, named, &Times::processor);
    std::printf("  without an encoding / named, %-21s %4.2fx (%4.2f-%4.2f) wall, %4.2fx (%4.2f-%4.2f) processor\n",
                where.c_str(), wall.median, wall.low, wall.high, processor.median, processor.low, processor.high);
}

double MedianMegabytes(std::vector<long> kilobytes)
{
    std::sort(kilobytes.begin(), kilobytes.end());
    return static_cast<double>(kilobytes[kilobytes.size() / 2]) / 1024;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    const long megabytes = argc > 3 ? std::atol(argv[3]) : 100;
    const fs::path program = fs::absolute(fs::path(argv[0]));
    const fs::path alone = program.parent_path() / "text_read_alone";
    const fs::path root = fs::absolute(folder) / ("kestrune-host-text-bench-" + std::to_string(ProcessId()));
    fs::create_directories(root / "cli-home" / "Documents");

    kshost::Host host{kshost::HostOptions()};
    if (!StartPlugin(host, root / "home"))
        return 1;
    host.Call("Kestr_SetupLog", {kshost::Value::Text("off")});
    const HostCall call = FindFunction("Kestr_GetTextFile");
    if (!call.function) {
        std::fprintf(stderr, "host_text_bench: Kestr_GetTextFile is not registered\n");
        return 1;
    }
    // The command-line host as a user runs it (log on), its log in a home of its own.
    const std::string cli = "HOME=" + QuotedArgument((root / "cli-home").string()) + " " +
                            QuotedArgument(KESTRUNE_HOST_PROGRAM) + " ";
    const std::string startUp = cli + "Kestr_GetVersion version > /dev/null 2>&1";
    std::printf("%d rounds in %s, each row run once a round in turn; load %s\n", rounds, root.string().c_str(),
                Contents("/proc/loadavg").c_str());

    for (const bool wide : {false, true}) {
        const std::string encoding = wide ? "UTF-16" : "UTF-8";
        const fs::path file = fs::canonical(root) / ("text-" + encoding + ".txt");
        MakeText(file, megabytes * 1000000, wide);
        const std::string reference = wide ? "iconv -f UTF-16 -t UTF-8" : "iconv -f UTF-8 -t UTF-16LE";
        const std::string referenceLine =
            reference + " " + QuotedArgument(file.string()) + " > " + QuotedArgument((root / "iconv.txt").string());
        fmx::DataVectUniquePtr named =
            kshost::MakeParameters({kshost::Value::Text(file.string()), kshost::Value::Text(encoding)});
        fmx::DataVectUniquePtr unnamed = kshost::MakeParameters({kshost::Value::Text(file.string())});
        const std::string cliCall = cli + "Kestr_GetTextFile " + QuotedArgument(file.string());
        const std::string cliNamed =
            cliCall + " " + QuotedArgument(encoding) + " > " + QuotedArgument((root / "cli-named.txt").string()) + " 2>/dev/null";
        const std::string cliUnnamed =
            cliCall + " > " + QuotedArgument((root / "cli-unnamed.txt").string()) + " 2>/dev/null";

        Row callNamed{"Kestr_GetTextFile " + encoding, {}, {}}, callUnnamed{"Kestr_GetTextFile, no encoding", {}, {}};
        Row iconv{reference, {}, {}}, own{"the plug-in alone", {}, {}}, start{"kestrune-host start-up", {}, {}};
        Row hostNamed{"kestrune-host " + encoding + " less start-up", {}, {}};
        Row hostUnnamed{"kestrune-host, no encoding, less start-up", {}, {}};
        kshost::CallResult namedResult, unnamedResult;
        for (int round = 0; round < rounds; ++round) {
            CallInLibrary(call, *named, callNamed, round == 0 ? &namedResult : nullptr);
            CallInLibrary(call, *unnamed, callUnnamed, round == 0 ? &unnamedResult : nullptr);
            iconv.runs.push_back(TimedCommand(referenceLine));
            own.runs.push_back(Alone(alone, file, encoding, root / "own.txt", root / "own-answer.txt"));
            start.runs.push_back(TimedCommand(startUp));
            hostNamed.runs.push_back(TimedCommand(cliNamed));
            hostUnnamed.runs.push_back(TimedCommand(cliUnnamed));
        }
        const bool sameInLibrary =
            namedResult.text == unnamedResult.text && namedResult.text == Contents(root / "own.txt");
        const bool sameInProcess = Contents(root / "cli-named.txt") == Contents(root / "cli-unnamed.txt");
        const std::vector<Times> hostNamedLess = Less(hostNamed.runs, start.runs);
        const std::vector<Times> hostUnnamedLess = Less(hostUnnamed.runs, start.runs);

        const double fileMegabytes = static_cast<double>(fs::file_size(file)) / 1048576;
        const double hostMegabytes = static_cast<double>(namedResult.Units().size()) * 2 / 1048576;
        std::printf("%s file of %.0f MB, answer %.0f MB in the host | %s | %s\n", encoding.c_str(), fileMegabytes,
                    hostMegabytes,
                    sameInLibrary ? "same text named, without an encoding and alone" : "DIFFERENT TEXT in the library",
                    sameInProcess ? "same output of the host named and without" : "DIFFERENT OUTPUT of the host");
        PrintRow(callNamed.name, callNamed.runs, &iconv.runs);
        PrintRow(callUnnamed.name, callUnnamed.runs, &iconv.runs);
        PrintRow(own.name, own.runs, &iconv.runs);
        PrintRow(hostNamed.name, hostNamedLess, &iconv.runs);
        PrintRow(hostUnnamed.name, hostUnnamedLess, &iconv.runs);
        PrintRow(start.name, start.runs, nullptr);
        PrintRow(reference, iconv.runs, nullptr);
        PrintUnnamedOverNamed("in the library:", callUnnamed.runs, callNamed.runs);
        PrintUnnamedOverNamed("as a whole process:", hostUnnamedLess, hostNamedLess);
        std::printf("  memory the call added: %.0f MB named, %.0f MB without an encoding (file + answer %.0f MB)\n",
                    MedianMegabytes(callNamed.addedKilobytes), MedianMegabytes(callUnnamed.addedKilobytes),
                    fileMegabytes + hostMegabytes);
        fs::remove(file);
        for (const char* output : {"iconv.txt", "own.txt", "cli-named.txt", "cli-unnamed.txt"})
            fs::remove(root / output);
    }
    host.Shutdown();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
