/*
 * Turns fuzzer bytes into wide text, starts the plug-in inside the fuzzing process and aborts when
 * an expectation fails. Starting builds a temporary home and database file, sends the plug-in its
 * init call and then tells the simulated host where the database lies. A static object holds the
 * folder, so later calls return at once and the folder goes when the process exits normally.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "KSLogger.h"
#include "KSPathConversion.h"
#include "KSPluginEntry.h"
#include "Platform.h"
#include "TestPlatform.h"
#include "fmx/FMXHostControl.h"

namespace fs = std::filesystem;

namespace {

// The continuation bits of the `count` bytes after `data[at]`, or -1 when one is missing.
long Continuation(const uint8_t* data, size_t size, size_t at, int count)
{
    long value = 0;
    for (int i = 1; i <= count; ++i) {
        // The bounds test comes first, so a sequence cut off at the end of the input is never read
        // past it.
        if (at + i >= size || (data[at + i] & 0xC0) != 0x80)
            return -1;
        // Each byte adds six bits: 82 AC gives 0x02 shifted by six, plus 0x2C, which is 0xAC.
        value = (value << 6) | (data[at + i] & 0x3F);
    }
    return value;
}

struct FuzzHome {
    fs::path path;
    ~FuzzHome()
    {
        std::error_code ignored;
        // The path stays empty until a start has chosen the folder, and then there is nothing to
        // remove.
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
};

}  // namespace

std::wstring FuzzWideText(const uint8_t* data, size_t size)
{
    std::wstring text;
    for (size_t at = 0; at < size;) {
        const uint8_t lead = data[at];
        // Leads C2 to DF take one more byte, E0 to EF two and F0 to F4 three. The middle test also
        // catches F5 and above, which the next statement sets back to 0.
        int count = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
        if (lead >= 0xF5)
            count = 0;
        const long rest = count ? Continuation(data, size, at, count) : -1;
        // ASCII arrives here too, since a count of 0 sets rest to -1. Moving on by one byte lets
        // the bytes after a broken lead be read afresh.
        if (rest < 0) {
            text += static_cast<wchar_t>(lead);
            ++at;
            continue;
        }
        // The mask keeps the lead's payload bits. For E2 82 AC the count is 2, the lead gives 2
        // shifted by twelve, and with 0xAC the result is 0x20AC.
        const long point = (static_cast<long>(lead & (0x3F >> count)) << (6 * count)) | rest;
        // F4 90 80 80 is well formed bit by bit but gives 0x110000, just past the last code point.
        if (point > 0x10FFFF) {
            text += static_cast<wchar_t>(lead);
            ++at;
            continue;
        }
        text += static_cast<wchar_t>(point);
        at += static_cast<size_t>(count) + 1;
    }
    return text;
}

fs::path StartPluginForFuzzing()
{
    static FuzzHome home;
    if (!home.path.empty())
        return home.path / "Database";
    // The process id keeps fuzzers running side by side in separate folders.
    home.path = fs::temp_directory_path() / ("kestrune-fuzz-" + std::to_string(ProcessId()));
    fs::create_directories(home.path / "Documents");
    fs::create_directories(home.path / "Database");
    std::ofstream(home.path / "Database" / "Untitled.fmp12") << "x";
    // Set before the init call below, so the plug-in already finds this home when it starts.
    SetHomeFolder(home.path);

    // Static, like the call block, so the addresses handed to the plug-in stay valid after this
    // function returns.
    static const std::u16string version = u"Pro 19.6.1";
    static FMX_ExternCallStruct pb{};
    pb.extnVersion = 57;
    pb.whichCall = fmx::kFMXT_Init;
    pb.parm1 = kFMXT_Pro;
    pb.parm2 = reinterpret_cast<uintptr_t>(version.c_str());
    pb.instanceID = LinkedPluginInstanceId(KESTRUNE_PLUGIN_PATH);
    pb.cStartScript = &FMXHost_StartScript;
    pb.cCurrentEnv = &FMXHost_SetCurrentEnv;
    FMExternCallProc(&pb);
    FuzzExpect(pb.result == fmx::kCurrentExtnVersion, "the plug-in starts");
    StopFileLogging();
    std::wstring database;
    FuzzExpect(GetFilePathAsFileRef(database, (home.path / "Database" / "Untitled.fmp12").wstring()),
               "the database file has a host path text");
    // The host is given the converted path text, not the native path, as its answer to this
    // calculation.
    FMXHost_SetCalculation("Get(FilePath)", wstring_to_utf8(database).c_str(), 0);
    return home.path / "Database";
}

void FuzzExpect(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken: %s\n", what);
    // Aborting ends the process abnormally, which the fuzzer reports together with the input.
    std::abort();
}
