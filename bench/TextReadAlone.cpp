// The plug-in's own reading of a text file, alone in its process (its code linked in, no host
// library): the file's text in UTF-8 as Kestr_GetTextFile makes it, checked as UTF-8 as its result
// is. Prints the seconds and the process's peak memory in kilobytes on one line, and writes the
// text to OUT. host_text_bench runs it beside its reading through the host library.
//   text_read_alone FILE ENCODING OUT
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <boost/filesystem/path.hpp>

#include "KSTextFile.h"
#include "KSUTF8Check.h"
#include "TestPlatform.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: text_read_alone FILE ENCODING OUT\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<std::string> text = ReadFileAsUTF8(boost::filesystem::path(argv[1]), argv[2]);
    volatile bool valid = IsValidUTF8(*text);
    (void)valid;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long peak = PeakMemoryKilobytes();
    std::ofstream(argv[3], std::ios::binary).write(text->data(), static_cast<std::streamsize>(text->size()));
    std::printf("%.6f %ld\n", seconds, peak);
    return 0;
}
