// A recording fake of the platform's file copy and progress window, linked ahead of the real
// platform operations (the real ones stay for everything else).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fake {

struct ProgressUpdate {
    long position;
    std::wstring text;
};

struct PlatformRecord {
    // FileCopy: every call, and the answer for sources by file name (the others are copied).
    std::vector<std::pair<std::wstring, std::wstring>> copies;
    std::map<std::wstring, short> copyFailures;
    // The progress window: every update, and the answer of the update with this number (from 1).
    std::vector<ProgressUpdate> updates;
    std::vector<long> totals;
    std::map<size_t, short> updateAnswers;
    int shown = 0;
    int hidden = 0;
};

PlatformRecord& Record();
void Reset();

}  // namespace fake
