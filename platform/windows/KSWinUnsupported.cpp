// The platform operations the Windows build does not offer: each answers "not supported".
// The first group is not built yet; the issues that build them replace these forms with the real
// ones (and remove them here). The second group stays: the Windows build has no such attribute.
#include "KSErrorCodes.h"
#include "Platform.h"

// ---- Not built yet: the file, folder and information dialogs

short ShowOpenDialogEx(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                       const std::wstring&, const std::wstring&, bool, std::wstring&, std::vector<std::wstring>&, bool)
{
    return kserr::kNotSupported;
}

short ShowSaveDialogEx(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                       const std::wstring&, const std::wstring&, std::wstring&, std::vector<std::wstring>&)
{
    return kserr::kNotSupported;
}

short SelectFolder_OLD(WStringPtr, WStringPtr, std::wstring&)
{
    return kserr::kNotSupported;
}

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

short DisplayInfoDialog(const std::wstring&)
{
    return kserr::kNotSupported;
}

// ---- For good: items carry no tags in the Windows build

short SetFileAttributeTag(WStringPtr, WStringPtr)
{
    return kserr::kNotSupported;
}

short SetFileAttributeTagAdd(WStringPtr, WStringPtr)
{
    return kserr::kNotSupported;
}
