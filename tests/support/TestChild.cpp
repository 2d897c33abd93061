// A program the tests start through the plug-in.
//   ks_test_child [ARG...]         writes its process id and its arguments (argv[0] included, each
//                                   ended by a zero byte) to the file $KESTRUNE_RECORD when that is
//                                   set, whole or not at all; exits with $KESTRUNE_EXIT (default 0)
//   ks_test_child --steps STEP...  runs the steps in order on its standard output (binary):
//                                   pid (its process id and a line feed), print:TEXT (TEXT and a
//                                   line feed), nul ("ab", a zero byte, "cd"), await:PATH (until an
//                                   item exists at PATH, at most two minutes)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

void Write(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Waits until an item exists at `path`; a test that never makes it does not leave us behind.
void Await(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::error_code ignored;
    while (!std::filesystem::exists(path, ignored) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int RunSteps(int argc, char** argv)
{
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    for (int i = 2; i < argc; ++i) {
        std::string step = argv[i];
        if (step == "pid")
            Write(std::to_string(getpid()) + "\n");
        else if (step.rfind("print:", 0) == 0)
            Write(step.substr(6) + "\n");
        else if (step == "nul")
            Write(std::string("ab\0cd", 5));
        else if (step.rfind("await:", 0) == 0)
            Await(step.substr(6));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--steps")
        return RunSteps(argc, argv);
    if (const char* record = std::getenv("KESTRUNE_RECORD")) {
        std::string part = std::string(record) + ".part";
        {
            std::ofstream out(part, std::ios::binary);
            out << getpid() << '\n';
            for (int i = 0; i < argc; ++i)
                out << argv[i] << '\0';
        }
        std::rename(part.c_str(), record);
    }
    const char* code = std::getenv("KESTRUNE_EXIT");
    return code ? std::atoi(code) : 0;
}
