// Host path texts ("filemac:/Macintosh HD/Users/a.txt", "filewin:/C:/Data/a.txt", ...) and native
// paths. The build's own forms of the two conversions are platform operations (Platform.h); the
// functions here are shared by both builds.
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

// True when `text` begins with one of the host path prefixes; `kind` gets the prefix without its
// colon ("file", "filemac", ...). `kind` is left alone otherwise.
bool GetFMPathType(const std::wstring& text, std::wstring& kind);
// False when the kind word names the other build's host path texts.
bool CheckPrefixForTargetPlatform(const std::wstring& kind);

// A host path text or a native path to a native path (without a trailing separator, except
// where the build keeps one); false for an empty text and for the other build's host path texts.
bool GetTextAsFilePathFromPathOrRef(std::wstring& native, const std::wstring& text, unsigned flags);
// A native path to a host path text; a host path text the build cannot rewrite is kept as given.
bool GetFilePathAsFileRefFromPathOrRef(std::wstring& reference, const std::wstring& pathOrReference);

// An absolute path as it is; a relative one resolved against the folder of the current database
// file and made canonical. Unchanged when that file is unknown or the item does not exist.
boost::filesystem::path makeAbsolute(const boost::filesystem::path& path);

// Helpers of the two builds' forms.
bool TextBeginsWith(const std::wstring& text, const std::wstring& prefix);
bool TextEndsWith(const std::wstring& text, wchar_t last);
// Logs that `text` is no host path text this build reads.
void LogNoNativePath(const std::wstring& text);
// Logs that the links of `path` could not be resolved because the item is missing; `quoted` puts
// the path in quotes.
void LogUnresolvedItem(const boost::filesystem::path& path, const std::string& message, bool quoted);
