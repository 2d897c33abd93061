// Paths of any length for the system's file calls, and the limit of the calls that have none.
#pragma once

#include <string>

// Whether the path names its drive or share: "X:\..." or "\\server\share\...".
bool IsAbsoluteWindowsPath(const std::wstring& path);
// The path as the system's file calls take it whole: a path that fits MAX_PATH as it is, a longer one
// made full and put in the extended-length form ("\\?\X:\..." or "\\?\UNC\server\share\...").
std::wstring SystemPath(const std::wstring& path);
// The path without the extended-length prefix, as the shell's calls need it.
std::wstring PlainPath(const std::wstring& path);
// Whether a call limited to MAX_PATH characters, terminator included, can take the path.
bool FitsShortBuffer(const std::wstring& path);
// The last component of the path.
std::wstring LastComponent(const std::wstring& path);
