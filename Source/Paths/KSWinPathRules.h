// The Windows host path texts ("filewin:/C:/Data/a.txt", "filewin://server/share/a.txt") and
// native Windows paths (drive and network paths), over what `disk` answers.
#pragma once

#include <string>

#include "KSHostPathTexts.h"
#include "KSPathDisk.h"

namespace kspaths {
namespace win {

// A relative path is resolved through `resolve`.
bool TextAsFilePath(const KSPathDisk& disk, std::wstring& native, const std::wstring& text, unsigned flags,
                    KSAbsolutePath resolve = nullptr);
bool FilePathAsFileRef(const KSPathDisk& disk, std::wstring& reference, const std::wstring& path,
                       KSAbsolutePath resolve = nullptr);
// The host path text of a rooted native path a folder walk met, without a look at the item.
std::wstring WalkedPathAsFileRef(const KSPathDisk& disk, const std::wstring& path, bool isFolder,
                                 KSAbsolutePath resolve = nullptr);

// A "filewin:", "file:" or "fmnet:" text to a native path; false for every other text (and for a
// prefix with nothing after it), `native` then holding the text.
bool HostTextAsNativePath(std::wstring& native, const std::wstring& text);
// The "filewin:" text of an absolute native path; a folder's text ends with "/".
std::wstring NativePathAsHostText(const std::wstring& absolutePath, bool isFolder);
// Whether a Windows path has a root folder ("C:\x", "\x", "\\server\share\x"; not "C:x", "x").
bool HasRootDirectory(const std::wstring& path);
// The item type of a folder (path ending in a backslash) from its "filewin:" text: a drive root is
// a volume, the root of a network computer (\\server\) a computer, anything else a folder.
unsigned long FolderFMType(const std::wstring& reference, const std::wstring& folderPath);
// Removes one trailing backslash, but a drive root keeps its own ("D:\", never "D:").
void RemoveTrailingBackslash(std::wstring& native);

}  // namespace win
}  // namespace kspaths
