// Entry names of zip archives: how a file's path becomes a name, which names are passed over, and
// whether an extracted name stays inside its destination folder.
#pragma once

#include <cstdint>
#include <string>

#include <boost/filesystem/path.hpp>

// The entry name of a path relative to the archive's base folder: its components joined with "/",
// in UTF-8 (a component that is not valid text as its own bytes), without "." components; empty
// when nothing is left.
std::string EntryNameOfRelativePath(const boost::filesystem::path& relative);

// A file left out when adding: its last component is ".DS_Store".
bool IsPassedOverWhenAdding(const boost::filesystem::path& file);
// An entry left out when extracting: its name holds "__MACOSX/", ".DS_Store" or "._.DS_Store".
bool IsPassedOverWhenExtracting(const std::string& name);

// A file entry's name of components joined by single "/" that every build reads alike: none empty,
// "." or "..", no backslash or colon, not beginning or ending with "/". It stays inside the
// destination, below it component by component.
bool IsPlainFileName(const std::string& name);

// The name without the "/" it begins with: such a name is written below the destination.
std::string NameBelowDestination(const std::string& name);
// The name roots itself where a leading "/" is taken off: it begins with a backslash or a drive
// letter ("C:").
bool IsRootedName(const std::string& name);
// A relative path, its "." and ".." resolved by text, names something strictly inside the folder
// it is relative to without ever climbing above it (then LiesInside of the folder joined with it
// holds too; a path that climbs out and back in answers false here).
bool StaysInside(const boost::filesystem::path& relative);
// The first component of a relative path is "..": it climbs out of the folder it is relative to.
bool ClimbsOut(const boost::filesystem::path& relative);
// `target`, its "." and ".." resolved by text, lies strictly inside `folder` resolved the same way.
bool LiesInside(const boost::filesystem::path& target, const boost::filesystem::path& folder);
