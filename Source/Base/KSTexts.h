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
constexpr const wchar_t* kItemNotFound = L"-053 (Item not found)";
constexpr const wchar_t* kFileAlreadyExists = L"-075 (File already exists)";
constexpr const wchar_t* kAccessDenied = L"-058 (Access denied)";
constexpr const wchar_t* kFailedToOpenFile = L"-052 (Failed to open file)";
constexpr const wchar_t* kCannotConvertText = L"-018 (Cannot read or write text in specified encoding)";
// messages completed by a parameter's name, an item's path or a system code
constexpr const wchar_t* kIncorrectParametersAbout = L"Incorrect parameters - ";
constexpr const wchar_t* kItemNotFoundAt = L"Item not found - ";
constexpr const wchar_t* kFileAlreadyExistsAt = L"File already exists - ";
constexpr const wchar_t* kErrorUnknownSystemCode = L"Error unknown, system code: ";

// item, text-file and volume functions
constexpr const wchar_t* kAliasSuffix = L" alias";
constexpr const char* kEncodingLine = "encoding:  ";
constexpr const char* kAttributeLine = "attribute: ";
constexpr const char* kResultsLine = "results: ";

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

// host path texts
constexpr const wchar_t* kPrefixFile = L"file:";
constexpr const wchar_t* kPrefixFileMac = L"filemac:";
constexpr const wchar_t* kPrefixFileWin = L"filewin:";
constexpr const wchar_t* kPrefixFmNet = L"fmnet:";
// Every host path prefix, in the order a text is tested against them.
constexpr const wchar_t* kHostPathPrefixes[] = {L"file:",  L"filemac:",  L"filewin:",  L"image:",  L"imagemac:",
                                                L"imagewin:", L"movie:", L"moviemac:", L"moviewin:", L"fmnet:"};
constexpr const wchar_t* kVolumesFolder = L"/Volumes";
constexpr const char* kNoNativePath = "Can not create native path from ";
constexpr const char* kSeems = "Seems";
constexpr const char* kItemDoesNotExist = " item realy does not exists. Resolved links with error message '";

// item types, by code
constexpr const wchar_t* kFMTypeWords[] = {L"folder", L"volume", L"quicktime", L"image", L"file", L"computer"};

// folder copy, written to the standard error stream
constexpr const char* kSourceDirectory = "Source directory ";
constexpr const char* kNotADirectory = " does not exist or is not a directory.";
constexpr const char* kDestinationDirectory = "Destination directory ";
constexpr const char* kAlreadyExists = " already exists.";
constexpr const char* kUnableToCreateDestination = "Unable to create destination directory";
constexpr const char* kCannotUncomplete = "cannot uncomplete a path relative path from a rooted base";

// host calculations and scripts
constexpr const char* kNoHostCallRecord = "no host call record";
constexpr const char* kUnableToSetCurrentEnv = "Unable to set current env";
constexpr const char* kUnableToEvaluate = "Unable to evaluate the code: ";
constexpr const char* kCalcAllowAbortState = "Get ( AllowAbortState )";
constexpr const char* kCalcTemporaryPath = "Get ( TemporaryPath )";
constexpr const char* kCalcLayoutName = "Get ( LayoutName )";
constexpr const char* kCalcFileName = "Get ( FileName )";
constexpr const char* kCalcFilePath = "Get(FilePath)";
constexpr const char* kCalcWindowMode = "Get ( WindowMode )";
constexpr const char* kCalcStatusAreaState = "Get ( StatusAreaState )";
constexpr const char* kCalcUseSystemFormatsState = "Get ( UseSystemFormatsState )";

}  // namespace kstext
