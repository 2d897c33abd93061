// The form every external function has, as the host calls it; the function registry
// (Plugin/KSFunctionRegistry.def) names them all and declares them (KSFunctionDeclarations.h).
#pragma once

#include "fmx/FMXValues.h"

// (a function that sets no result of its own leaves `result` unused)
#define KS_EXTERNAL_FUNCTION(name)                                                                   \
    fmx::errcode name(fmx::int16 funcId, const fmx::ExprEnv& environment, const fmx::DataVect& parameters, \
                      [[maybe_unused]] fmx::Data& result)
