// The kind text a Mac shows for an item (its localized type description), from what the item is
// and its name extension.
#pragma once

#include <string>

namespace ksgnustep {

enum class ItemClass { kFolder, kVolume, kLink, kExecutable, kFile };

std::string KindText(ItemClass item, const std::string& name);
// Whether a file's kind depends on its permissions: only where its name has no extension.
bool KindDependsOnPermissions(const std::string& name);

// 0 and the kind of the item at `path`, or an errno value.
int KindOfItem(const std::string& path, std::string& kind);

}  // namespace ksgnustep
