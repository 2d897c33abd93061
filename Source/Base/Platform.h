// The named platform operations. Shared code reaches the operating system only through these;
// each build links exactly one implementation of every one (platform/macos or platform/windows).
// Paths and texts cross as wide strings; answers are the plug-in's error codes (0 success).
// An operation that takes a text as an owning pointer owns it from the call on.
// An operation a build cannot offer answers kserr::kNotSupported; such forms live in the build's
// KSMacUnsupported.cpp or KSWinUnsupported.cpp.
// The list is one table, KSPlatformOperations.def, one row per operation in two groups: the
// services (start-up, facts, resources, errors, texts, host paths), and the operations that act
// on items, volumes, the host window and the user. Each build keeps them in two libraries
// (kestrune_platform_services, kestrune_platform); unit tests may wrap the second in the
// recording fakes of tests/fakes. No service calls an operation.
// A new operation: its row in the table, and its form in both layers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/directory.hpp>

#include "KSHostRecords.h"
#include "KSPathDisk.h"
#include "fmx/FMXValues.h"

typedef std::unique_ptr<std::wstring> WStringPtr;
typedef std::unique_ptr<std::string> StringPtr;

inline WStringPtr MakeWStringPtr(const std::wstring& s)
{
    return WStringPtr(new std::wstring(s));
}
inline StringPtr MakeStringPtr(const std::string& s)
{
    return StringPtr(new std::string(s));
}

// The host's optional registration calls, found in its plug-in library at start-up.
struct HostEntryPoints {
    decltype(&FM_ExprEnv_RegisterExternalFunctionEx) registerFunctionEx = nullptr;
    decltype(&FM_ExprEnv_RegisterScriptStep) registerScriptStep = nullptr;
    decltype(&FM_ExprEnv_UnRegisterScriptStep) unregisterScriptStep = nullptr;
};

// What receives the drops on the host's window.
class KSDropTarget;

// How a request to open an item ended.
struct LaunchOutcome {
    short code = 0;        // 0, kInvalidApplicationPath, kFailedToOpenFile or kUnknownError
    long status = 0;       // what the system answered: the wait status of "open", or the shell's answer
    bool refused = false;  // the application was refused before anything was started
};

// A file opened for a command's standard output; each build has its own.
struct CommandOutput;
struct CommandOutputCloser {
    void operator()(CommandOutput* output) const;
};
typedef std::unique_ptr<CommandOutput, CommandOutputCloser> CommandOutputPtr;
// How a command ended: `status` as `system` answers it, `code` the exit code in it.
struct CommandStatus {
    int status = 0;
    int code = 0;
};

// The bytes of a whole file in memory of their own (ReadRegularFile), released with the last copy.
// They may be changed in place.
struct KSFileBytes {
    std::shared_ptr<char> data;
    size_t size = 0;
};
// Told of the bytes read so far (from the file's start) each time a part of them has been read,
// while that part is fresh in the processor's cache.
typedef std::function<void(const char* bytes, size_t count)> KSBytesRead;

// What stands at a path, a link at it not followed (GetLinkStatus).
enum class KSLinkStatus {
    Missing,  // nothing, also when the path cannot be looked at or cannot name an item (too long)
    Link,     // a symbolic link; on Windows any reparse point (a symbolic link or a junction)
    Folder,
    Other,    // any other item
};

#define KS_SERVICE(result, name, parameters) result name parameters;
#define KS_OPERATION(result, name, label, parameters, arguments, recorded) result name parameters;
#include "KSPlatformOperations.def"
#undef KS_SERVICE
#undef KS_OPERATION
