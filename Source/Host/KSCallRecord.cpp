/*
 * Defines the shared call record pointer, null until one is stored.
 */
#include "KSCallRecord.h"

std::atomic<FMX_ExternCallStruct*> gFMX_ExternCallPtr{nullptr};
