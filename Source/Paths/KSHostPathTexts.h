// The host's path text forms ("filemac:/Macintosh HD/Users/a.txt", "filewin:/C:/Data/a.txt", ...)
// as texts: the prefixes, their kinds, and what the conversions of both forms share
// (KSPathConversion.h).
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

#include "KSPathDisk.h"

// True when `text` begins with one of the host path prefixes; `kind` gets the prefix without its
// colon ("file", "filemac", ...). `kind` is left alone otherwise.
bool GetFMPathType(const std::wstring& text, std::wstring& kind);
// False when the kind word names the other build's host path texts.
bool CheckPrefixForTargetPlatform(const std::wstring& kind);
// What a kind word holds when it names the host path texts of the other form than `style`'s
// ("win" beside "filemac:" texts, "mac" beside "filewin:" texts); this build's.
const wchar_t* OtherKindMark(KSPathStyle style);
const wchar_t* OtherPlatformKindMark();

// Resolves a relative native path against the folder of the current database file (the conversion's
// makeAbsolute); the rules of both forms are handed it, a null one leaves a relative path as it is.
using KSAbsolutePath = boost::filesystem::path (*)(const boost::filesystem::path&);
inline boost::filesystem::path MadeAbsolute(KSAbsolutePath absolute, const boost::filesystem::path& path)
{
    return absolute ? absolute(path) : path;
}

// With bit 0 of `flags`, a "file:" text is a path relative to the current database file's folder:
// true, `native` holding it resolved through `resolve`. False for every other text.
bool RelativeFileTextAsPath(std::wstring& native, const std::wstring& text, unsigned flags, KSAbsolutePath resolve);

bool TextBeginsWith(const std::wstring& text, const std::wstring& prefix);
bool TextEndsWith(const std::wstring& text, wchar_t last);
// Logs that `text` is no host path text this build reads.
void LogNoNativePath(const std::wstring& text);
// Logs that the links of `path` could not be resolved because the item is missing; `quoted` puts
// the path in quotes.
void LogUnresolvedItem(const boost::filesystem::path& path, const std::string& message, bool quoted);

