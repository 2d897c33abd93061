// Replacing a file by a whole new one that stays the old file in all but its content: only a file
// with one name and the owner a new file of this process gets is replaced so; it keeps its
// attributes, creation time and security (the system's replacement merges them).
#include "KSWindows.h"

#include <aclapi.h>

#include <memory>
#include <vector>

#include "KSErrorCodes.h"
#include "KSWinHandle.h"
#include "KSWinErrors.h"
#include "KSWinLongPaths.h"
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

// What the process's token says of its user (TokenUser) or of the owner of the objects it makes
// (TokenOwner): the SID of either.
bool TokenSid(TOKEN_INFORMATION_CLASS which, std::vector<unsigned char>& information, PSID& sid)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    KSWinHandle closing(token);
    DWORD size = 0;
    GetTokenInformation(token, which, nullptr, 0, &size);
    if (size == 0)
        return false;
    information.resize(size);
    if (!GetTokenInformation(token, which, information.data(), size, &size))
        return false;
    sid = which == TokenUser ? reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid
                             : reinterpret_cast<TOKEN_OWNER*>(information.data())->Owner;
    return true;
}

// The owner of an open item, while `descriptor` holds it.
PSID OwnerOf(HANDLE item, std::unique_ptr<void, HLOCAL (*)(HLOCAL)>& descriptor)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR held = nullptr;
    if (GetSecurityInfo(item, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &held) !=
        ERROR_SUCCESS)
        return nullptr;
    descriptor.reset(held);
    return owner;
}

// Whether the item belongs to this process's user, or to the owner its new objects get.
bool OwnedByThisUser(HANDLE item)
{
    std::unique_ptr<void, HLOCAL (*)(HLOCAL)> descriptor(nullptr, LocalFree);
    PSID owner = OwnerOf(item, descriptor);
    if (!owner)
        return false;
    for (TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
        std::vector<unsigned char> information;
        PSID sid = nullptr;
        if (TokenSid(which, information, sid) && EqualSid(owner, sid))
            return true;
    }
    return false;
}

// Whether two items have one owner.
bool SameOwner(const std::wstring& one, const std::wstring& other)
{
    KSWinHandle first(OpenForLooking(one, READ_CONTROL)), second(OpenForLooking(other, READ_CONTROL));
    std::unique_ptr<void, HLOCAL (*)(HLOCAL)> firstDescriptor(nullptr, LocalFree), secondDescriptor(nullptr, LocalFree);
    PSID a = first.IsOpen() ? OwnerOf(first.Get(), firstDescriptor) : nullptr;
    PSID b = second.IsOpen() ? OwnerOf(second.Get(), secondDescriptor) : nullptr;
    return a && b && EqualSid(a, b);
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
    if (!FileReplaceableKeepingIdentity(file) || !SameOwner(file, replacement) || !TakeOverAttributes(file, replacement))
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
