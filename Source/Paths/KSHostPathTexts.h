// The host's path text forms ("filemac:/Macintosh HD/Users/a.txt", "filewin:/C:/Data/a.txt", ...)
// as texts: the prefixes, their kinds, and what both builds' conversions share. The conversions
// themselves are platform operations (Platform.h) and shared wrappers (KSPathConversion.h).
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

// True when `text` begins with one of the host path prefixes; `kind` gets the prefix without its
// colon ("file", "filemac", ...). `kind` is left alone otherwise.
bool GetFMPathType(const std::wstring& text, std::wstring& kind);
// False when the kind word names the other build's host path texts.
bool CheckPrefixForTargetPlatform(const std::wstring& kind);

bool TextBeginsWith(const std::wstring& text, const std::wstring& prefix);
bool TextEndsWith(const std::wstring& text, wchar_t last);
// Logs that `text` is no host path text this build reads.
void LogNoNativePath(const std::wstring& text);
// Logs that the links of `path` could not be resolved because the item is missing; `quoted` puts
// the path in quotes.
void LogUnresolvedItem(const boost::filesystem::path& path, const std::string& message, bool quoted);

// How a relative path is made absolute (against the current database file's folder); the plug-in's
// path conversion sets it. Without one a path comes back unchanged.
typedef boost::filesystem::path (*KSRelativePathResolver)(const boost::filesystem::path& path);
void SetRelativePathResolver(KSRelativePathResolver resolver);
boost::filesystem::path ResolveRelativePath(const boost::filesystem::path& path);
