// What stands at a path without following a link there, and the free space of a volume.
#include <cerrno>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "Platform.h"

KSLinkStatus GetLinkStatus(const boost::filesystem::path& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return KSLinkStatus::Missing;
    if (S_ISLNK(status.st_mode))
        return KSLinkStatus::Link;
    return S_ISDIR(status.st_mode) ? KSLinkStatus::Folder : KSLinkStatus::Other;
}

short GetVolumeFreeSpace(const std::wstring& path, uint64_t& bytes)
{
    struct statvfs info;
    if (statvfs(wstring_to_utf8(path).c_str(), &info) != 0)
        return GetErrorFromSystemErrorCode(errno);
    bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    return 0;
}
