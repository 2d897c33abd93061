// The plug-in's fixed texts: product facts, log lines and error texts that are not resource strings.
#pragma once

#define KS_PRODUCT_NAME "Kestrune"
#define KS_VERSION "3.1.1"
#define KS_MAKER_NAME "Kestrune Labs"
#define KS_COPYRIGHT "Copyright (c) 2009-2026 Kestrune Labs. All rights reserved."
#define KS_PLUGIN_ID "KSE1"

namespace kstext {

// start-up and shutdown
constexpr const char* kIncompatibleHost = "Plug-in will not be loaded - Incompatible FileMaker version.";
constexpr const char* kRunningOn = "Running on FileMaker ";
constexpr const char* kUserName = "User name: ";
constexpr const char* kAppValue = "App Value == ";
constexpr const char* kExtnVers = "ExtnVers == ";
constexpr const char* kUnloadPlugin = "Unload plug-in";

// the call frame
constexpr const char* kFunction = "Function ";
constexpr const char* kStarted = " started";
constexpr const char* kFinished = " finished";

// single-instance accessors
constexpr const char* kNoPluginObject = "bad access to KSFileMakerPlugin::Instance";
constexpr const char* kNoResultListHolder = "bad access to KSResultListHolder::Instance";
constexpr const char* kNoDropzoneManager = "bad access to DropzoneManager::Instance";

// error texts
constexpr const wchar_t* kOK = L"000 (OK)";
constexpr const wchar_t* kLowMemory = L"-007 (Low Memory Error)";
constexpr const wchar_t* kUnknownError = L"-099 (Unknown Error)";
constexpr const wchar_t* kNotSupported = L"-015 (The operation is not supported the way it has been configured)";
constexpr const wchar_t* kIncorrectType = L"-008 (Incorrect parameters - type)";

// macOS platform layer: the plug-in log
constexpr const char* kIncorrectParameterPath = "Incorrect parameter - path";
constexpr const char* kUnmountVolumeByPath = "Unmount Volume by path: ";
constexpr const char* kMountedVolume = "Mounted Volume:";
constexpr const char* kMountedVolumeItem = " - ";
constexpr const char* kMountPointNotFound = "Mount point not found: ";
constexpr const char* kUnmountSystemError = "Unmount system error code: ";
constexpr const char* kEjectSystemError = "Eject Volume system error code: ";
constexpr const char* kUnmountDenied = "Unmount is denied, pid of the process which denied the unmount: ";

// macOS platform layer: the system log
constexpr const char* kResultCodeLine = "resultCode: ";
constexpr const char* kErrorLine = "Error: ";
constexpr const char* kSchemeLine = "scheme: ";
constexpr const char* kHostLine = "host: ";
constexpr const char* kAbsoluteStringLine = "absoluteString: ";
constexpr const char* kGrepReturnedLine = "grep returned:\n";

// macOS platform layer: file dates as text (day, month, four-digit year, 12-hour clock)
constexpr const char* kDateTextPattern = "dd/MM/yyyy h:mm a";

}  // namespace kstext
