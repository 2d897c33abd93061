// An archive opened to be read, and what its own bytes say of each entry before anything of it is
// read: whether its data overlaps another's or lies outside the archive, whether its record is one
// the zip library refuses to open an archive over, and whether its name holds a zero byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KSZipHandles.h"

class KSZipDirectories;

class KSZipReader {
public:
    enum Flaw : uint8_t {
        kSound = 0,
        kOverlaps = 1,   // its data overlaps another entry's or lies outside the archive
        kBadRecord = 2,  // a name flagged UTF-8 that is not, or the AES method without its field
        kZeroInName = 4, // its name holds a zero byte (the library shows a blank in its place)
    };

    // What is judged of the entries.
    enum Judging {
        kOpenOnly,  // only what makes the library refuse the archive
        kRecords,   // every record
        kRanges,    // every record and every entry's data range
    };

    // Opens `archive` (UTF-8) with zip_open's `flags`. An archive holding records the library
    // refuses is opened through a view of it in which those records are made acceptable; their
    // entries are flagged. With kRecords or kRanges every record is judged (with kRanges every
    // entry's data range too), against each directory of the archive that agrees with the one the
    // library opened.
    KSZipReader(const std::string& archive, int flags, Judging judging);
    KSZipReader(const KSZipReader&) = delete;
    KSZipReader& operator=(const KSZipReader&) = delete;

    explicit operator bool() const { return static_cast<bool>(mArchive); }
    zip_t* get() const { return mArchive.get(); }
    // A directory of the archive's own agreed with the library's, and each entry is judged.
    bool Judged() const { return mJudged; }
    uint8_t FlawOf(zip_uint64_t index) const { return index < mFlaws.size() ? mFlaws[index] : uint8_t(kSound); }
    bool Close() { return mArchive.Close(); }

private:
    void Judge(KSZipDirectories& directories, size_t which, bool ranges);

    KSZipArchive mArchive;
    std::vector<uint8_t> mFlaws;
    bool mJudged = false;
};
