// Walks the entries below a folder: a folder before its contents, the order within a folder the
// file system's, "." and ".." never, links to folders given but not entered.
#pragma once

#include <cstdint>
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
// Skip. The entry's statuses are those the directory read gave, where it gave them. The folders are
// read in the walk `walkFacts` (as ReadWalkFacts gave it, or null), which the visitor's reads of
// the entries may share.
void WalkTree(const boost::filesystem::path& folder, KSWalkDepth depth, KSWalkErrors errors, void* walkFacts,
              const std::function<KSVisit(const boost::filesystem::directory_entry&)>& visit);

// The same, telling `visit` the number of the folder an entry lies in: `entered` is called with
// each folder's number and path as it is opened, the walked folder first with 0.
void WalkTree(const boost::filesystem::path& folder, KSWalkDepth depth, KSWalkErrors errors, void* walkFacts,
              const std::function<KSVisit(const boost::filesystem::directory_entry&, uint32_t folder)>& visit,
              const std::function<void(uint32_t folder, const boost::filesystem::path&)>& entered);

// Where an entry's own name begins in its native path.
size_t NameStart(const boost::filesystem::path::string_type& path);
