// Entry names of zip archives: how a file's path becomes a name, which names are passed over, and
// whether an extracted name stays inside its destination folder.
#pragma once

#include <cstdint>
#include <string>

#include <boost/filesystem/path.hpp>

// The entry name of a path relative to the archive's base folder: its components joined with "/",
// in UTF-8, without "." components; empty when nothing is left.
std::string EntryNameOfRelativePath(const boost::filesystem::path& relative);

// A file left out when adding: its last component is ".DS_Store".
bool IsPassedOverWhenAdding(const boost::filesystem::path& file);
// An entry left out when extracting: its name holds "__MACOSX/", ".DS_Store" or "._.DS_Store".
bool IsPassedOverWhenExtracting(const std::string& name);

// The name roots itself: it begins with a separator or a drive letter ("C:").
bool IsRootedName(const std::string& name);
// `target`, its "." and ".." resolved by text, lies strictly inside `folder` resolved the same way.
bool LiesInside(const boost::filesystem::path& target, const boost::filesystem::path& folder);
// A symbolic link stands at one of the paths from `folder` (not included) along `relative`, the
// last one included: writing there would follow it.
bool PassesThroughLink(const boost::filesystem::path& folder, const boost::filesystem::path& relative);
// An entry of more than 1 MiB that expands more than 1000 times its stored size (a zip bomb, or an
// entry claiming data it does not hold).
bool ExpandsBeyondLimit(uint64_t size, uint64_t storedSize);
