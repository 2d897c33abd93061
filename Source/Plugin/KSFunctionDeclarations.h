// Every external function of the registry (KSFunctionRegistry.def), the unregistered ones too,
// declared; their bodies are in Functions/.
#pragma once

#include "KSExternalFunctions.h"

#define KS_FUNCTION(id, routine, ...) KS_EXTERNAL_FUNCTION(routine);
#define KS_UNREGISTERED_FUNCTION(routine) KS_EXTERNAL_FUNCTION(routine);
#include "KSFunctionRegistry.def"
