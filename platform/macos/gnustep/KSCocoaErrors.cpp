/*
 * Translates errno values into Cocoa file error codes and tells beforehand whether removing an
 * item would be refused. The removal check first looks for the item, then tests the permissions of
 * its parent folder, and sends a failed test through the same translation as a write error.
 */
#include "KSCocoaErrors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ksgnustep {

int CocoaErrorFromErrno(int error, FileAccess access)
{
    // Some causes have a code of their own only for writing: EEXIST gives 516 on a write but the
    // general 256 on a read.
    const bool write = access == FileAccess::kWrite;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return kCocoaFileNoSuchFile;
    case EACCES:
    case EPERM:
        return write ? kCocoaFileWriteNoPermission : kCocoaFileReadNoPermission;
    case EEXIST:
    case ENOTEMPTY:
        return write ? kCocoaFileWriteFileExists : kCocoaFileReadUnknown;
    case ENOSPC:
    case EDQUOT:
        return write ? kCocoaFileWriteOutOfSpace : kCocoaFileReadUnknown;
    case EROFS:
        return write ? kCocoaFileWriteVolumeReadOnly : kCocoaFileReadUnknown;
    case ENAMETOOLONG:
        return write ? kCocoaFileWriteInvalidFileName : kCocoaFileReadInvalidFileName;
    default:
        return write ? kCocoaFileWriteUnknown : kCocoaFileReadUnknown;
    }
}

static std::string ParentOf(const std::string& path)
{
    // Separators at the end are skipped first: "/a/b/" gives "/a", "/a" gives "/" and "a" gives
    // ".". A path that is empty or only slashes gives "/".
    std::string::size_type end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return "/";
    std::string::size_type slash = path.rfind('/', end);
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

static bool Exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow a link, so a symbolic link whose target is gone still exists and can
    // be removed.
    return ::lstat(path.c_str(), &info) == 0;
}

static int WritableFolderRefusal(const std::string& folder)
{
    // Removing an entry changes its folder, so the folder must be writable and searchable; the
    // item's own mode is not asked.
    if (::access(folder.c_str(), W_OK | X_OK) == 0)
        return 0;
    return CocoaErrorFromErrno(errno, FileAccess::kWrite);
}

int RemoveRefusal(const std::string& path)
{
    if (!Exists(path))
        return kCocoaFileNoSuchFile;
    return WritableFolderRefusal(ParentOf(path));
}

}  // namespace ksgnustep
