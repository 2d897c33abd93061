// The plug-in started and stopped inside a benchmark program, as the host does it.
#pragma once

#include <filesystem>
#include <string>

#include "KSPluginEntry.h"
#include "TestPlatform.h"

// Starts the plug-in as the host does, with `home` as the home folder of its log.
inline void StartPlugin(const std::filesystem::path& home)
{
    std::filesystem::create_directories(home / "Documents");
    SetHomeFolder(home);
    static const std::u16string version = u"Pro 19.6.1";
    static FMX_ExternCallStruct pb{};
    pb.extnVersion = 57;
    pb.whichCall = fmx::kFMXT_Init;
    pb.parm1 = kFMXT_Pro;
    pb.parm2 = reinterpret_cast<uintptr_t>(version.c_str());
    FMExternCallProc(&pb);
}

inline void StopPlugin()
{
    static FMX_ExternCallStruct pb{};
    pb.whichCall = fmx::kFMXT_Shutdown;
    FMExternCallProc(&pb);
}
