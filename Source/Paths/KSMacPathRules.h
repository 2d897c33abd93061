// The macOS host path texts ("filemac:/<volume>/<path inside the volume>") and native POSIX
// paths, over what `disk` answers.
#pragma once

#include <string>

#include "KSHostPathTexts.h"
#include "KSPathDisk.h"

namespace kspaths {
namespace mac {

// A relative path is resolved through `resolve`.
bool TextAsFilePath(const KSPathDisk& disk, std::wstring& native, const std::wstring& text, unsigned flags,
                    KSAbsolutePath resolve = nullptr);
bool FilePathAsFileRef(const KSPathDisk& disk, std::wstring& reference, const std::wstring& path,
                       KSAbsolutePath resolve = nullptr);
// The host path text of a rooted native path a folder walk met, without a look at the item.
std::wstring WalkedPathAsFileRef(const KSPathDisk& disk, const std::wstring& path, bool isFolder,
                                 KSAbsolutePath resolve = nullptr);
// Removes one trailing "/", "/" itself aside.
void RemoveTrailingSeparator(std::wstring& native);
// A volume for a text with one component ("filemac:/Data/"), a folder otherwise.
unsigned long FolderFMType(const std::wstring& reference);

}  // namespace mac
}  // namespace kspaths
