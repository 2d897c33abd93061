#include "KSWinTreeRemoval.h"

#include "KSWindows.h"

#include <functional>

#include "KSWinErrors.h"
#include "KSWinLongPaths.h"

namespace {

const size_t kPatternLength = 2;  // "\*"

bool IsDotEntry(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

bool IsFolderToEnter(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Calls `visit` with each entry of the folder (not "." and ".."); stops when it answers false.
// Answers the system error that ended the listing, 0 when it ran to its end or was stopped.
DWORD ForEachEntry(const std::wstring& folder, const std::function<bool(const WIN32_FIND_DATAW&)>& visit)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileExW(SystemPath(folder + L"\\*").c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    }
    DWORD error = 0;
    for (;;) {
        if (!IsDotEntry(entry.cFileName) && !visit(entry))
            break;
        if (!FindNextFileW(search, &entry)) {
            error = GetLastError();
            if (error == ERROR_NO_MORE_FILES)
                error = 0;
            break;
        }
    }
    FindClose(search);
    return error;
}

// Removes one file or empty folder, clearing a read-only bit that stands in the way.
DWORD RemoveOne(const std::wstring& path, DWORD attributes)
{
    bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::wstring systemPath = SystemPath(path);
    auto remove = [&] { return folder ? RemoveDirectoryW(systemPath.c_str()) : DeleteFileW(systemPath.c_str()); };
    if (remove())
        return 0;
    DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED || !(attributes & FILE_ATTRIBUTE_READONLY))
        return error;
    if (!SetFileAttributesW(systemPath.c_str(), (attributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_NORMAL))
        return error;
    return remove() ? 0 : GetLastError();
}

DWORD RemoveEntry(const std::wstring& path, DWORD attributes)
{
    if (IsFolderToEnter(attributes)) {
        DWORD failure = 0;
        DWORD listing = ForEachEntry(path, [&](const WIN32_FIND_DATAW& entry) {
            failure = RemoveEntry(path + L"\\" + entry.cFileName, entry.dwFileAttributes);
            return failure == 0;
        });
        if (failure != 0)
            return failure;
        if (listing != 0)
            return listing;
    }
    return RemoveOne(path, attributes);
}

bool Fits(const std::wstring& folder, size_t plainLength)
{
    if (plainLength + kPatternLength >= MAX_PATH)
        return false;
    bool fits = true;
    ForEachEntry(folder, [&](const WIN32_FIND_DATAW& entry) {
        size_t length = plainLength + 1 + wcslen(entry.cFileName);
        if (length >= MAX_PATH || (IsFolderToEnter(entry.dwFileAttributes) &&
                                   !Fits(folder + L"\\" + entry.cFileName, length)))
            fits = false;
        return fits;
    });
    return fits;
}

}  // namespace

bool TreeFitsShortPaths(const std::wstring& systemPath, size_t plainLength, unsigned long attributes)
{
    if (!IsFolderToEnter(attributes))
        return plainLength < MAX_PATH;
    return Fits(PlainPath(systemPath), plainLength);
}

short RemoveTree(const std::wstring& systemPath)
{
    std::wstring path = PlainPath(systemPath);
    DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetErrorFromFailedCall(GetLastError());
    DWORD error = RemoveEntry(path, attributes);
    return error == 0 ? 0 : GetErrorFromFailedCall(error);
}
