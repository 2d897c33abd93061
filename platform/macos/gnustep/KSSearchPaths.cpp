/*
 * Looks up a directory number in a small table and lists one place for each domain that is both
 * asked for and set in the row.
 */
#include "KSSearchPaths.h"

namespace ksgnustep {

namespace {

const unsigned kUser = 1, kLocal = 2, kSystem = 8;

const struct {
    unsigned long directory;
    unsigned domains;
    SearchPathBase base;
    const char* folder;
} kMissing[] = {
    {11, kUser, SearchPathBase::kLibrary, "Autosave Information"},
    {16, kUser | kLocal | kSystem, SearchPathBase::kLibrary, "Input Methods"},
    {20, kLocal | kSystem, SearchPathBase::kLibrary, "Printers/PPDs"},
    {21, kUser, SearchPathBase::kHome, "Public"},
    {23, kUser, SearchPathBase::kLibrary, "Application Scripts"},
    {102, kUser, SearchPathBase::kTrash, "files"},
};

}  // namespace

// A listed directory answers true even when none of the asked domains applies, and `places` is
// then empty.
bool MissingSearchPath(unsigned long directory, unsigned long domains, std::vector<SearchPathPlace>& places)
{
    places.clear();
    for (const auto& row : kMissing) {
        if (row.directory != directory)
            continue;
        // Directory 20 asked with domains 11 (1, 2 and 8) gives places for 2 and 8.
        for (unsigned domain = 1; domain <= kSystem; domain <<= 1)
            if ((domains & domain) && (row.domains & domain))
                places.push_back({domain, row.base, row.folder});
        return true;
    }
    return false;
}

}  // namespace ksgnustep
