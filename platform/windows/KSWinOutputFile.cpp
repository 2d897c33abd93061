// Output files on Windows: created with read and write access, emptied when they exist, written
// through a run-time library descriptor, this user's alone until they are whole; and the folders
// they go in.
#include "KSWindows.h"

#include <fcntl.h>
#include <io.h>

#include <climits>
#include <string>

#include "KSErrorCodes.h"
#include "KSWinErrors.h"
#include "KSWinFileSecurity.h"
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
// (wine) answer that a path with an overlong component, or beyond the path limit, is not found, or
// with a general failure.
bool IsRefusedName(DWORD error, const std::wstring& path)
{
    if (error == ERROR_INVALID_NAME || error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_BAD_PATHNAME)
        return true;
    const bool unfound = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_GEN_FAILURE;
    return unfound && (HasOverlongComponent(path) || path.size() >= MAX_PATH);
}

short FailureOfCreation(DWORD error, const std::wstring& path)
{
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return kserr::kFileAlreadyExists;
    if (IsRefusedName(error, path))
        return kserr::kIncorrectPath;
    return GetErrorFromFailedCall(error);
}

}  // namespace

int CreateOutputDescriptor(const boost::filesystem::path& path, bool exclusive, short& code)
{
    // a file made here is opened by no one else meanwhile, and lets this user alone in
    KSPrivateSecurity security;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL | WRITE_DAC, 0,
                              security.Attributes(), exclusive ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        code = FailureOfCreation(GetLastError(), path.native());
        return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(file);
        code = kserr::kUnknownError;
        return descriptor;
    }
    return descriptor;
}

bool FinishOutputDescriptor(int descriptor)
{
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, &path[0], static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length >= path.size()) {
        path.resize(length);
        length = GetFinalPathNameByHandleW(file, &path[0], static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    }
    if (length == 0 || length >= path.size())
        return false;
    path.resize(length);
    return GiveNewFileSecurity(file, path) == 0;
}

short MakeFolder(const boost::filesystem::path& path)
{
    if (CreateDirectoryW(path.c_str(), nullptr))
        return 0;
    return FailureOfCreation(GetLastError(), path.native());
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
