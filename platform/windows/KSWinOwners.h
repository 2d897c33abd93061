// Who owns an item, as the system's security information says.
#pragma once

#include "KSWindows.h"

#include <vector>

// Whether the open item belongs to this process's user, or to the owner its new objects get.
bool OwnedByThisUser(HANDLE item);
// Whether two open items have one owner.
bool SameOwner(HANDLE one, HANDLE other);
// The SID of this process's user, held in `information`; null when the process's token cannot be
// read.
PSID ThisUserSid(std::vector<unsigned char>& information);
