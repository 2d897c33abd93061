// Zip archives for the archive functions' tests: written and read with libzip, or byte by byte for
// archives that lie about their entries; and the other zip tools of the machine.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "E2ETestSupport.h"

struct ArchiveEntry {
    std::string name;            // ending in "/" for a folder entry
    std::string data;
    time_t modified = 0;         // 0: now
    uint16_t encryption = 0;     // ZIP_EM_NONE, ZIP_EM_TRAD_PKWARE or ZIP_EM_AES_256
    uint32_t unixMode = 0;       // stored as the entry's Unix mode when not 0 (a link: S_IFLNK)
    int32_t method = -1;         // libzip's ZIP_CM_ value; -1, its default, deflates
};

// Writes an archive of these entries, in this order, deflated (`password` for encrypted ones).
void WriteArchive(const std::filesystem::path& archive, const std::vector<ArchiveEntry>& entries,
                  const std::string& password = "");

// One entry written byte by byte: its data as stored and the sizes its headers claim.
struct RawEntry {
    std::string name;
    std::string stored;          // deflated data (method 8) or the bytes themselves (method 0)
    uint16_t method = 8;
    uint64_t claimedSize = 0;
    uint32_t crc = 0;
    int sameDataAs = -1;         // >= 0: no data of its own, its record points at that entry's
    bool pointsPastData = false; // its record points beyond the entries' data
    uint16_t flags = 0;          // general purpose bits
    std::string extra;           // extra field, in both headers
};
void WriteRawArchive(const std::filesystem::path& archive, const std::vector<RawEntry>& entries);
// An archive of four entries, first.txt, "bad\xff.txt", aes.txt and last.txt ("honest"), whose
// second and third records the zip library refuses to open an archive over: a name flagged UTF-8
// that is not, and the AES method without its AES field.
void WriteFlawedRecordsArchive(const std::filesystem::path& archive);
// An archive of three stored entries, `outer`, `inner` and `last`, with two central directories,
// each followed by its end record. `outer`'s data is a copy of `inner`'s local header and data; the
// first directory points `inner`'s record at that copy, the second at `inner`'s own.
void WriteTwoDirectoryArchive(const std::filesystem::path& archive, const std::string& outer, const std::string& inner,
                              const std::string& innerData, const std::string& last);
// Raw deflate of `count` zero bytes, and their CRC-32.
std::string DeflatedZeros(uint64_t count, uint32_t& crc);
// An archive beyond 4 GiB in Zip64 form, made as a sparse file: first a stored entry of
// `zeroBytes` zero bytes, then the stored entry `name` holding `data`, which begins beyond 4 GiB.
void WriteLargeSparseArchive(const std::filesystem::path& archive, uint64_t zeroBytes, const std::string& name,
                             const std::string& data);
// Raw deflate of `data` at `level`, and its CRC-32.
std::string Deflated(const std::string& data, int level = 9);
uint32_t Crc32(const std::string& data);

// What the archive says of each entry, in archive order.
struct EntryFacts {
    std::string name;
    uint64_t size = 0;
    uint64_t storedSize = 0;
    uint16_t encryption = 0;     // libzip's ZIP_EM_ value
    uint16_t method = 0;         // libzip's ZIP_CM_ value
    uint16_t flags = 0;          // the central directory's general purpose bits
};
std::vector<EntryFacts> ReadArchive(const std::filesystem::path& archive);
std::vector<std::string> EntryNames(const std::filesystem::path& archive);
// The entry's data; "(unreadable)" when it cannot be read.
std::string ReadEntry(const std::filesystem::path& archive, const std::string& name, const std::string& password = "");

// The bytes of a file; "(missing)" when there is none.
std::string FileBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
// Every item below `folder`, as paths relative to it with "/" between components, sorted.
std::vector<std::string> TreeOf(const std::filesystem::path& folder);

// The file holds exactly `size` zero bytes.
bool IsZeros(const std::filesystem::path& file, uint64_t size);

// Sets a file's modification (and access) time, in seconds since 1970.
void SetModified(const std::filesystem::path& file, time_t seconds);
// A path as UTF-8, as the host hands it over.
std::string U8(const std::filesystem::path& path);

inline const std::string kOK = "000 (OK)";

// The archive tests' fixture: a work folder below the test's home, and names below it as the host
// hands them over.
class ArchiveTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        root = std::filesystem::canonical(home) / "work";
        std::filesystem::create_directories(root);
    }
    // A native path below the work folder.
    std::filesystem::path Native(const std::string& relative) const
    {
        return (root / std::filesystem::u8path(relative)).make_preferred();
    }
    std::string P(const std::string& relative) const { return U8(Native(relative)); }
    std::string Ref(const std::string& relative) const { return HostReference(Native(relative)); }

    std::filesystem::path root;
};
