// What an archive's own bytes say of its entries, read from its central directories and local
// headers: where each entry's data lies (so that entries sharing bytes with another, or pointing
// outside the archive, can be refused), and which records the zip library refuses to open an
// archive over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/filesystem/path.hpp>

// One entry's data: from its local header to the end of its stored data.
struct KSEntryRange {
    uint64_t start = 0;
    uint64_t end = 0;
    bool outside = false;  // its local header or data lies beyond the entries' part of the archive
};

// One record of a central directory.
struct KSCentralRecord {
    uint64_t at = 0;       // where the record lies in the archive
    uint64_t storedSize = 0;
    size_t nameAt = 0;     // where its name (its bytes as stored) begins in its directory's names
    uint32_t crc = 0;
    uint16_t nameLength = 0;
    uint16_t flags = 0;    // general purpose bits
    // The zip library refuses to open an archive holding such a record: a name flagged UTF-8 that
    // is not, or the AES method without a sound AES field.
    bool badName = false;
    bool badAESField = false;
};

// The records of one central directory, in order (the library's index order), their names one
// after the other, and each one's data range (read only when asked for).
struct KSZipDirectory {
    std::vector<KSCentralRecord> records;
    std::string names;
    std::vector<KSEntryRange> ranges;

    size_t size() const { return records.size(); }
    std::string_view Name(size_t index) const
    {
        return std::string_view(names).substr(records[index].nameAt, records[index].nameLength);
    }
};

// Every central directory that an end record in the archive's last 64 KiB names and that can be
// read whole (the library takes one of them); with `ranges`, each record's data range too. False
// when the archive cannot be read or names none.
bool ReadZipDirectories(const boost::filesystem::path& archive, bool ranges, std::vector<KSZipDirectory>& directories);

// For each entry: its data overlaps another entry's or lies outside the archive.
std::vector<bool> UnsoundEntries(const std::vector<KSEntryRange>& ranges);

// Where a record's bytes must change for the library to open the archive over it: the UTF-8 flag
// of a bad name taken off (the library then reads the name as code page 437), or the AES method
// made one no library reads. Offset and new byte, in the order of the offsets.
std::vector<std::pair<uint64_t, unsigned char>> AcceptablePatches(const std::vector<KSZipDirectory>& directories);
