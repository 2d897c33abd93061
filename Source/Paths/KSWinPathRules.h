// The Windows host path texts ("filewin:/C:/Data/a.txt", "filewin://server/share/a.txt") as
// plain text work, apart from the file system.
#pragma once

#include <string>

namespace kswin {

// A "filewin:", "file:" or "fmnet:" text to a native path; false for every other text (and for a
// prefix with nothing after it), `native` then holding the text.
bool HostTextAsNativePath(std::wstring& native, const std::wstring& text);
// The "filewin:" text of an absolute native path; a folder's text ends with "/".
std::wstring NativePathAsHostText(const std::wstring& absolutePath, bool isFolder);
// The item type of a folder (path ending in a backslash) from its "filewin:" text: a drive root is
// a volume, the root of a network computer (\\server\) a computer, anything else a folder.
unsigned long FolderFMType(const std::wstring& reference, const std::wstring& folderPath);
// Removes one trailing backslash, but a drive root keeps its own ("D:\", never "D:").
void RemoveTrailingBackslash(std::wstring& native);

}  // namespace kswin
