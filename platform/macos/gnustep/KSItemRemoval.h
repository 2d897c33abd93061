// Removing an item as a Mac's file manager does: a folder with everything in it, a symbolic link
// itself (never its target).
#pragma once

#include <string>

namespace ksgnustep {

// Removes the item; a folder's tree is removed relative to open folders, each entry by the type
// its folder gives (as rm does), so its depth costs no path lookups. Answers 0, or the errno of
// the first failure (the rest of the tree is still removed where it can be).
int RemoveItem(const std::string& path);

}  // namespace ksgnustep
