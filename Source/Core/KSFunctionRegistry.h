// The registration side of the function registry (KSFunctionRegistry.def): every external function
// with its id, routine and parameter range, in the order start-up registers them. KSFuncString is
// the texts' side of the same table.
#pragma once

#include <vector>

#include "fmx/FMXHostAPI.h"
#include "KSFuncString.h"

class KSFileMakerPlugin;

struct KSFunctionRow {
    fmx::int16 id;
    fmx::ExtPluginType function;  // null for a function this build does not have yet
    int minArgs;
    int maxArgs;                  // 0 means the same as minArgs
    bool hidden;                  // registered with flags 0
};

// The rows this build offers.
std::vector<KSFunctionRow> FunctionRows();
// The texts of the rows this build offers, after the entries that carry a name only.
std::vector<KSFuncEntry> RegistryEntries();

// A function the build has without registering it with the host.
struct KSUnregisteredFunction {
    const char* name;
    fmx::ExtPluginType function;
};
// The unregistered functions this build carries (none when it carries none).
std::vector<KSUnregisteredFunction> UnregisteredFunctions();

// Registers every row that has a function; the host's answers are remembered by the plug-in object.
void RegisterFunctions(KSFileMakerPlugin& plugin);
