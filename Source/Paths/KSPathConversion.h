// Host path texts ("filemac:/Macintosh HD/Users/a.txt", "filewin:/C:/Data/a.txt", ...) and native
// paths: the build's own conversions, the tolerant wrappers the functions call, and relative
// resolution. The rules of each form are in KSMacPathRules and KSWinPathRules; which form a build
// reads and writes, and what the rules ask of its disk, come from the platform (Platform.h).
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

#include "KSHostPathTexts.h"
#include "KSPathDisk.h"

// A host path text of this build's forms to a native path. Bit 0 of `flags` reads a "file:" text
// as relative to the current database file's folder.
bool GetTextAsFilePath(std::wstring& native, const std::wstring& text, unsigned flags);
// A native path (or a host path text of a kind this build writes) to this build's host path text;
// `reference` is written only when the answer is true.
bool GetFilePathAsFileRef(std::wstring& reference, const std::wstring& path);
// The two conversions in the given form, over the given disk.
bool TextAsFilePath(KSPathStyle style, const KSPathDisk& disk, std::wstring& native, const std::wstring& text,
                    unsigned flags);
bool FilePathAsFileRef(KSPathStyle style, const KSPathDisk& disk, std::wstring& reference, const std::wstring& path);

// The host path text GetFilePathAsFileRef gives for a rooted native path that a folder walk met,
// made from what the walk knows of it (whether it is a folder, links followed) without a look at
// the item.
std::wstring GetWalkedPathAsFileRef(const std::wstring& path, bool isFolder);
// Removes one trailing separator from a converted native path where the build allows it.
void RemoveTrailingSeparator(std::wstring& native);
// The item type (kFMTypeFolder, kFMTypeVolume or kFMTypeComputer) of a folder from its host path
// text; `folderPath` is its native path, ending in a separator.
unsigned long GetFolderFMType(const std::wstring& reference, const std::wstring& folderPath);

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
