// What the benchmarks share: the plug-in started in the host library, timing a piece of work (wall
// clock and processor time, from a clean start), and the median of several runs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kshost/HostSimulator.h"

// Wall-clock and processor time (user and system) of one run.
struct Times {
    double wall = 0;
    double processor = 0;
};

// Times the work from a clean start (what earlier runs wrote is on disk first); the processor time
// is this process's own and that of the children that ended meanwhile.
Times Timed(const std::function<void()>& work);
// A shell command timed; a failure is said on the standard output.
Times TimedCommand(const std::string& command);
// A function of the plug-in called with texts, timed; an answer other than "000 (OK)" is said.
Times TimedCall(kshost::Host& host, const std::string& name, const std::vector<std::string>& args);

double Median(const std::vector<Times>& runs, double Times::*field);

// The peak resident memory, in kilobytes, of this process (RUSAGE_SELF) or of the largest child
// that ended (RUSAGE_CHILDREN).
long PeakKilobytes(int who);
// A tree of `files` files of `bytes` bytes each, `perFolder` to a folder, below `root`.
void MakeSmallFiles(const std::filesystem::path& root, int files, int perFolder, size_t bytes);

// Loads and starts the plug-in with `home` as the home folder of its log; false when it did not.
bool StartPlugin(kshost::Host& host, const std::filesystem::path& home);
