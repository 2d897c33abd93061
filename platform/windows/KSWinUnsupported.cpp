// The platform operations the Windows build does not offer: each answers "not supported" (or
// nothing chosen).
#include "KSErrorCodes.h"
#include "Platform.h"

// ---- The macOS build's own choosers, which no external function calls

short SelectFileOrFolder_OLD(WStringPtr, WStringPtr, bool, std::wstring&)
{
    return kserr::kNotSupported;
}

short SelectFileOrFolder(const std::wstring&, const std::wstring&, bool, bool, std::vector<std::wstring>&)
{
    return kserr::kNotSupported;
}

WStringPtr SaveFileDialog(WStringPtr, WStringPtr, WStringPtr)
{
    return MakeWStringPtr(std::wstring());
}

// ---- Items carry no tags in the Windows build

short SetFileAttributeTag(WStringPtr, WStringPtr)
{
    return kserr::kNotSupported;
}

short SetFileAttributeTagAdd(WStringPtr, WStringPtr)
{
    return kserr::kNotSupported;
}
