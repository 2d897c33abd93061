// Kestr_GetTextFile of a 100 MB text (its lines in UTF-8), stored as UTF-8 and as UTF-16 (little-
// endian with its byte-order mark), as the host calls it through the host library (the call alone,
// until its result lies in the host's value; the host's reading back is not timed), beside iconv
// turning the same file into the other form, and the plug-in's own reading alone (text_read_alone,
// a program of its own: no program both links the plug-in's code and loads the plug-in). The runs
// of the three take turns; each prints its median and range of wall and processor times, the
// ratio of the medians to iconv's, and the memory the call added at its peak beside the file and
// the answer (the host's text, two bytes a unit).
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

// One run of each side.
struct Sides {
    std::vector<Times> call, reference, alone;
    std::vector<long> addedKilobytes;
};

// The plug-in alone, in its own process; its text lands in `out`.
Times Alone(const fs::path& program, const fs::path& file, const std::string& encoding, const fs::path& out,
            const fs::path& answer)
{
    Times times;
    std::string command = QuotedArgument(program.string()) + " " + QuotedArgument(file.string()) + " " + encoding +
                          " " + QuotedArgument(out.string());
    if (RunShellCommand(command, answer) != 0) {
        std::fprintf(stderr, "host_text_bench: text_read_alone failed\n");
        return times;
    }
    long peak = 0;
    std::istringstream(Contents(answer)) >> times.wall >> times.processor >> peak;
    return times;
}

double Low(const std::vector<Times>& runs, double Times::*field)
{
    double low = runs.front().*field;
    for (const Times& run : runs)
        low = std::min(low, run.*field);
    return low;
}

double High(const std::vector<Times>& runs, double Times::*field)
{
    double high = runs.front().*field;
    for (const Times& run : runs)
        high = std::max(high, run.*field);
    return high;
}

void PrintSide(const char* name, const std::vector<Times>& runs, const std::vector<Times>& reference)
{
    const double wall = Median(runs, &Times::wall), processor = Median(runs, &Times::processor);
    std::printf("  %-22s wall %6.3f s (%6.3f-%6.3f)  processor %6.3f s (%6.3f-%6.3f)", name, wall,
                Low(runs, &Times::wall), High(runs, &Times::wall), processor, Low(runs, &Times::processor),
                High(runs, &Times::processor));
    if (&runs != &reference)
        std::printf("  | %4.2fx wall, %4.2fx processor", wall / Median(reference, &Times::wall),
                    processor / Median(reference, &Times::processor));
    std::printf("\n");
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
    fs::create_directories(root);

    kshost::Host host{kshost::HostOptions()};
    if (!StartPlugin(host, root / "home"))
        return 1;
    host.Call("Kestr_SetupLog", {kshost::Value::Text("off")});
    const HostCall call = FindFunction("Kestr_GetTextFile");
    if (!call.function) {
        std::fprintf(stderr, "host_text_bench: Kestr_GetTextFile is not registered\n");
        return 1;
    }
    std::printf("%d rounds in %s, the sides taking turns; load %s\n", rounds, root.string().c_str(),
                Contents("/proc/loadavg").c_str());

    for (const bool wide : {false, true}) {
        const std::string encoding = wide ? "UTF-16" : "UTF-8";
        const fs::path file = fs::canonical(root) / ("text-" + encoding + ".txt");
        MakeText(file, megabytes * 1000000, wide);
        const std::string reference = wide ? "iconv -f UTF-16 -t UTF-8 " : "iconv -f UTF-8 -t UTF-16LE ";
        const std::string referenceLine =
            reference + QuotedArgument(file.string()) + " > " + QuotedArgument((root / "iconv.txt").string());
        fmx::DataVectUniquePtr parameters =
            kshost::MakeParameters({kshost::Value::Text(file.string()), kshost::Value::Text(encoding)});
        Sides sides;
        size_t answerUnits = 0;
        bool same = true;
        for (int round = 0; round < rounds; ++round) {
            {
                fmx::ExprEnvUniquePtr environment(FMXHost_NewCallEnv());
                fmx::DataUniquePtr result;
                ResetPeakMemory();
                const long before = PeakMemoryKilobytes();
                sides.call.push_back(Timed([&] { call.function(call.id, *environment, *parameters, *result); }));
                sides.addedKilobytes.push_back(PeakMemoryKilobytes() - before);
                if (round == 0) {
                    kshost::CallResult r;
                    kshost::ReadResult(*result, r);
                    answerUnits = r.Units().size();
                    const Times own = Alone(alone, file, encoding, root / "own.txt", root / "own-answer.txt");
                    sides.alone.push_back(own);
                    same = r.text == Contents(root / "own.txt");
                }
            }
            sides.reference.push_back(TimedCommand(referenceLine));
            if (round > 0)
                sides.alone.push_back(Alone(alone, file, encoding, root / "own.txt", root / "own-answer.txt"));
        }
        const double fileMegabytes = static_cast<double>(fs::file_size(file)) / 1048576;
        const double answerMegabytes = static_cast<double>(answerUnits) * 2 / 1048576;
        std::sort(sides.addedKilobytes.begin(), sides.addedKilobytes.end());
        const double added = static_cast<double>(sides.addedKilobytes[sides.addedKilobytes.size() / 2]) / 1024;
        std::printf("%s file of %.0f MB, answer %.0f MB in the host | %s\n", encoding.c_str(), fileMegabytes,
                    answerMegabytes, same ? "same text as the plug-in alone" : "DIFFERENT TEXT");
        PrintSide("Kestr_GetTextFile", sides.call, sides.reference);
        PrintSide(reference.c_str(), sides.reference, sides.reference);
        PrintSide("the plug-in alone", sides.alone, sides.reference);
        std::printf("  memory the call added: %.0f MB (file + answer %.0f MB)\n", added,
                    fileMegabytes + answerMegabytes);
        fs::remove(file);
    }
    host.Shutdown();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
