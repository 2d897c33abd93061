// Who owns an item, as the system's security information says.
#pragma once

#include <vector>

#include "KSWindows.h"

// What the token says of its user (TokenUser) or of the owner of the objects it makes
// (TokenOwner): the SID of either, held in `information`.
bool TokenSid(HANDLE token, TOKEN_INFORMATION_CLASS which, std::vector<unsigned char>& information, PSID& sid);

// Whether the open item belongs to this process's user, or to the owner its new objects get.
bool OwnedByThisUser(HANDLE item);
// Whether two open items have one owner.
bool SameOwner(HANDLE one, HANDLE other);
