// What stands at a path without following a reparse point there, and the free space of a volume.
#include "KSWindows.h"

#include "KSWinErrors.h"
#include "Platform.h"

KSLinkStatus GetLinkStatus(const boost::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return KSLinkStatus::Missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return KSLinkStatus::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? KSLinkStatus::Folder : KSLinkStatus::Other;
}

short GetVolumeFreeSpace(const std::wstring& path, uint64_t& bytes)
{
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr))
        return GetErrorFromFailedCall(GetLastError());
    bytes = available.QuadPart;
    return 0;
}
