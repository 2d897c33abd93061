// Walks the entries below a folder: a folder before its contents, the order within a folder the
// file system's, "." and ".." never, links to folders given but not entered.
#pragma once

#include <functional>

#include <boost/filesystem/operations.hpp>

enum class KSWalkDepth {
    OwnEntries,  // the folder's own entries
    WholeTree,   // every entry of the tree below the folder
};

enum class KSWalkErrors {
    Throw,       // a folder that cannot be read throws its filesystem_error
    LogAndSkip,  // it is logged ("Error While Accessing : " and the system's message) and skipped
};

// What the visitor answers for an entry: whether a folder entry is entered.
enum class KSVisit {
    Enter,
    Skip,
};

// Calls `visit` for every entry whose name is valid text (another is logged as a warning and left
// out with what it holds); a folder whose path is too long for the system throws its
// filesystem_error whatever `errors` says; a folder (not a link to one) is entered unless `visit` answers
// Skip. The entry's statuses are those the directory read gave, where it gave them.
void WalkTree(const boost::filesystem::path& folder, KSWalkDepth depth, KSWalkErrors errors,
              const std::function<KSVisit(const boost::filesystem::directory_entry&)>& visit);
