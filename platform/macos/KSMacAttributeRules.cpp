// The attribute operations' rules, and the one that needs no Cocoa: the volume's file system.
#include "KSMacAttributeRules.h"

#include "KSErrorCodes.h"
#include "KSLogger.h"
#include "KSStatfs.h"
#include "Platform.h"

namespace {

constexpr const char* kIncorrectParameterPath = "Incorrect parameter - path";

}  // namespace

FileDateKind FileDateKindFromSelector(const std::string& selector)
{
    if (selector == "modified")
        return FileDateKind::kModified;
    if (selector == "accessed")
        return FileDateKind::kAccessed;
    return FileDateKind::kCreated;
}

short MappedFailure(bool hasError, long code)
{
    if (!hasError)
        return kserr::kUnknownError;
    short mapped = GetErrorFromSystemErrorCode(static_cast<int>(code));
    // Passing a 0 on would report the failed call as a success.
    return mapped == 0 ? kserr::kUnknownError : mapped;
}

int64_t WholeSeconds(double seconds)
{
    return static_cast<int64_t>(seconds);
}

void LogIncorrectPath()
{
    KS_LOG(error) << kIncorrectParameterPath;
}

// Appends the name to whatever the caller's string already holds, and leaves it untouched on
// failure. A null path is looked up as an empty one, which statfs refuses, so it ends in the same
// error as a path that does not exist.
short GetFileAttributeVolumeFileSystem(WStringPtr path, std::wstring& fileSystem)
{
    const std::string utf8 = wstring_to_utf8(path ? *path : std::wstring());
    struct statfs info;
    if (statfs(utf8.c_str(), &info) != 0)
        return kserr::kInvalidDiskDrive;
    fileSystem += utf8_to_wstring(FileSystemTypeName(info));
    return 0;
}
