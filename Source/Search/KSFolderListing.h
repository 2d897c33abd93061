// The items of a folder, or of its whole tree, kept or dropped by kind, hidden and alias state.
#pragma once

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "KSListingSort.h"

// The control words of a listing.
struct KSListingControl {
    bool aliases = false;    // "aliases": aliases are listed
    bool hidden = false;     // "hidden": hidden items are listed
    bool noFolders = false;  // "nofolders"
    bool noFiles = false;    // "nofiles"
};

// Lower-cased and split at every run of commas; pieces are not trimmed, unknown ones are ignored.
KSListingControl ControlWordsOf(const std::string& control);

// The kept items in walk order. Of each record only the path, isFolder and the field that `key`
// sorts by are filled. A folder of the walk that cannot be read throws its filesystem_error.
std::vector<FolderItemRecord> ListFolderItems(const boost::filesystem::path& folder, bool ownEntriesOnly,
                                              const KSListingControl& control, KSSortKey key);

// The name and extension of a path as the records hold them.
std::string ItemNameOf(const boost::filesystem::path& path);
std::string ExtensionOf(const std::string& name);
