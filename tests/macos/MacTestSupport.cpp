/*
 * Gives each test a fresh folder, points HOME into it and takes it away again, and holds the small
 * text and file helpers the macOS tests share. Settings travel through the process environment,
 * which outlives a single test, so SetUp clears the listed ones before the test body sets its own.
 */
#include "MacTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <fstream>
#include <sstream>

#include "StartedPlugin.h"
#include "KSStandInSettings.h"
#include "Platform.h"

namespace fs = std::filesystem;

static const char* const kSettings[] = {
    ksgnustep::kBootVolumeNameSetting, ksgnustep::kMountTableSetting,   ksgnustep::kUnmountStatusSetting,
    ksgnustep::kEjectStatusSetting,    ksgnustep::kUnmountDissenterSetting, ksgnustep::kMountStatusSetting,
    ksgnustep::kRequestRecordSetting,  ksgnustep::kPanelAnswerSetting,
};

void MacPlatformTest::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "kestrune-mac-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so root can only be taken from it after this
    // call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // reachable by the unprivileged user some tests switch to
    ::chmod(root.c_str(), 0755);
    fs::create_directories(root / "home");
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    for (const char* setting : kSettings)
        ::unsetenv(setting);
}

void MacPlatformTest::TearDown()
{
    // items a test made read-only must be writable again to go
    std::error_code ignored;
    // The mode of a folder is changed before increment steps into it, so a locked folder can be
    // read in time. Links are left out because chmod follows them and could change an item outside
    // root.
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        if (!it->is_symlink())
            ::chmod(it->path().c_str(), 0755);
    fs::remove_all(root, ignored);
}

fs::path MacPlatformTest::MakeFile(const std::string& relative, const std::string& text) const
{
    fs::path path = root / relative;
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the text is written out and the file closed before the path is
    // answered.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

fs::path MacPlatformTest::MakeFolder(const std::string& relative) const
{
    fs::path path = root / relative;
    fs::create_directories(path);
    return path;
}

void MacPlatformTest::Set(const char* setting, const std::string& value) const
{
    ::setenv(setting, value.c_str(), 1);
}

std::wstring Wide(const fs::path& path)
{
    return utf8_to_wstring(path.string());
}

std::string LogTextOf(const std::wstring& text)
{
    return wstring_to_utf8(text);
}

std::string CaptureOutput(const std::function<void()>& work)
{
    OutputCapture capture;
    work();
    return capture.Text();
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
