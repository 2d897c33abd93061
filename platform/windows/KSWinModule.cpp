// The plug-in's own module and its string table, and the host's plug-in library.
#include "KSWinModule.h"

#include <algorithm>

#include "KSPluginModule.h"
#include "Platform.h"

HMODULE GetPluginModuleHandle()
{
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQueryEx(GetCurrentProcess(), reinterpret_cast<LPCVOID>(&GetPluginModuleHandle), &info, sizeof(info)) == 0)
        return nullptr;
    return static_cast<HMODULE>(info.AllocationBase);
}

bool LoadResourceText(unsigned short id, std::wstring& text)
{
    wchar_t buffer[255];
    int length = LoadStringW(GetPluginModuleHandle(), id, buffer, 255);
    if (length <= 0)
        return false;
    text.assign(buffer, static_cast<size_t>(length));
    return true;
}

// Texts only this build's string table has, after the shared ones.
std::vector<unsigned short> PlatformResourceIds()
{
    return {23268, 23267};
}

// One string table holds every id, so the table name does not matter here. The string comes from
// the module the host named in the call record; a longer text is cut to fit with its terminator.
uint32_t LoadHostString(unsigned short resourceId, const char* table, uint16_t* buffer, uint32_t capacity)
{
    (void)table;
    if (!buffer || capacity == 0 || !PluginModule())
        return 0;
    HMODULE module = static_cast<HMODULE>(const_cast<void*>(PluginModule()));
    const wchar_t* text = nullptr;
    int length = LoadStringW(module, resourceId, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return 0;
    uint32_t count = std::min(static_cast<uint32_t>(length), capacity - 1);
    std::copy(text, text + count, buffer);
    buffer[count] = 0;
    return count;
}

namespace {

template <class Call>
void Find(HMODULE library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

// The host's library is already loaded in its process; a host without the extended registration
// has no script-step calls either.
void* LoadHostEntryPoints(HostEntryPoints& entryPoints)
{
    HMODULE library = LoadLibraryW(L"FMWrapper.dll");
    if (!library)
        return nullptr;
    Find(library, "FM_ExprEnv_RegisterExternalFunctionEx", entryPoints.registerFunctionEx);
    if (!entryPoints.registerFunctionEx)
        return library;
    Find(library, "FM_ExprEnv_RegisterScriptStep", entryPoints.registerScriptStep);
    if (entryPoints.registerScriptStep)
        Find(library, "FM_ExprEnv_UnRegisterScriptStep", entryPoints.unregisterScriptStep);
    return library;
}

void FreeHostLibrary(void* library)
{
    if (library)
        FreeLibrary(static_cast<HMODULE>(library));
}
