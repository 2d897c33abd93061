// The call record of the message being handled; every message replaces it, on any host thread.
// Read it once (CurrentCallRecord) and use what was read.
#pragma once

#include <atomic>

#include "fmx/FMXExtern.h"

extern std::atomic<FMX_ExternCallStruct*> gFMX_ExternCallPtr;
inline FMX_ExternCallStruct* CurrentCallRecord()
{
    return gFMX_ExternCallPtr.load();
}
