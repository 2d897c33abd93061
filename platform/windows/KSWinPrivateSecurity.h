// The security of a file while it is written (this user's alone) and once it is whole (what a new
// file of its folder gets).
#pragma once

#include <string>
#include <vector>

#include "KSWindows.h"

// Security attributes whose access list lets this process's user alone in, inheriting nothing,
// for a new file of `folder`. Attributes() is null where the volume keeps no access list for a new
// file or they cannot be made: the file is then made with the usual security.
class KSPrivateSecurity {
public:
    explicit KSPrivateSecurity(const std::wstring& folder);
    KSPrivateSecurity(const KSPrivateSecurity&) = delete;
    KSPrivateSecurity& operator=(const KSPrivateSecurity&) = delete;

    SECURITY_ATTRIBUTES* Attributes() { return mMade ? &mAttributes : nullptr; }

private:
    std::vector<unsigned char> mUser;  // the token's user information, which holds the SID
    std::vector<unsigned char> mList;  // the access list
    SECURITY_DESCRIPTOR mDescriptor{};
    SECURITY_ATTRIBUTES mAttributes{};
    bool mMade = false;
};

// The folder holding `path`; empty when it names none.
std::wstring ParentFolderText(const std::wstring& path);

// Gives the open file at `path`, when it was made with the private security above, the access list
// a new file of its folder gets: what the folder hands down, or else the token's default. True
// when it has it.
bool GiveNewFileSecurity(HANDLE file, const std::wstring& path);
