// Reading a 100 MB text file, in UTF-8 and in UTF-16, through the host library (Kestr_GetTextFile
// as the host calls it, the result read back as the host shows it) beside the plug-in's own work
// on the same file in the same run (text_read_alone, a program of its own: no program both links
// the plug-in's code and loads the plug-in), with the time the host's text handling adds and the
// peak memory of each side.
//   build/bench/host_text_bench [megabytes]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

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

struct Side {
    double seconds = 0;
    long peakKilobytes = 0;
};

// The plug-in alone, in its own process; its text lands in `out`.
Side Alone(const fs::path& program, const fs::path& file, const std::string& encoding, const fs::path& out,
           const fs::path& answer)
{
    Side side;
    std::string command = QuotedArgument(program.string()) + " " + QuotedArgument(file.string()) + " " + encoding +
                          " " + QuotedArgument(out.string());
    if (RunShellCommand(command, answer) != 0) {
        std::fprintf(stderr, "host_text_bench: text_read_alone failed\n");
        return side;
    }
    std::istringstream(Contents(answer)) >> side.seconds >> side.peakKilobytes;
    return side;
}

}  // namespace

int main(int argc, char** argv)
{
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;
    const fs::path program = fs::absolute(fs::path(argv[0])).parent_path() / fs::path(argv[0]).filename();
    const fs::path alone = program.parent_path() / ("text_read_alone" + program.extension().string());
    const fs::path root = fs::temp_directory_path() / ("kestrune-host-text-bench-" + std::to_string(ProcessId()));
    fs::create_directories(root / "home" / "Documents");
    SetHomeFolder(root / "home");

    kshost::Host host{kshost::HostOptions()};
    std::string why;
    if (!host.Load(&why) || host.Startup() != 79) {
        std::fprintf(stderr, "host_text_bench: the plug-in did not start: %s\n", why.c_str());
        return 1;
    }
    host.Call("Kestr_SetupLog", {kshost::Value::Text("off")});

    for (const bool wide : {false, true}) {
        const std::string encoding = wide ? "UTF-16" : "UTF-8";
        const fs::path file = fs::canonical(root) / ("text-" + encoding + ".txt");
        MakeText(file, megabytes * 1000000, wide);
        const double fileMegabytes = static_cast<double>(fs::file_size(file)) / 1048576;
        const Side own = Alone(alone, file, encoding, root / "own.txt", root / "own-answer.txt");

        ResetPeakMemory();
        const long before = PeakMemoryKilobytes();
        auto start = std::chrono::steady_clock::now();
        kshost::CallResult r = host.Call("Kestr_GetTextFile", {kshost::Value::Text(file.string()), kshost::Value::Text(encoding)});
        const double call = Seconds(start);
        const long peak = PeakMemoryKilobytes() - before;
        const bool same = r.text == Contents(root / "own.txt");
        r = kshost::CallResult();
        fs::remove(file);

        std::printf("%-6s %4.0f MB: through the host library %6.3f s, %5.0f MB peak (%4.2fx the file, <= 4x) | "
                    "the plug-in alone %6.3f s, %5.0f MB peak | the host adds %4.0f%% (<= 50%%) | %s\n",
                    encoding.c_str(), fileMegabytes, call, peak / 1024.0, peak / 1024.0 / fileMegabytes, own.seconds,
                    own.peakKilobytes / 1024.0, 100 * (call - own.seconds) / own.seconds,
                    same ? "same text" : "DIFFERENT TEXT");
    }
    host.Shutdown();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
