// The security of the files the layer writes: this user's alone while they are written, then what
// a new file of their folder, or the file they replace, has.
#pragma once

#include "KSWindows.h"

#include <string>
#include <vector>

// A security that grants this process's user alone, passed on from no folder, for a file made with
// it. It is not copied: the descriptor points into its own parts.
class KSPrivateSecurity {
public:
    KSPrivateSecurity();
    KSPrivateSecurity(const KSPrivateSecurity&) = delete;
    KSPrivateSecurity& operator=(const KSPrivateSecurity&) = delete;
    // Null when it could not be made (the system's last error says why).
    SECURITY_ATTRIBUTES* Attributes() { return mMade ? &mAttributes : nullptr; }

private:
    std::vector<unsigned char> mUser;
    std::vector<unsigned char> mList;
    SECURITY_DESCRIPTOR mDescriptor = {};
    SECURITY_ATTRIBUTES mAttributes = {};
    bool mMade = false;
};

// Gives the open file at `path` the access a new file of its folder gets: what the folder hands
// down, or else the token's default. 0 or the system's error.
DWORD GiveNewFileSecurity(HANDLE file, const std::wstring& path);
// Gives the file at `replacement` the access control list of the file at `file`; 0 or the system's
// error.
DWORD TakeOverAccessList(const std::wstring& file, const std::wstring& replacement);
