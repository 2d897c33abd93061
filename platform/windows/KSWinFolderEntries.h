// The entries of a folder as the system's search finds them, at any path length.
#pragma once

#include <functional>
#include <string>

#include "KSWindows.h"

// Calls `visit` with each entry of the folder (not "." and ".."); stops when it answers false.
// Answers the system error that ended the search, 0 when it ran to its end or was stopped.
DWORD ForEachEntry(const std::wstring& folder, const std::function<bool(const WIN32_FIND_DATAW&)>& visit);
