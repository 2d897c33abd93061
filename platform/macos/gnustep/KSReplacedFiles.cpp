// Replacing a file by a whole new one that stays the old file in all but its content, as a Mac
// replaces an item: only a file with one name and of this user is replaced so; it keeps its group,
// permissions, extended attributes and creation date.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "KSErrorCodes.h"
#include "KSFileMetadata.h"
#include "Platform.h"

using namespace ksgnustep;

bool FileReplaceableKeepingIdentity(const std::wstring& path)
{
    struct stat status;
    return ::lstat(wstring_to_utf8(path).c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
           status.st_uid == ::geteuid();
}

short ReplaceFileKeepingIdentity(const std::wstring& file, const std::wstring& replacement)
{
    if (!FileReplaceableKeepingIdentity(file))
        return kserr::kNotSupported;
    const std::string from = wstring_to_utf8(file), to = wstring_to_utf8(replacement);
    if (TakeOverMetadata(from, to) != 0)
        return kserr::kNotSupported;
    if (std::rename(to.c_str(), from.c_str()) != 0)
        return GetErrorFromSystemErrorCode(errno);
    return kserr::kNoError;
}
