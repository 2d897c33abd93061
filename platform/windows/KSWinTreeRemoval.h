// Walking and erasing folder trees with paths of any length.
#pragma once

#include <string>

// Whether every path inside the item (a folder's search pattern "\*" included), written from a
// plain path of `plainLength` characters, stays below MAX_PATH. Links to folders are not entered.
// `systemPath` is the item's path as the file calls take it, `attributes` its attributes.
bool TreeFitsShortPaths(const std::wstring& systemPath, size_t plainLength, unsigned long attributes);
// Erases the item, a folder with everything inside it, read-only items too; a link to a folder is
// removed without its target's contents. Stops at the first item that cannot be removed and
// answers its code; 0 when all is gone.
short RemoveTree(const std::wstring& systemPath);
