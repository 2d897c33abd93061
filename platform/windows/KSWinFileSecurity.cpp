/*
 * Gives files their access lists through the Win32 security calls. A file can be created with a
 * list for the current user alone, and later given either what its folder hands down or the list
 * of another file. GiveNewFileSecurity first lets the system work out the inherited entries, and
 * computes a list itself only when the outcome is empty. The calls that take a path pass it
 * through SystemPath, so long ones work too.
 */
#include "KSWinFileSecurity.h"

#include <aclapi.h>

#include "KSWinHandle.h"
#include "KSWinLongPaths.h"
#include "KSWinOwners.h"

namespace {

// What the generic rights mean for a file.
GENERIC_MAPPING FileMapping()
{
    return {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
}

// Owns a descriptor made by CreatePrivateObjectSecurityEx.
class KSPrivateObjectSecurity {
public:
    // Starts with no descriptor, so the destructor has nothing to destroy if the creating call
    // fails or is never made.
    KSPrivateObjectSecurity() = default;
    ~KSPrivateObjectSecurity()
    {
        if (mDescriptor)
            DestroyPrivateObjectSecurity(&mDescriptor);
    }
    KSPrivateObjectSecurity(const KSPrivateObjectSecurity&) = delete;
    KSPrivateObjectSecurity& operator=(const KSPrivateObjectSecurity&) = delete;
    // The slot for the creating call to fill. Use it once per object: a second fill would
    // overwrite the pointer and leak the first descriptor.
    PSECURITY_DESCRIPTOR* Out() { return &mDescriptor; }
    PSECURITY_DESCRIPTOR Get() const { return mDescriptor; }

private:
    PSECURITY_DESCRIPTOR mDescriptor = nullptr;
};

std::wstring ParentFolderText(const std::wstring& path)
{
    // Either slash ends the folder part: "C:\data\a.txt" gives "C:\data". A bare name gives an
    // empty text, which NewFileAccessList takes as no folder.
    const size_t last = path.find_last_of(L"\\/");
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

// The access list a new file of `folder` gets; false when the system gives none for it.
bool NewFileAccessList(const std::wstring& folder, KSPrivateObjectSecurity& made, ACL*& list)
{
    PSECURITY_DESCRIPTOR folderHeld = nullptr;
    if (folder.empty() || GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                                nullptr, nullptr, nullptr, &folderHeld) != ERROR_SUCCESS)
        folderHeld = nullptr;  // the token's default then
    HANDLE opened = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened);
    KSWinHandle token(opened);
    GENERIC_MAPPING mapping = FileMapping();
    // The system merges the folder's inheritable entries as it would for a new object. FALSE says
    // the object is no container, so entries meant for subfolders alone do not apply, and the
    // mapping turns generic rights into file rights. With no parent descriptor, the token supplies
    // the default list.
    const BOOL computed = CreatePrivateObjectSecurityEx(
        folderHeld, nullptr, made.Out(), nullptr, FALSE, SEF_DACL_AUTO_INHERIT | SEF_AVOID_OWNER_CHECK |
        SEF_AVOID_PRIVILEGE_CHECK, token.IsOpen() ? token.Get() : nullptr, &mapping);
    // The new descriptor is separate from the folder's, which can go now.
    if (folderHeld)
        LocalFree(folderHeld);
    BOOL present = FALSE, defaulted = FALSE;
    list = nullptr;
    // The list points into the descriptor that `made` owns, so the caller must keep `made` alive
    // while using it.
    return computed && GetSecurityDescriptorDacl(made.Get(), &present, &list, &defaulted) && present && list;
}

// Whether the open file's access list holds no entry at all.
bool GrantsNobody(HANDLE file)
{
    PSECURITY_DESCRIPTOR held = nullptr;
    ACL* list = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr, &held) !=
        ERROR_SUCCESS)
        return false;
    // A missing list (null) grants everyone access, while a list with no entries grants it to no
    // one; only the second counts here. The list lies inside `held`, so it is read before that is
    // freed.
    const bool none = list && list->AceCount == 0;
    LocalFree(held);
    return none;
}

}  // namespace

KSPrivateSecurity::KSPrivateSecurity()
{
    PSID user = ThisUserSid(mUser);
    if (!user)
        return;
    // Room for one entry. ACCESS_ALLOWED_ACE already counts the first four bytes of the SID, so
    // the sum is slightly generous: for a 28-byte SID it is 8 + 12 + 28 = 48 bytes where 44 would
    // do. The buffer must not be resized after this, as the descriptor keeps its address.
    mList.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user));
    ACL* list = reinterpret_cast<ACL*>(mList.data());
    if (!InitializeAcl(list, static_cast<DWORD>(mList.size()), ACL_REVISION) ||
        !AddAccessAllowedAce(list, ACL_REVISION, FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE, user) ||
        !InitializeSecurityDescriptor(&mDescriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&mDescriptor, TRUE, list, FALSE) ||
        !SetSecurityDescriptorControl(&mDescriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return;
    mAttributes.nLength = sizeof(mAttributes);
    mAttributes.lpSecurityDescriptor = &mDescriptor;
    mAttributes.bInheritHandle = FALSE;
    // Set last, so that a failure in an earlier step leaves Attributes() answering null, not a
    // half-built descriptor.
    mMade = true;
}

DWORD GiveNewFileSecurity(HANDLE file, const std::wstring& path)
{
    // an unprotected list of no entries of its own, set by name: what the folder passes on, only
    ACL empty;
    if (!InitializeAcl(&empty, sizeof(empty), ACL_REVISION))
        return GetLastError();
    std::wstring name = SystemPath(path);
    if (DWORD code = SetNamedSecurityInfoW(&name[0], SE_FILE_OBJECT,
                                           DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                           nullptr, &empty, nullptr))
        return code;
    // The handle must be of the same file as `path`: the list was just written by name and is read
    // back by handle.
    if (!GrantsNobody(file))
        return 0;
    // a folder that passes nothing on: a new file then has the token's default
    KSPrivateObjectSecurity made;
    ACL* list = nullptr;
    if (!NewFileAccessList(ParentFolderText(name), made, list))
        return ERROR_INVALID_SECURITY_DESCR;
    // Still unprotected, so the file stays open to inheritance from its folder.
    return SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                           nullptr, nullptr, list, nullptr);
}

DWORD TakeOverAccessList(const std::wstring& file, const std::wstring& replacement)
{
    const std::wstring from = SystemPath(file), to = SystemPath(replacement);
    DWORD needed = 0;
    // Asks only for the size. This call is expected to fail for want of a buffer; a size still at
    // 0 is the sign of a real error.
    GetFileSecurityW(from.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0)
        return GetLastError();
    std::vector<unsigned char> descriptor(needed);
    if (!GetFileSecurityW(from.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed) ||
        !SetFileSecurityW(to.c_str(), DACL_SECURITY_INFORMATION, descriptor.data()))
        return GetLastError();
    return 0;
}
