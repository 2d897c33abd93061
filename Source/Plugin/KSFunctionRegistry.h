// The function registry (KSFunctionRegistry.def): every external function with its id, routine,
// parameter range and texts, in the order start-up registers them. The plug-in object registers
// the rows; KSFuncString answers the texts.
#pragma once

#include <string>
#include <vector>

#include "fmx/FMXHostAPI.h"

struct KSFunctionRow {
    fmx::int16 id;
    fmx::ExtPluginType function;
    int minArgs;
    int maxArgs;                  // 0 means the same as minArgs
    bool hidden;                  // registered with flags 0
};

// One entry of the registry's texts; "\n" in its description and script step stands for the build's
// line end.
struct KSFuncEntry {
    int id;
    std::string name;
    std::string prototype;
    std::string description;
    std::string scriptStep;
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
