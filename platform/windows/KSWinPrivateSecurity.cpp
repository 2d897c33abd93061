/*
 * Builds an access list that admits this process's user alone, and later replaces it with the one
 * a new file of the folder would get. NewFileSecurity works out that usual list; the constructor
 * calls it just to learn whether there is one, and GiveNewFileSecurity applies it. The protected
 * flag links the two steps: the constructor sets it, and GiveNewFileSecurity leaves a file without
 * it as it is.
 */
#include "KSWinPrivateSecurity.h"

#include <aclapi.h>

#include "KSWinHandle.h"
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
    KSPrivateObjectSecurity() = default;
    ~KSPrivateObjectSecurity()
    {
        if (mDescriptor)
            DestroyPrivateObjectSecurity(&mDescriptor);
    }
    // A copy would destroy the same descriptor twice.
    KSPrivateObjectSecurity(const KSPrivateObjectSecurity&) = delete;
    KSPrivateObjectSecurity& operator=(const KSPrivateObjectSecurity&) = delete;
    PSECURITY_DESCRIPTOR* Out() { return &mDescriptor; }
    PSECURITY_DESCRIPTOR Get() const { return mDescriptor; }

private:
    PSECURITY_DESCRIPTOR mDescriptor = nullptr;
};

// The security a new file of `folder` gets; false when it holds no access list (the volume keeps
// none for it).
bool NewFileSecurity(const std::wstring& folder, KSPrivateObjectSecurity& made, ACL*& list)
{
    PSECURITY_DESCRIPTOR folderHeld = nullptr;
    if (folder.empty() || GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                                nullptr, nullptr, nullptr, &folderHeld) != ERROR_SUCCESS)
        folderHeld = nullptr;  // the token's default then
    HANDLE opened = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened);
    KSWinHandle token(opened);
    GENERIC_MAPPING mapping = FileMapping();
    // The FALSE asks for what a file inherits, not a folder; the mapping turns generic rights into
    // file rights.
    const BOOL computed = CreatePrivateObjectSecurityEx(
        folderHeld, nullptr, made.Out(), nullptr, FALSE, SEF_DACL_AUTO_INHERIT | SEF_AVOID_OWNER_CHECK |
        SEF_AVOID_PRIVILEGE_CHECK, token.IsOpen() ? token.Get() : nullptr, &mapping);
    if (folderHeld)
        LocalFree(folderHeld);
    BOOL present = FALSE, defaulted = FALSE;
    list = nullptr;
    // A list that is present but null would let everyone in, so it counts as none. A list returned
    // here points into `made` and lasts only as long as it does.
    return computed && GetSecurityDescriptorDacl(made.Get(), &present, &list, &defaulted) && present && list;
}

}  // namespace

std::wstring ParentFolderText(const std::wstring& path)
{
    const size_t last = path.find_last_of(L"\\/");
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

KSPrivateSecurity::KSPrivateSecurity(const std::wstring& folder)
{
    KSPrivateObjectSecurity made;
    ACL* finalList = nullptr;
    if (!NewFileSecurity(folder, made, finalList))
        return;
    HANDLE opened = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened);
    KSWinHandle token(opened);
    PSID user = nullptr;
    if (!token.IsOpen() || !TokenSid(token.Get(), TokenUser, mUser, user))
        return;
    // ACCESS_ALLOWED_ACE already counts the SID's first DWORD, so that is taken off: a 28-byte SID
    // gives 8 + 12 - 4 + 28 = 44. The next line rounds up to whole DWORDs.
    const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(user);
    mList.resize((size + sizeof(DWORD) - 1) & ~(sizeof(DWORD) - 1));
    ACL* list = reinterpret_cast<ACL*>(mList.data());
    if (!InitializeAcl(list, static_cast<DWORD>(mList.size()), ACL_REVISION) ||
        !AddAccessAllowedAce(list, ACL_REVISION, FILE_ALL_ACCESS, user) ||
        !InitializeSecurityDescriptor(&mDescriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&mDescriptor, TRUE, list, FALSE) ||
        !SetSecurityDescriptorControl(&mDescriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return;
    mAttributes.nLength = sizeof(mAttributes);
    mAttributes.lpSecurityDescriptor = &mDescriptor;
    mAttributes.bInheritHandle = FALSE;
    // Set last, so that Attributes() stays null after any failure above. The attributes point at
    // mDescriptor, and that at mList, so the object has to live until the file is created.
    mMade = true;
}

bool GiveNewFileSecurity(HANDLE file, const std::wstring& path)
{
    PSECURITY_DESCRIPTOR held = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr, &held) !=
        ERROR_SUCCESS)
        return false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    const bool privateOne = GetSecurityDescriptorControl(held, &control, &revision) && (control & SE_DACL_PROTECTED);
    LocalFree(held);
    if (!privateOne)
        return true;  // made with the usual security
    KSPrivateObjectSecurity made;
    ACL* list = nullptr;
    if (!NewFileSecurity(ParentFolderText(path), made, list))
        return false;
    // Lifting the protection lets the folder's entries apply again, and makes a second call return
    // early. The handle needs READ_CONTROL for the query above and WRITE_DAC for this.
    return SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                           nullptr, nullptr, list, nullptr) == ERROR_SUCCESS;
}
