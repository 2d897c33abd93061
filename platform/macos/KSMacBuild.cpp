// Facts of the macOS build that shared code asks for by name.
#include <cstdlib>

#include "Platform.h"

const char* GetPlatformName()
{
    return "Mac OS X";
}

const char* GetRegistryLineEnd()
{
    return "\r";
}

// The host's library is linked; every optional call is there.
void* LoadHostEntryPoints(HostEntryPoints& entryPoints)
{
    entryPoints.registerFunctionEx = &FM_ExprEnv_RegisterExternalFunctionEx;
    entryPoints.registerScriptStep = &FM_ExprEnv_RegisterScriptStep;
    entryPoints.unregisterScriptStep = &FM_ExprEnv_UnRegisterScriptStep;
    return nullptr;
}

void FreeHostLibrary(void* library)
{
    (void)library;
}

std::string GetHomeFolder()
{
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

int HostProgramParentSteps(bool webPublishing)
{
    return webPublishing ? 5 : 3;
}

// Aliases are symbolic links, named without an extension.
const wchar_t* AliasFileExtension()
{
    return L"";
}

bool HasArchiveAttribute()
{
    return false;
}

bool HasTagAttribute()
{
    return true;
}

bool ProgressWindowKeepsCancelAfterSetup()
{
    return false;
}

bool OffersWindowsOnlyFunctions()
{
    return false;
}

bool CarriesUnregisteredFunctions()
{
    return true;
}
