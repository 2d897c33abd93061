// The plug-in's error codes, by name. Their texts are the resource table's (KSResourceManager) and
// the fixed texts of KSTexts.h; positive codes other than kLowMemory are system error numbers.
#pragma once

namespace kserr {

constexpr short kNoError = 0;
constexpr short kUserCancelled = 1;               // the user pressed Cancel in the progress window
constexpr short kLowMemory = 7;                   // -007 (Low Memory Error)
constexpr short kNoContainerStream = 10;          // a container holds no stream the plug-in reads
constexpr short kProgressWindowOpen = 13;         // a progress window is already open
constexpr short kNoProgressWindow = 112;          // no progress window is open, or none could be made
constexpr short kNothingAtPath = 2;               // raised when nothing exists at a path to be read
constexpr short kInvalidUTF8 = 10100;             // a text that is not valid UTF-8

constexpr short kIncorrectParameters = -8;
constexpr short kNotSupported = -15;              // not supported the way it has been configured
constexpr short kInvalidCriterion = -17;
constexpr short kCannotConvertText = -18;         // cannot read or write text in specified encoding
constexpr short kLogFileReopened = -21;
constexpr short kLogFileNotOpened = -22;
constexpr short kLogFileCorrupted = -23;
constexpr short kNoMoreLines = -24;
constexpr short kLogDataOverflows = -25;
constexpr short kDropzoneExists = -30;
constexpr short kNoSuchDropzone = -31;
constexpr short kDropzoneNeedsLayout = -32;
constexpr short kVolumeNotMounted = -35;
constexpr short kVolumeAlreadyMounted = -36;
constexpr short kNoExifData = -40;
constexpr short kFeatureUnsupported = -49;
constexpr short kIncorrectPath = -50;
constexpr short kInvalidApplicationPath = -51;
constexpr short kFailedToOpenFile = -52;
constexpr short kItemNotFound = -53;
constexpr short kApplicationNotFound = -54;
constexpr short kFileInputOutputError = -55;
constexpr short kItemInUse = -57;
constexpr short kAccessDenied = -58;
constexpr short kFileIsReadOnly = -59;
constexpr short kIsCurrentFolder = -61;           // the system's "is the current directory" (no text)
constexpr short kCannotWriteFile = -62;           // can't write file / zip archive
constexpr short kHandleDiskFull = -63;            // the system's "disk full" of a handle (no text)
constexpr short kInvalidDiskDrive = -66;
constexpr short kDeviceNotReady = -67;
constexpr short kInvalidFilter = -68;           // a file-type filter text that does not parse
constexpr short kInternalError = -71;
constexpr short kDialogCancelled = -72;
constexpr short kFileAlreadyExists = -75;
constexpr short kDiskFull = -79;
constexpr short kDestinationInsideSource = -80;
constexpr short kOperationCancelled = -81;
constexpr short kCannotCopyVolumes = -82;
constexpr short kCannotDeleteVolume = -83;
constexpr short kUnknownImageType = -84;
constexpr short kNoCommandProcessor = -90;
constexpr short kExecutableNotFound = -91;
constexpr short kUnknownError = -99;

}  // namespace kserr
