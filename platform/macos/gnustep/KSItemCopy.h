// Copying an item as a Mac's file manager does: a folder with everything in it, a symbolic link as
// a link (its target untouched), a file with its permissions and times.
#pragma once

#include <string>

#include "KSCocoaErrors.h"

namespace ksgnustep {

// Answers 0, or the errno of the first failure and whether it happened reading or writing.
int CopyItem(const std::string& source, const std::string& destination, FileAccess& failedAccess);

}  // namespace ksgnustep
