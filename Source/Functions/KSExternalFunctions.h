// Every external function the host calls, with the form the host calls them by; the registry
// (KSFunctionRegistry.def) names them all.
#pragma once

#include "fmx/FMXValues.h"

// (a function that sets no result of its own leaves `result` unused)
#define KS_EXTERNAL_FUNCTION(name)                                                                   \
    fmx::errcode name(fmx::int16 funcId, const fmx::ExprEnv& environment, const fmx::DataVect& parameters, \
                      [[maybe_unused]] fmx::Data& result)

#define KS_FUNCTION(id, routine, ...) KS_EXTERNAL_FUNCTION(routine);
#define KS_UNREGISTERED_FUNCTION(routine) KS_EXTERNAL_FUNCTION(routine);
#include "KSFunctionRegistry.def"
