// The host's entry point and the start-up handler.
#pragma once

#include "fmx/FMXExtern.h"

FMX_EXPORT void FMExternCallProc(FMX_ExternCallStruct* pb);

// Starts the plug-in; answers 79 to enable it, -2 not to.
int InitializePlugin(const FMX_ExternCallStruct& pb);
