// The plug-in library's own module.
#pragma once

#include "KSWindows.h"

// The module handle of the library this code is linked into; null when the system cannot tell.
HMODULE GetPluginModuleHandle();
