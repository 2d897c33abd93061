// What only the macOS layer itself asks of the mounted volumes.
#pragma once

#include "Platform.h"

// Finds the mounted volume whose root path (ending in "/") is exactly `rootPath` (UTF-8): 0 and
// its reference number, or -53. Logs the mounted volumes at debug level.
short FindVolumeByName(StringPtr& rootPath, short& volume);

// A volume's root path as the volume list gives it: with "/" at the end.
std::string VolumeRootPath(const char* posixPath);

// The boot volume's name as the desktop shows it (wide, and as UTF-8).
std::wstring GetHDNameW();
std::string GetHDName();
