#include "KSWinFileSecurity.h"

#include <aclapi.h>

#include "KSWinLongPaths.h"
#include "KSWinOwners.h"

KSPrivateSecurity::KSPrivateSecurity()
{
    PSID user = ThisUserSid(mUser);
    if (!user)
        return;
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
    mMade = true;
}

DWORD InheritFolderSecurity(const std::wstring& path)
{
    ACL empty;
    if (!InitializeAcl(&empty, sizeof(empty), ACL_REVISION))
        return GetLastError();
    std::wstring name = SystemPath(path);
    // an unprotected list of no entries of its own: what the folder passes on, only
    return SetNamedSecurityInfoW(&name[0], SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                 &empty, nullptr);
}

DWORD TakeOverAccessList(const std::wstring& file, const std::wstring& replacement)
{
    const std::wstring from = SystemPath(file), to = SystemPath(replacement);
    DWORD needed = 0;
    GetFileSecurityW(from.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0)
        return GetLastError();
    std::vector<unsigned char> descriptor(needed);
    if (!GetFileSecurityW(from.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed) ||
        !SetFileSecurityW(to.c_str(), DACL_SECURITY_INFORMATION, descriptor.data()))
        return GetLastError();
    return 0;
}
