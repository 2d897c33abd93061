// Kestr_Launch through the host simulator, with a test program that records how it was started.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "E2ETestSupport.h"

class LaunchFunctionTest : public PluginTest {
protected:
    using Outcome = std::pair<std::string, std::string>;
    struct Record {
        int pid = 0;
        std::vector<std::string> arguments;  // argv[0] first
    };

    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return (root / name).make_preferred().string(); }
    void MakeFile(const std::string& name) const;
    // The result's text ("(none)" when no result was set) and the last error's text.
    Outcome Launch(const std::vector<std::string>& args);
    // The record of the started program, waiting up to `milliseconds` for it; false when none came.
    bool ReadRecord(Record& record, int milliseconds = 0) const;
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }

    std::filesystem::path root;
    std::filesystem::path record;
};

// The test program, as this build names it.
std::filesystem::path TestChildProgram();
