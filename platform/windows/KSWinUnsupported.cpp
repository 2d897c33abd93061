// The platform operations the Windows build does not offer: each answers "not supported".
// The first group is not built yet; the issues that build them replace these forms with the real
// ones (and remove them here). The second group stays: the Windows build has no such attribute.
#include "KSErrorCodes.h"
#include "Platform.h"

// ---- Not built yet

bool GetLayoutOffset(KSHostWindow, FMMode, Point& offset)
{
    offset = Point();
    return false;
}

short SetFileAttributeReadOnly(WStringPtr, bool)
{
    return kserr::kNotSupported;
}

short SetFileAttributeHidden(WStringPtr, bool)
{
    return kserr::kNotSupported;
}

short SetFileAttributeDataTime(WStringPtr, StringPtr, int64_t)
{
    return kserr::kNotSupported;
}

short SetFileAttributeArchive(WStringPtr, bool)
{
    return kserr::kNotSupported;
}

short GetFileAttributeKind(WStringPtr, std::wstring&)
{
    return kserr::kNotSupported;
}

short GetFileAttributeReadOnly(WStringPtr, bool&)
{
    return kserr::kNotSupported;
}

short GetFileAttributeWriteable(WStringPtr, bool&)
{
    return kserr::kNotSupported;
}

short GetFileAttributeHidden(WStringPtr, bool&)
{
    return kserr::kNotSupported;
}

short GetFileAttributeArchive(WStringPtr, bool&)
{
    return kserr::kNotSupported;
}

short GetFileAttributeDataTime(WStringPtr, StringPtr, std::wstring&)
{
    return kserr::kNotSupported;
}

short GetFileAttributeDataTime(WStringPtr, StringPtr, int64_t&)
{
    return kserr::kNotSupported;
}

short GetFileDataTimeFromTime(const int64_t&, std::wstring&)
{
    return kserr::kNotSupported;
}

short GetFileAttributeIsNetwork(WStringPtr, bool&)
{
    return kserr::kNotSupported;
}

short GetFileAttributeVolumeFileSystem(WStringPtr, std::wstring&)
{
    return kserr::kNotSupported;
}

short GetFileAttributeVolumeName(WStringPtr, std::wstring&)
{
    return kserr::kNotSupported;
}

short FileDelete(WStringPtr, bool)
{
    return kserr::kNotSupported;
}

short FileMoveToTrash(WStringPtr, bool)
{
    return kserr::kNotSupported;
}

short GetFileIcon(WStringPtr, const long&, std::vector<unsigned char>&)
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
