// The plug-in started inside the unit-test process, as the host starts it, with a home folder of
// its own; for tests of shared code that needs the plug-in object, the resource map or the log.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "fmx/FMXValues.h"

// Starts the plug-in once per process (a desktop host of version 19); later calls do nothing.
void StartPluginOnce();

// The desktop log file and what it holds.
std::string LogPath();
std::string ReadLog();

// Catches what the process writes to its standard output and error (std::clog among them) while
// it lives.
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    std::string Text() const;

private:
    std::string mPath;
    int mOldOut, mOldErr;
};

class StartedPluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    // What the log file gained since the test began.
    std::string NewLog() const;

    size_t logStart = 0;
};

// A host value for a result slot, and its text or number.
std::string ResultText(const fmx::Data& data);
