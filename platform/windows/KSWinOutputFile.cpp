// Output files on Windows: created with read and write access, emptied when they exist, written
// through a run-time library descriptor.
#include "KSWindows.h"

#include <fcntl.h>
#include <io.h>

#include <climits>
#include <string>

#include "KSErrorCodes.h"
#include "KSWinErrors.h"
#include "Platform.h"

namespace {

constexpr size_t kLongestComponent = 255;  // UTF-16 units

bool HasOverlongComponent(const std::wstring& path)
{
    size_t start = 0;
    for (size_t end = 0; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != L'\\' && path[end] != L'/')
            continue;
        if (end - start > kLongestComponent)
            return true;
        start = end + 1;
    }
    return false;
}

// The system's refusal of a name as such: too long, or holding what no name may hold. Some systems
// (wine) answer that a path with an overlong component is not found.
bool IsRefusedName(DWORD error, const std::wstring& path)
{
    if (error == ERROR_INVALID_NAME || error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_BAD_PATHNAME)
        return true;
    return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && HasOverlongComponent(path);
}

}  // namespace

int CreateOutputDescriptor(const std::wstring& path, bool exclusive, short& code)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              exclusive ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            code = kserr::kFileAlreadyExists;
        else if (IsRefusedName(error, path))
            code = kserr::kIncorrectPath;
        else
            code = GetErrorFromFailedCall(error);
        return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(file);
        code = kserr::kUnknownError;
    }
    return descriptor;
}

bool WriteOutputDescriptor(int descriptor, const void* bytes, size_t count)
{
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const unsigned piece = static_cast<unsigned>(count < INT_MAX ? count : INT_MAX);
        const int written = _write(descriptor, next, piece);
        if (written <= 0)
            return false;
        next += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

bool CloseOutputDescriptor(int descriptor)
{
    return _close(descriptor) == 0;
}
