// The call record the host hands to a plug-in's entry point with every message.
#pragma once

#include "fmx/FMXTypes.h"

namespace fmx {

// Messages the host sends through the entry point.
enum ExternMessage : uint8 {
    kFMXT_Init = 0,
    kFMXT_Idle = 1,
    kFMXT_External = 3,
    kFMXT_Shutdown = 4,
    kFMXT_DoAppPreferences = 5,
    kFMXT_GetString = 7
};

// Idle levels of message 1.
enum IdleLevel : uint8 {
    kFMXT_UserIdle = 0,
    kFMXT_UserNotIdle = 1,
    kFMXT_ScriptPaused = 2,
    kFMXT_ScriptRunning = 3,
    kFMXT_Unsafe = 4
};

// Answers to the start-up message.
enum InitAnswer : int32 { kDoNotEnable = -2, kCurrentExtnVersion = 79 };

// Script control values of the start-script callback.
enum ScriptControl : uint8 { kFMXT_Halt = 0, kFMXT_Exit = 1, kFMXT_Resume = 2, kFMXT_Pause = 3 };

// The host takes over `parameter` (it may be null).
typedef errcode (*StartScriptCall)(const Text* fileName, const Text* scriptName, uint8 control, Data* parameter);
// Binds a calculation environment to the host's current context; non-zero when there is none.
typedef errcode (*CurrentEnvCall)(ExprEnv* env);

}  // namespace fmx

struct FMX_ExternCallStruct {
    fmx::int16 extnVersion;            // the host's plug-in interface version
    fmx::uint8 whichCall;              // the message (fmx::ExternMessage)
    fmx::uint64 parm1;                 // start-up: application type; idle: level; get-string: string id
    fmx::uint64 parm2;                 // start-up: address of the version text (UTF-16); get-string: language
    fmx::uint64 parm3;                 // get-string: capacity of the host's buffer in UTF-16 units
    intptr_t result;                   // the answer; get-string: address of the host's UTF-16 buffer
    fmx::int16 resourceID;             // the plug-in's resource file
    uintptr_t instanceID;              // the plug-in's module (its bundle on macOS)
    fmx::StartScriptCall cStartScript;
    fmx::CurrentEnvCall cCurrentEnv;
};

typedef void (*FMX_ExternCallProc)(FMX_ExternCallStruct* pb);

// Application types the host gives at start-up.
enum FMX_Application : fmx::uint8 {
    kFMXT_Developer = 0,
    kFMXT_Pro = 1,
    kFMXT_Runtime = 2,
    kFMXT_Server = 3,
    kFMXT_Web = 4,
    kFMXT_Mobile = 5,
    kFMXT_XDBC = 6,
    kFMXT_SASE = 7,
    kFMXT_IWP = 8
};
