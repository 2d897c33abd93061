/*
 * Brings the plug-in up inside the test process and lets tests see what it writes.
 * StartedPluginTest::SetUp starts it on first use, with a home folder named after the process,
 * then notes the length of the log, so that NewLog returns only what was added since. An
 * OutputCapture sends file descriptors 1 and 2 to a file in that folder for as long as it lives.
 * Captures may nest but must end in reverse order, as each restores the descriptors it found.
 */
#include "StartedPlugin.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "KSPluginEntry.h"
#include "TestPlatform.h"
#include "fmx/FMXHostControl.h"

namespace fs = std::filesystem;

namespace {

// Removes the home folder when the process ends.
struct Home {
    fs::path path = fs::temp_directory_path() / ("kestrune-unit-" + std::to_string(ProcessId()));
    ~Home()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

Home& TestHome()
{
    static Home home;
    return home;
}

}  // namespace

void StartPluginOnce()
{
    static bool started = false;
    if (started)
        return;
    // Set before the attempt, so a failed start is not tried again by later tests.
    started = true;
    fs::create_directories(TestHome().path / "Documents");
    SetHomeFolder(TestHome().path);

    // Static so that the text behind parm2 outlives this call.
    static const std::u16string version = u"Pro 19.6.1";
    static const std::string bundle = KESTRUNE_PLUGIN_PATH;
    static FMX_ExternCallStruct pb{};
    pb.extnVersion = 57;
    pb.whichCall = fmx::kFMXT_Init;
    pb.parm1 = kFMXT_Pro;
    pb.parm2 = reinterpret_cast<uintptr_t>(version.c_str());
    pb.instanceID = LinkedPluginInstanceId(bundle);
    pb.cStartScript = &FMXHost_StartScript;
    pb.cCurrentEnv = &FMXHost_SetCurrentEnv;
    FMExternCallProc(&pb);
    ASSERT_EQ(pb.result, fmx::kCurrentExtnVersion);
}

std::string LogPath()
{
    return (TestHome().path / "Documents" / "Kestrune_FM19.log").string();
}

std::string ReadLog()
{
    std::ifstream in(LogPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

void FlushAll()
{
    std::cout.flush();
    std::clog.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

}  // namespace

OutputCapture::OutputCapture()
    : mPath((TestHome().path / ("output-" + std::to_string(reinterpret_cast<uintptr_t>(this)))).string())
{
    fs::create_directories(TestHome().path);
    // Output still buffered from before would otherwise land in the capture file.
    FlushAll();
    mOldOut = ::dup(1);
    mOldErr = ::dup(2);
    int fd = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
}

OutputCapture::~OutputCapture()
{
    // Buffered text has to reach the file while 1 and 2 still point to it.
    FlushAll();
    ::dup2(mOldOut, 1);
    ::dup2(mOldErr, 2);
    ::close(mOldOut);
    ::close(mOldErr);
    std::remove(mPath.c_str());
}

std::string OutputCapture::Text() const
{
    FlushAll();
    std::ifstream in(mPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void StartedPluginTest::SetUp()
{
    StartPluginOnce();
    logStart = ReadLog().size();
}

std::string StartedPluginTest::NewLog() const
{
    return ReadLog().substr(logStart);
}

std::string ResultText(const fmx::Data& data)
{
    const fmx::Text& text = data.GetAsText();
    // UTF-8 takes at most 4 bytes a character, and the extra zero byte ends the string for the
    // return below.
    std::vector<char> buffer(text.GetSize() * 4 + 1, 0);
    text.GetBytes(buffer.data(), static_cast<fmx::uint32>(buffer.size()), 0, fmx::kSize_End, fmx::Text::kEncoding_UTF8);
    return buffer.data();
}
