// A fixture for the macOS platform operations: a temporary folder of its own (also the home
// folder), the stand-ins' settings cleared, everything removed afterwards.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

class MacPlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside the temporary folder.
    std::filesystem::path Path(const std::string& relative) const { return root / relative; }
    // Writes `text` to a new file (folders made as needed); answers its path.
    std::filesystem::path MakeFile(const std::string& relative, const std::string& text = "x") const;
    std::filesystem::path MakeFolder(const std::string& relative) const;
    // Sets one stand-in setting for this test.
    void Set(const char* setting, const std::string& value) const;

    std::filesystem::path root;
};

std::wstring Wide(const std::filesystem::path& path);
// A wide text as UTF-8, for failure messages.
std::string LogTextOf(const std::wstring& text);
// What `work` writes to the standard output and error streams (the system log goes there).
std::string CaptureOutput(const std::function<void()>& work);

std::string ReadText(const std::filesystem::path& path);
