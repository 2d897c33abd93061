// The plug-in's own reading of a text file, alone in its process (its code linked in, no host
// library): the file's text as Kestr_GetTextFile hands it to the host. Prints the wall and processor
// seconds and the process's peak memory in kilobytes on one line, and writes the text in UTF-8 to
// OUT. host_text_bench runs it beside its reading through the host library.
//   text_read_alone FILE ENCODING OUT
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include <boost/filesystem/path.hpp>

#include "KSTextFile.h"
#include "TestPlatform.h"

namespace {

double ProcessorSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: text_read_alone FILE ENCODING OUT\n");
        return 2;
    }
    const double processor = ProcessorSeconds();
    auto start = std::chrono::steady_clock::now();
    KSFileText text = ReadFileText(boost::filesystem::path(argv[1]), argv[2]);
    volatile bool valid = text.IsValid();
    (void)valid;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double processorSeconds = ProcessorSeconds() - processor;
    long peak = PeakMemoryKilobytes();
    const std::string utf8 = text.AsUTF8();
    std::ofstream(argv[3], std::ios::binary).write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    std::printf("%.6f %.6f %ld\n", seconds, processorSeconds, peak);
    return 0;
}
