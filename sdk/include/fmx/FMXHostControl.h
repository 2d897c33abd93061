// The host's side of the stand-in library: what the host simulator sets and reads. Plug-ins
// never call these.
#pragma once

#include "fmx/FMXExtern.h"
#include "fmx/FMXHostAPI.h"

enum FMXHost_RegistrationKind : fmx::int32 {
    kFMXHost_Function = 0,       // FM_ExprEnv_RegisterExternalFunction
    kFMXHost_FunctionEx = 1,     // FM_ExprEnv_RegisterExternalFunctionEx
    kFMXHost_ScriptStep = 2      // FM_ExprEnv_RegisterScriptStep
};

// One registration call as the plug-in made it. Texts are UTF-8 and stay valid until the next reset.
struct FMXHost_Registration {
    fmx::int32 kind;
    char pluginId[5];
    fmx::int16 id;
    const char* name;
    const char* prototype;
    const char* description;     // empty for the plain registration
    const char* definition;      // script steps only
    fmx::int16 minArgs;
    fmx::int16 maxArgs;
    fmx::uint32 flags;
    fmx::ExtPluginType function;
    fmx::errcode answer;         // what the host answered
    fmx::int32 active;           // registered and not unregistered since
};

struct FMXHost_Unregistration {
    fmx::int32 kind;             // kFMXHost_Function or kFMXHost_ScriptStep
    char pluginId[5];
    fmx::int16 id;
    fmx::errcode answer;
};

// One start of a host script through the call record's callback.
struct FMXHost_ScriptStart {
    const char* fileName;
    const char* scriptName;
    fmx::uint8 control;
    fmx::int32 hasParameter;
    const char* parameter;       // the parameter read as text
};

// Forgets every record, answer, failure and database.
FMX_API void FMXHost_Reset();

// Registration: the host answers `answer` to the next registration of `kind` for `id`.
FMX_API void FMXHost_RefuseRegistration(fmx::int32 kind, fmx::int16 id, fmx::errcode answer);
FMX_API fmx::int32 FMXHost_RegistrationCount();
FMX_API bool FMXHost_GetRegistration(fmx::int32 index, FMXHost_Registration* out);
FMX_API fmx::int32 FMXHost_UnregistrationCount();
FMX_API bool FMXHost_GetUnregistration(fmx::int32 index, FMXHost_Unregistration* out);
// Finds an active registration by function or step id; false when there is none.
FMX_API bool FMXHost_FindRegistration(fmx::int16 id, fmx::int32 scriptStep, FMXHost_Registration* out);

// Calculations: the answer (UTF-8) and error code the host gives for an expression. An expression
// with no answer evaluates with error 1200 and an empty result.
FMX_API void FMXHost_SetCalculation(const char* expression, const char* answer, fmx::errcode error);
FMX_API void FMXHost_ClearCalculations();
// Whether a calculation environment can be bound to a current context (default yes).
FMX_API void FMXHost_SetCurrentContext(bool available);

// Failure injection: the next `count` calls of the named host operation (the name of its FM_ call
// without the prefix, such as "Data_SetAsText" or "DataVect_At") fail with `error`
// (fmx::kHostOutOfMemory or another non-zero number).
FMX_API void FMXHost_FailNext(const char* operation, FMX_Err error, fmx::int32 count);

// The callbacks the host puts into the call record.
FMX_API fmx::errcode FMXHost_StartScript(const fmx::Text* fileName, const fmx::Text* scriptName, fmx::uint8 control,
                                         fmx::Data* parameter);
FMX_API fmx::errcode FMXHost_SetCurrentEnv(fmx::ExprEnv* env);
FMX_API void FMXHost_SetScriptAnswer(fmx::errcode answer);
FMX_API fmx::int32 FMXHost_ScriptStartCount();
FMX_API bool FMXHost_GetScriptStart(fmx::int32 index, FMXHost_ScriptStart* out);

// An environment bound to the current context, as the host passes one to an external function.
FMX_API fmx::ExprEnv* FMXHost_NewCallEnv();

// SQL: the database the host runs statements on (an SQLite file, ":memory:" by default).
FMX_API bool FMXHost_OpenDatabase(const char* path);
// Runs statements directly on the host's database (for setting up and checking tests); answers 0
// or the engine's error, with its message in `message` (valid until the next call).
FMX_API fmx::int32 FMXHost_ExecuteDirect(const char* statements, const char** message);
