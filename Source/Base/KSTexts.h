// The plug-in's fixed texts used by more than one file: product facts, the fixed error texts (one
// family, set by any function) and shared words; a text only one file uses lives in that file.
#pragma once

#define KS_PRODUCT_NAME "Kestrune"
#define KS_VERSION "3.1.1"
#define KS_MAKER_NAME "Kestrune Labs"
#define KS_COPYRIGHT "Copyright (c) 2009-2026 Kestrune Labs. All rights reserved."
#define KS_PLUGIN_ID "KSE1"

namespace kstext {

// single-instance accessors
constexpr const char* kNoPluginObject = "bad access to KSFileMakerPlugin::Instance";
constexpr const char* kNoDropzoneManager = "bad access to DropzoneManager::Instance";

// the call frame's log lines (also written by functions that end outside it)
constexpr const char* kFunction = "Function ";
constexpr const char* kStarted = " started";
constexpr const char* kFinished = " finished";

// the debug line of a result list
constexpr const char* kResultsLine = "results: ";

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

// the question before an item is replaced
constexpr const wchar_t* kConfirmFileReplace = L"Confirm File Replace";
constexpr const wchar_t* kYes = L"Yes";
constexpr const wchar_t* kNo = L"No";

// a pipe, a socket or a device met by a copy, which never opens it (the item's path follows)
constexpr const char* kNotARegularFile = "Not a regular file, not copied: ";

// host path texts
constexpr const wchar_t* kPrefixFile = L"file:";
constexpr const wchar_t* kPrefixFmNet = L"fmnet:";

// item types, by code
constexpr const wchar_t* kFMTypeWords[] = {L"folder", L"volume", L"quicktime", L"image", L"file", L"computer"};

// host calculations and scripts
constexpr const char* kCalcFileName = "Get ( FileName )";
constexpr const char* kCalcFilePath = "Get(FilePath)";

}  // namespace kstext
