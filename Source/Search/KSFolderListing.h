// The items of a folder, or of its whole tree, kept or dropped by kind, hidden and alias state.
#pragma once

#include <cstdint>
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

// One kept item: the folder it lies in, its name, size, modified time and folder flag. The native
// name lies in KSListing::names, the byte form it sorts by in KSListing::sortNames (only for the
// name and extension keys; where names are bytes they are the same).
struct KSListedItem {
    uint64_t name = 0;  // where the native name begins in KSListing::names
    uint64_t sortName = 0;
    uint32_t folder = 0;  // its index in KSListing::folders
    uint32_t nameLength = 0;
    uint32_t sortLength = 0;
    uint32_t extension = 0;  // where the extension begins within the sort name; its length when none
    int64_t size = 0;
    int64_t modified = 0;
    int32_t isFolder = 0;
};

// The kept items of a listing in walk order, the folders they lie in and their names.
struct KSListing {
    std::vector<boost::filesystem::path> folders;
    boost::filesystem::path::string_type names;
    std::string sortNames;  // empty where names are bytes: they sort as they are
    std::vector<KSListedItem> items;
};

// Records the path of the walk's folder number `number` (as WalkTree tells it).
void NoteListedFolder(KSListing& listing, uint32_t number, const boost::filesystem::path& path);
// Appends an entry of the walk's folder number `folder` as an item with its name and folder flag;
// answers it, for the fields it sorts by.
KSListedItem& AppendListedItem(KSListing& listing, const boost::filesystem::path::string_type& path, uint32_t folder,
                               bool isFolder);

// Lists the kept items; only the field that `key` sorts by is filled besides the folder, the name
// and the folder flag. A folder of the walk that cannot be read throws its filesystem_error.
KSListing ListFolder(const boost::filesystem::path& folder, bool ownEntriesOnly, const KSListingControl& control,
                     KSSortKey key);

// Orders the listing's items in place.
void SortListing(KSListing& listing, KSSortKey key, KSSortOrder order);

// The name and extension of a path as the records hold them.
std::string ItemNameOf(const boost::filesystem::path& path);
std::string ExtensionOf(const std::string& name);
