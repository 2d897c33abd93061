// The user's trash in the freedesktop.org layout: the folder Trash in
// $XDG_DATA_HOME (default ~/.local/share), each item in files/ and, under the same name with
// ".trashinfo", its original path and deletion time in info/.
#pragma once

#include <ctime>
#include <string>

namespace ksgnustep {

std::string TrashFolder();
// Moves the item into the trash; 0 and where it went, or an errno value.
int MoveToTrash(const std::string& path, std::string& trashedPath);

// The name the item gets in the trash on the given attempt (1, 2, ...): a.txt, a 2.txt, a 3.txt.
std::string TrashName(const std::string& name, int attempt);
// The info file's text.
std::string TrashInfo(const std::string& originalPath, std::time_t deletion);

}  // namespace ksgnustep
