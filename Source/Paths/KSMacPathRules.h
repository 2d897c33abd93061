// The macOS host path texts ("filemac:/<volume>/<path inside the volume>") and native POSIX
// paths, over what `disk` answers.
#pragma once

#include <string>

#include "KSPathDisk.h"

namespace kspaths {
namespace mac {

bool TextAsFilePath(const KSPathDisk& disk, std::wstring& native, const std::wstring& text, unsigned flags);
bool FilePathAsFileRef(const KSPathDisk& disk, std::wstring& reference, const std::wstring& path);
// The host path text of a rooted native path a folder walk met, without a look at the item.
std::wstring WalkedPathAsFileRef(const KSPathDisk& disk, const std::wstring& path, bool isFolder);
// Removes one trailing "/", "/" itself aside.
void RemoveTrailingSeparator(std::wstring& native);
// A volume for a text with one component ("filemac:/Data/"), a folder otherwise.
unsigned long FolderFMType(const std::wstring& reference);

}  // namespace mac
}  // namespace kspaths
