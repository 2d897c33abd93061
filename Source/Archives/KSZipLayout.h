// What an archive's own bytes say of its entries, read from its central directories and local
// headers: where each entry's data lies (so that entries sharing bytes with another, or pointing
// outside the archive, can be refused), and which records the zip library refuses to open an
// archive over.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "KSFileStreams.h"

// One entry's data: from its local header to the end of its stored data.
struct KSEntryRange {
    uint64_t start = 0;
    uint64_t end = 0;
    bool outside = false;  // its local header or data lies beyond the entries' part of the archive
};

// One record of a central directory, as it is read: its name holds its bytes as stored for as long
// as the reading of the record.
struct KSCentralRecord {
    uint64_t at = 0;           // where the record lies in the archive
    uint64_t storedSize = 0;
    uint64_t localHeader = 0;  // where the entry's local header lies
    uint32_t crc = 0;
    uint16_t flags = 0;        // general purpose bits
    std::string_view name;
    // The zip library refuses to open an archive holding such a record: a name flagged UTF-8 that
    // is not, or the AES method without a sound AES field.
    bool badName = false;
    bool badAESField = false;
};

// The central directories that the end records in the archive's last 64 KiB name (the library
// takes one of them), read record by record without being kept.
class KSZipDirectories {
public:
    explicit KSZipDirectories(const boost::filesystem::path& archive);

    // How many there are; none when the archive cannot be read.
    size_t Count() const { return mFound.size(); }
    // Hands each record of directory `which`, in order (the library's index order), to `take`,
    // which answers false to stop. True when every record was read and handed over, they fill the
    // directory exactly, and their number is its count, or exceeds it by whole multiples of 65536
    // in an archive without Zip64 records.
    bool Read(size_t which, const std::function<bool(const KSCentralRecord&)>& take);
    // The ranges of the entries of directory `which` whose local headers are at `ranges[i].start`
    // and whose stored sizes are `storedSizes[i]`.
    void ReadRanges(size_t which, const std::vector<uint64_t>& storedSizes, std::vector<KSEntryRange>& ranges);

    // Where a directory lies and how many records it holds.
    struct Place {
        uint64_t offset = 0;
        uint64_t size = 0;
        uint64_t count = 0;
        bool zip64 = false;
    };

private:
    KSInputFileStream mIn;
    std::vector<Place> mFound;
};

// For each entry: its data overlaps another entry's or lies outside the archive.
std::vector<bool> UnsoundEntries(const std::vector<KSEntryRange>& ranges);

// Where a record's bytes must change for the library to open the archive over it: the UTF-8 flag
// of a bad name taken off (the library then reads the name as code page 437), or the AES method
// made one no library reads. Offset and new byte, appended.
void AddAcceptablePatches(const KSCentralRecord& record, std::vector<std::pair<uint64_t, unsigned char>>& patches);
