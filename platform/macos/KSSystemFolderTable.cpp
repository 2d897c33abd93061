/*
 * Maps a folder keyword to a constant row that says how the folder is to be found; no folder is
 * looked up here. The row's source decides which other fields count: the text for fixed folders
 * and those inside the home folder, the directory and domain numbers for search-path folders, and
 * none for the temporary and home folders. Rows are handed out as pointers into the static table,
 * so they stay valid for the whole run and must not be freed.
 */
#include "KSSystemFolderTable.h"

namespace {

const unsigned long kUser = 1;
const unsigned long kSystem = 8;

// Search-path rows have no text, so a reader must check the source before using that field.
#define SEARCH(keyword, directory, domain) {keyword, SystemFolderSource::kSearchPath, nullptr, directory, domain}

// One directory number can serve two keywords: userLibrary and systemLibrary both use 5 and differ
// only in the domain.
const SystemFolderRow kSystemFolders[] = {
    SEARCH("desktop", 12, kUser),
    SEARCH("applications", 100, kSystem),
    {"system", SystemFolderSource::kFixed, "/System", 0, 0},
    {"temp", SystemFolderSource::kTemporary, nullptr, 0, 0},
    {"root", SystemFolderSource::kFixed, "/", 0, 0},
    SEARCH("documents", 9, kUser),
    {"fonts", SystemFolderSource::kFixed, "/System/Library/Fonts", 0, 0},
    {"userRoot", SystemFolderSource::kHome, nullptr, 0, 0},
    {"preferences", SystemFolderSource::kInHome, "/Library/Preferences", 0, 0},
    SEARCH("devApplications", 3, kUser),
    SEARCH("systemApplications", 1, kSystem),
    SEARCH("userApplications", 1, kUser),
    SEARCH("userApplicationsUtilities", 4, kUser),
    SEARCH("systemApplicationsUtilities", 4, kSystem),
    SEARCH("userLibrary", 5, kUser),
    SEARCH("systemLibrary", 5, kSystem),
    SEARCH("developer", 6, kUser),
    SEARCH("coreServices", 10, kSystem),
    SEARCH("autosaved", 11, kUser),
    SEARCH("userCaches", 13, kUser),
    SEARCH("systemCaches", 13, kSystem),
    SEARCH("userApplicationSupport", 14, kUser),
    SEARCH("systemApplicationSupport", 14, kSystem),
    SEARCH("downloads", 15, kUser),
    SEARCH("inputMethods", 16, kUser),
    SEARCH("movies", 17, kUser),
    SEARCH("music", 18, kUser),
    SEARCH("pictures", 19, kUser),
    SEARCH("ppd", 20, kSystem),
    SEARCH("public", 21, kUser),
    SEARCH("scriptsDirectory", 23, kUser),
    SEARCH("trash", 102, kUser),
};

#undef SEARCH

}  // namespace

const SystemFolderRow* FindSystemFolder(const std::string& keyword)
{
    // Compares the characters, not the pointers, from the top down: "desktop" gives the first row,
    // "Desktop" gives null.
    for (const SystemFolderRow& row : kSystemFolders)
        if (keyword == row.keyword)
            return &row;
    return nullptr;
}
