// Host path texts ("filemac:/Macintosh HD/Users/a.txt", "filewin:/C:/Data/a.txt", ...) and native
// paths. The build's own forms of the two conversions are platform operations (Platform.h); the
// functions here are shared by both builds.
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

#include "KSHostPathTexts.h"

// A host path text or a native path to a native path (without a trailing separator, except
// where the build keeps one); false for an empty text and for the other build's host path texts.
bool GetTextAsFilePathFromPathOrRef(std::wstring& native, const std::wstring& text, unsigned flags);
// A native path to a host path text; a host path text the build cannot rewrite is kept as given.
bool GetFilePathAsFileRefFromPathOrRef(std::wstring& reference, const std::wstring& pathOrReference);

// A non-empty path without a root folder that is no host path text ("notes.txt", "a/b.txt").
bool IsRelativeNativePath(const std::wstring& text);

// An absolute path as it is; a relative one resolved against the folder of the current database
// file and made canonical. Unchanged when that file is unknown or the item does not exist.
boost::filesystem::path makeAbsolute(const boost::filesystem::path& path);

