// Where each entry's data lies in a zip archive, read from its central directory and local headers,
// so that entries that share bytes with another, or point outside the archive, can be refused.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/filesystem/path.hpp>

// One entry's data: from its local header to the end of its stored data.
struct KSEntryRange {
    uint64_t start = 0;
    uint64_t end = 0;
    bool outside = false;  // its local header or data lies beyond the entries' part of the archive
};

// The ranges of the archive's entries in central-directory order (the library's index order);
// false when the archive's directory cannot be read.
bool ReadEntryRanges(const boost::filesystem::path& archive, std::vector<KSEntryRange>& ranges);

// For each entry: its data overlaps another entry's or lies outside the archive.
std::vector<bool> UnsoundEntries(const std::vector<KSEntryRange>& ranges);
