/*
 * Compares the owners of open items by SID, working from handles and not from paths. OwnerOf reads
 * an item's owner, TokenSid reads a SID out of a token, and the two public checks pass the results
 * to EqualSid. Each SID is a pointer into a buffer its caller holds, so that buffer has to outlive
 * the comparison. An owner that cannot be read counts as no match.
 */
#include "KSWinOwners.h"

#include <aclapi.h>

#include <memory>
#include <vector>

#include "KSWinHandle.h"

namespace {

using SecurityDescriptor = std::unique_ptr<void, HLOCAL (*)(HLOCAL)>;

// The owner of an open item, while `descriptor` holds it.
PSID OwnerOf(HANDLE item, SecurityDescriptor& descriptor)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR held = nullptr;
    if (GetSecurityInfo(item, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &held) !=
        ERROR_SUCCESS)
        return nullptr;
    descriptor.reset(held);
    return owner;
}

}  // namespace

bool TokenSid(HANDLE token, TOKEN_INFORMATION_CLASS which, std::vector<unsigned char>& information, PSID& sid)
{
    DWORD size = 0;
    // This first call is there for the size alone and is expected to fail; a size of zero means
    // nothing can be read.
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

bool OwnedByThisUser(HANDLE item)
{
    SecurityDescriptor descriptor(nullptr, LocalFree);
    PSID owner = OwnerOf(item, descriptor);
    if (!owner)
        return false;
    HANDLE opened = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened);
    KSWinHandle token(opened);
    if (!token.IsOpen())
        return false;
    // Both are tried because they can differ: an elevated administrator's new files may belong to
    // the Administrators group.
    for (TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
        std::vector<unsigned char> information;
        PSID sid = nullptr;
        if (TokenSid(token.Get(), which, information, sid) && EqualSid(owner, sid))
            return true;
    }
    return false;
}

bool SameOwner(HANDLE one, HANDLE other)
{
    SecurityDescriptor oneDescriptor(nullptr, LocalFree), otherDescriptor(nullptr, LocalFree);
    PSID a = OwnerOf(one, oneDescriptor);
    PSID b = OwnerOf(other, otherDescriptor);
    return a && b && EqualSid(a, b);
}
