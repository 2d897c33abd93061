// The registration table: every external function with its id, address and parameter range, in
// the order start-up registers them.
#pragma once

#include <vector>

#include "fmx/FMXHostAPI.h"

class KSFileMakerPlugin;

struct KSFunctionRow {
    fmx::int16 id;
    fmx::ExtPluginType function;  // null for a function this build does not have yet
    int minArgs;
    int maxArgs;                  // 0 means the same as minArgs
    bool hidden;                  // registered with flags 0
};

std::vector<KSFunctionRow> FunctionRows();

// Registers every row that has a function; the host's answers are remembered by the plug-in object.
void RegisterFunctions(KSFileMakerPlugin& plugin);
