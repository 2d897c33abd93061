// Who owns an item, as the system's security information says.
#pragma once

#include "KSWindows.h"

// Whether the open item belongs to this process's user, or to the owner its new objects get.
bool OwnedByThisUser(HANDLE item);
// Whether two open items have one owner.
bool SameOwner(HANDLE one, HANDLE other);
