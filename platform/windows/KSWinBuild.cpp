// Facts of the Windows build that shared code asks for by name.
#include <cstdlib>

#include "Platform.h"

// The texts returned in this file as pointers are literals that last as long as the module;
// callers must not free them.
const char* GetPlatformName()
{
    return "Windows";
}

const char* GetRegistryLineEnd()
{
    return "\r\n";
}

std::string GetHomeFolder()
{
    // USERPROFILE wins. Otherwise "C:" and "\Users\me" are joined to "C:\Users\me"; a variable
    // that is not set counts as empty, so the result can be empty.
    if (const char* profile = std::getenv("USERPROFILE"))
        return profile;
    const char* drive = std::getenv("HOMEDRIVE");
    const char* path = std::getenv("HOMEPATH");
    return std::string(drive ? drive : "") + (path ? path : "");
}

int HostProgramParentSteps(bool webPublishing)
{
    return webPublishing ? 4 : 2;
}

// Aliases are shell links.
const wchar_t* AliasFileExtension()
{
    return L".lnk";
}

bool HasArchiveAttribute()
{
    return true;
}

bool HasTagAttribute()
{
    return false;
}

bool ProgressWindowKeepsCancelAfterSetup()
{
    return true;
}

bool OffersWindowsOnlyFunctions()
{
    return true;
}

bool CarriesUnregisteredFunctions()
{
    return false;
}
