// The codes a Mac's Foundation gives file errors (NSCocoaErrorDomain), made from the errno values
// GNUstep and the system calls leave, so the system error table maps them as on a Mac.
#pragma once

#include <string>

namespace ksgnustep {

enum CocoaFileError {
    kCocoaFileNoSuchFile = 4,
    kCocoaFileReadUnknown = 256,
    kCocoaFileReadNoPermission = 257,
    kCocoaFileReadInvalidFileName = 258,
    kCocoaFileWriteUnknown = 512,
    kCocoaFileWriteNoPermission = 513,
    kCocoaFileWriteInvalidFileName = 514,
    kCocoaFileWriteFileExists = 516,
    kCocoaFileWriteOutOfSpace = 640,
    kCocoaFileWriteVolumeReadOnly = 642,
};

enum class FileAccess { kRead, kWrite };

// The Cocoa code of a failed read or write that left `error` (0 when nothing says why).
int CocoaErrorFromErrno(int error, FileAccess access);

// What a Mac refuses before removing or moving `path` away: a Cocoa code, or 0.
int RemoveRefusal(const std::string& path);

}  // namespace ksgnustep
