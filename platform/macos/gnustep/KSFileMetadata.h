// An item's metadata as a Mac keeps it, on Linux: dates from statx, and what Linux has no place for
// (the hidden flag, tags, a creation date that was set, the user-immutable flag) in extended
// attributes of the item. Every call answers 0 or an errno value.
#pragma once

#include <string>
#include <vector>

namespace ksgnustep {

// 0 when something is at `path` (a link counts as itself), or an errno value.
int CheckItem(const std::string& path);

enum class ItemDate { kCreation, kContentModification, kContentAccess };

// Seconds since 1970 with their fraction.
int ReadItemDate(const std::string& path, ItemDate which, double& seconds);
// The same for the item `item` names in the open folder `folder` (AT_FDCWD: `item` is a path).
int ReadItemDateAt(int folder, const char* item, ItemDate which, double& seconds);
int SetItemDate(const std::string& path, ItemDate which, double seconds);

// The extended attribute that holds the hidden flag.
constexpr const char* kHiddenAttribute = "user.kestrune.hidden";

// Hidden: a name that begins with "." or the flag set on the item.
int ReadHidden(const std::string& path, bool& hidden);
// The same for an item known to exist, whose last component is `name`.
bool HiddenByNameOrFlag(const std::string& path, const std::string& name);
// The same for the item `item` names in the open folder `folder` (AT_FDCWD: `item` is a path).
bool HiddenByNameOrFlagAt(int folder, const char* item, const std::string& name);

// The value of an extended attribute of the item `item` names in the open folder `folder`
// (AT_FDCWD: `item` is a path), of a link itself: relative to the folder where the kernel reads
// attributes so, else through the folder's descriptor (ReadAttributeThroughDescriptor). 0,
// ENODATA when the item has no such attribute, or another errno value.
int ReadAttributeAt(int folder, const char* item, const char* attribute, std::string& value);
// The same by the short path of the folder's descriptor in /proc and the item's name in it.
int ReadAttributeThroughDescriptor(int folder, const char* name, const char* attribute, std::string& value);
int SetHidden(const std::string& path, bool hidden);

int ReadTags(const std::string& path, std::vector<std::string>& tags);
// Replaces the item's tags; an empty list removes them.
int SetTags(const std::string& path, const std::vector<std::string>& tags);

// The user-immutable flag: the item loses its write permissions while it is set (they come back
// when it is cleared) and counts as not writable, for the superuser too.
int SetImmutable(const std::string& path, bool immutable);
bool IsImmutable(const std::string& path);

// Gives `to` what the item `from` is besides its content and its name, as a Mac keeps it on
// replacing an item: its group, permissions, extended attributes (the flags and tags above among
// them) and its creation date. 0, or the errno value of the first thing that could not be given.
int TakeOverMetadata(const std::string& from, const std::string& to);

}  // namespace ksgnustep
