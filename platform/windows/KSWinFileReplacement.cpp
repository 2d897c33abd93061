// Replacing a file by a whole new one that stays the old file in all but its content: only a file
// with one name and the owner a new file of this process gets is replaced so; it keeps its
// attributes, creation time and security (given to the replacement first: not every system's
// replacement merges them).
#include "KSWindows.h"

#include "KSErrorCodes.h"
#include "KSWinErrors.h"
#include "KSWinFileSecurity.h"
#include "KSWinHandle.h"
#include "KSWinLongPaths.h"
#include "KSWinOwners.h"
#include "Platform.h"

namespace {

constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                      FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_TEMPORARY;

HANDLE OpenForLooking(const std::wstring& path, DWORD access)
{
    return CreateFileW(SystemPath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Whether the items at two paths have one owner.
bool SameOwnerAt(const std::wstring& one, const std::wstring& other)
{
    KSWinHandle first(OpenForLooking(one, READ_CONTROL)), second(OpenForLooking(other, READ_CONTROL));
    return first.IsOpen() && second.IsOpen() && SameOwner(first.Get(), second.Get());
}

// The old file's attributes and creation time on the new one, before the system's replacement
// merges the rest (which not every system does).
bool TakeOverAttributes(const std::wstring& file, const std::wstring& replacement)
{
    const DWORD attributes = GetFileAttributesW(SystemPath(file).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    KSWinHandle old(OpenForLooking(file, FILE_READ_ATTRIBUTES));
    KSWinHandle fresh(OpenForLooking(replacement, FILE_WRITE_ATTRIBUTES));
    FILETIME created;
    if (!old.IsOpen() || !fresh.IsOpen() || !GetFileTime(old.Get(), &created, nullptr, nullptr) ||
        !SetFileTime(fresh.Get(), &created, nullptr, nullptr))
        return false;
    const DWORD settable = attributes & kSettableAttributes;
    return SetFileAttributesW(SystemPath(replacement).c_str(), settable ? settable : FILE_ATTRIBUTE_NORMAL) != 0;
}

}  // namespace

bool FileReplaceableKeepingIdentity(const std::wstring& path)
{
    KSWinHandle file(OpenForLooking(path, FILE_READ_ATTRIBUTES | READ_CONTROL));
    BY_HANDLE_FILE_INFORMATION information;
    if (!file.IsOpen() || !GetFileInformationByHandle(file.Get(), &information))
        return false;
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    return information.nNumberOfLinks == 1 && OwnedByThisUser(file.Get());
}

short ReplaceFileKeepingIdentity(const std::wstring& file, const std::wstring& replacement)
{
    // the new file's owner is the one a new file of this process gets
    if (!FileReplaceableKeepingIdentity(file) || !SameOwnerAt(file, replacement) || !TakeOverAttributes(file, replacement))
        return kserr::kNotSupported;
    // the replacement was made private: it takes the old file's access before it takes its place
    if (TakeOverAccessList(file, replacement) != 0)
        return kserr::kNotSupported;
    if (ReplaceFileW(SystemPath(file).c_str(), SystemPath(replacement).c_str(), nullptr, 0, nullptr, nullptr))
        return kserr::kNoError;
    const DWORD error = GetLastError();
    // the old file where it was: it is written in place instead
    if (GetFileAttributesW(SystemPath(file).c_str()) != INVALID_FILE_ATTRIBUTES)
        return kserr::kNotSupported;
    // gone from its name: the new one there at least
    if (MoveFileExW(SystemPath(replacement).c_str(), SystemPath(file).c_str(), MOVEFILE_REPLACE_EXISTING))
        return kserr::kNoError;
    return GetErrorFromFailedCall(error);
}
