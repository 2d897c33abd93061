// Every external function the host calls, with the form the host calls them by.
#pragma once

#include "fmx/FMXValues.h"

#define KS_EXTERNAL_FUNCTION(name) \
    fmx::errcode name(fmx::int16 funcId, const fmx::ExprEnv& environment, const fmx::DataVect& parameters, fmx::Data& result)

// core (CoreFunctions.cpp)
KS_EXTERNAL_FUNCTION(Kestr_GetVersion);
// registered as Kestr_GetLastResultCode
KS_EXTERNAL_FUNCTION(Kestr_GetLastError);
KS_EXTERNAL_FUNCTION(Kestr_SetupLog);
KS_EXTERNAL_FUNCTION(Kestr_SetupDebugMode);
KS_EXTERNAL_FUNCTION(Kestr_WriteLog);

// text files (TextFileFunctions.cpp)
KS_EXTERNAL_FUNCTION(Kestr_GetTextFile);
KS_EXTERNAL_FUNCTION(Kestr_WriteTextFile);
// one item named by a path (ItemFunctions.cpp)
KS_EXTERNAL_FUNCTION(Kestr_ConvertPath);
KS_EXTERNAL_FUNCTION(Kestr_GetParentFolder);
KS_EXTERNAL_FUNCTION(Kestr_GetItemName);
KS_EXTERNAL_FUNCTION(Kestr_CreateFolder);
KS_EXTERNAL_FUNCTION(Kestr_CreateAlias);
KS_EXTERNAL_FUNCTION(Kestr_GetItemExistence);
// system folders and volumes (VolumeFunctions.cpp)
KS_EXTERNAL_FUNCTION(Kestr_GetSystemFolder);
KS_EXTERNAL_FUNCTION(Kestr_GetVolumes);
KS_EXTERNAL_FUNCTION(Kestr_Mount);
KS_EXTERNAL_FUNCTION(Kestr_Unmount);
