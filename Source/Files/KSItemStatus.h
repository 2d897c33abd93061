// Whether an item is at a native path.
#pragma once

#include <boost/filesystem/path.hpp>

// Something exists at the path, links followed: a link whose target is missing does not exist.
bool ItemExists(const boost::filesystem::path& native);
// Any item sits at the path, a link (even one whose target is missing) included.
bool ItemIsThere(const boost::filesystem::path& native);
// A regular file is at the path, links followed. Only such an item's bytes are opened for reading:
// a pipe would block, a device may never end.
bool ItemIsRegularFile(const boost::filesystem::path& native);
// ItemIsRegularFile for an item about to be opened for reading; for any other item an error line
// in the log names it.
bool RegularFileToOpen(const boost::filesystem::path& native);
