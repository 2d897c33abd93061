/*
 * Deletes a file or a folder tree from the leaves upwards, and can tell whether the paths of a
 * tree would stay below MAX_PATH. Both walks recurse through ForEachEntry with callbacks that
 * answer false once the outcome is settled, and both ask IsFolderToEnter, so links count as
 * leaves. Names are appended to plain paths, and SystemPath converts a path just before the system
 * call that uses it. Windows error codes travel up the recursion unchanged until RemoveTree turns
 * them into the caller's short code.
 */
#include "KSWinTreeRemoval.h"

#include "KSWindows.h"

#include <functional>

#include "KSWinErrors.h"
#include "KSWinFolderEntries.h"
#include "KSWinLongPaths.h"

namespace {

const size_t kPatternLength = 2;  // "\*"

// Junctions and symbolic links to folders carry both bits. Entering one would delete the contents
// of its target, which lies outside the tree.
bool IsFolderToEnter(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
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
    // FILE_ATTRIBUTE_NORMAL has meaning only when it stands alone, so it serves the case where
    // read-only was the sole bit. If the change fails, the first error is answered, as it is the
    // one that stopped the removal.
    if (!SetFileAttributesW(systemPath.c_str(), (attributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_NORMAL))
        return error;
    return remove() ? 0 : GetLastError();
}

// The contents go first because RemoveDirectoryW accepts just an empty folder. A link skips the
// walk and is removed as a single item.
DWORD RemoveEntry(const std::wstring& path, DWORD attributes)
{
    if (IsFolderToEnter(attributes)) {
        DWORD failure = 0;
        DWORD listing = ForEachEntry(path, [&](const WIN32_FIND_DATAW& entry) {
            failure = RemoveEntry(path + L"\\" + entry.cFileName, entry.dwFileAttributes);
            return failure == 0;
        });
        // The entry's own error comes before the listing's answer, so the caller learns why the
        // item could not be removed.
        if (failure != 0)
            return failure;
        if (listing != 0)
            return listing;
    }
    return RemoveOne(path, attributes);
}

// `plainLength` is carried along instead of measured from `folder`, as the two may be written
// differently. With MAX_PATH at 260, a folder of 257 characters passes the pattern test (259) and
// one of 258 does not (260).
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
