#include "KSZipLayout.h"

#include <algorithm>
#include <numeric>
#include <string>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr uint32_t kEnd64Signature = 0x06064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22, kEnd64LocatorSize = 20, kEnd64Size = 56, kCentralSize = 46, kLocalSize = 30;
constexpr size_t kLongestComment = 0xffff;
constexpr uint16_t kZip64Extra = 0x0001;

uint64_t Little(const unsigned char* bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

bool ReadAt(fs::ifstream& in, uint64_t offset, unsigned char* bytes, size_t count)
{
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
    return in.gcount() == static_cast<std::streamsize>(count);
}

// Where the central directory lies and how many records it holds.
struct Directory {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t count = 0;
};

// The Zip64 end record named by the locator just before the end record at `end`, when there is one.
bool ReadZip64End(fs::ifstream& in, uint64_t end, Directory& directory)
{
    unsigned char locator[kEnd64LocatorSize], record[kEnd64Size];
    if (end < kEnd64LocatorSize || !ReadAt(in, end - kEnd64LocatorSize, locator, sizeof locator) ||
        Little(locator, 4) != kEnd64LocatorSignature)
        return false;
    if (!ReadAt(in, Little(locator + 8, 8), record, sizeof record) || Little(record, 4) != kEnd64Signature)
        return false;
    directory = {Little(record + 48, 8), Little(record + 40, 8), Little(record + 32, 8)};
    return true;
}

// The last end record whose directory lies before it.
bool FindDirectory(fs::ifstream& in, uint64_t fileSize, Directory& directory)
{
    const uint64_t tail = std::min<uint64_t>(fileSize, kLongestComment + kEndSize);
    std::string bytes(static_cast<size_t>(tail), '\0');
    if (!ReadAt(in, fileSize - tail, reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size()))
        return false;
    for (size_t at = bytes.size() >= kEndSize ? bytes.size() - kEndSize + 1 : 0; at-- > 0;) {
        const unsigned char* record = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        if (Little(record, 4) != kEndSignature)
            continue;
        const uint64_t end = fileSize - tail + at;
        Directory found{Little(record + 16, 4), Little(record + 12, 4), Little(record + 10, 2)};
        ReadZip64End(in, end, found);
        if (found.offset <= end && found.size <= end - found.offset) {
            directory = found;
            return true;
        }
    }
    return false;
}

// The sizes and offset a record's Zip64 extra field holds in place of its full 32-bit ones.
void ApplyZip64Extra(const unsigned char* extra, size_t length, uint64_t& size, uint64_t& storedSize, uint64_t& offset)
{
    for (size_t at = 0; at + 4 <= length;) {
        const uint16_t id = static_cast<uint16_t>(Little(extra + at, 2));
        const size_t fieldSize = static_cast<size_t>(Little(extra + at + 2, 2));
        const unsigned char* field = extra + at + 4;
        at += 4 + fieldSize;
        if (id != kZip64Extra || at > length)
            continue;
        size_t used = 0;
        for (uint64_t* value : {&size, &storedSize, &offset}) {
            if (*value != 0xffffffffu)
                continue;
            if (used + 8 > fieldSize)
                return;
            *value = Little(field + used, 8);
            used += 8;
        }
        return;
    }
}

// One central record read from `in` (positioned at it): its local header's offset and stored size.
bool ReadCentralRecord(fs::ifstream& in, uint64_t& offset, uint64_t& storedSize)
{
    unsigned char record[kCentralSize];
    in.read(reinterpret_cast<char*>(record), sizeof record);
    if (in.gcount() != static_cast<std::streamsize>(sizeof record) || Little(record, 4) != kCentralSignature)
        return false;
    const size_t nameLength = static_cast<size_t>(Little(record + 28, 2));
    const size_t extraLength = static_cast<size_t>(Little(record + 30, 2));
    const size_t commentLength = static_cast<size_t>(Little(record + 32, 2));
    std::string rest(nameLength + extraLength + commentLength, '\0');
    in.read(&rest[0], static_cast<std::streamsize>(rest.size()));
    if (in.gcount() != static_cast<std::streamsize>(rest.size()))
        return false;
    uint64_t size = Little(record + 24, 4);
    storedSize = Little(record + 20, 4);
    offset = Little(record + 42, 4);
    ApplyZip64Extra(reinterpret_cast<const unsigned char*>(rest.data()) + nameLength, extraLength, size, storedSize,
                    offset);
    return true;
}

// Local headers read in the order of their offsets, through a window of the archive.
class KSHeaderReader {
public:
    explicit KSHeaderReader(fs::ifstream& in) : mIn(in), mWindow(kWindow) {}

    // The header's bytes at `offset`; false when the archive ends before them.
    bool Read(uint64_t offset, unsigned char* header, size_t count)
    {
        if (offset < mStart || offset - mStart + count > mLength) {
            mIn.clear();
            mIn.seekg(static_cast<std::streamoff>(offset));
            mIn.read(mWindow.data(), static_cast<std::streamsize>(mWindow.size()));
            mStart = offset;
            mLength = static_cast<uint64_t>(std::max<std::streamsize>(mIn.gcount(), 0));
            if (mLength < count)
                return false;
        }
        std::copy_n(mWindow.data() + (offset - mStart), count, header);
        return true;
    }

private:
    static constexpr size_t kWindow = 256 * 1024;
    fs::ifstream& mIn;
    std::vector<char> mWindow;
    uint64_t mStart = 0;
    uint64_t mLength = 0;
};

// The range from the local header at `offset` to the end of its data.
KSEntryRange RangeOf(KSHeaderReader& local, uint64_t offset, uint64_t storedSize, uint64_t limit)
{
    KSEntryRange range;
    range.start = offset;
    unsigned char header[kLocalSize];
    if (offset > limit || limit - offset < kLocalSize || !local.Read(offset, header, sizeof header) ||
        Little(header, 4) != kLocalSignature) {
        range.end = offset;
        range.outside = true;
        return range;
    }
    const uint64_t dataStart = offset + kLocalSize + Little(header + 26, 2) + Little(header + 28, 2);
    range.end = dataStart + storedSize;
    range.outside = range.end < dataStart || range.end > limit;
    return range;
}

}  // namespace

bool ReadEntryRanges(const fs::path& archive, std::vector<KSEntryRange>& ranges)
{
    boost::system::error_code error;
    const uint64_t fileSize = fs::file_size(archive, error);
    fs::ifstream in(archive, std::ios::binary);
    Directory directory;
    if (error || !in || !FindDirectory(in, fileSize, directory))
        return false;
    in.clear();
    in.seekg(static_cast<std::streamoff>(directory.offset));
    std::vector<std::pair<uint64_t, uint64_t>> records;  // local header offset, stored size
    for (uint64_t i = 0; i < directory.count; ++i) {
        uint64_t offset = 0, storedSize = 0;
        if (!ReadCentralRecord(in, offset, storedSize))
            return false;
        records.emplace_back(offset, storedSize);
    }
    std::vector<size_t> order(records.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return records[a].first < records[b].first; });
    ranges.assign(records.size(), KSEntryRange());
    KSHeaderReader local(in);
    for (size_t i : order)
        ranges[i] = RangeOf(local, records[i].first, records[i].second, directory.offset);
    return true;
}

std::vector<bool> UnsoundEntries(const std::vector<KSEntryRange>& ranges)
{
    std::vector<bool> unsound(ranges.size(), false);
    std::vector<size_t> order(ranges.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ranges[a].start < ranges[b].start; });
    // the entry reaching furthest so far overlaps every later one that starts before its end
    size_t furthest = 0;
    bool any = false;
    for (size_t i : order) {
        if (ranges[i].outside)
            unsound[i] = true;
        if (any && ranges[i].start < ranges[furthest].end) {
            unsound[i] = true;
            unsound[furthest] = true;
        }
        if (!any || ranges[i].end > ranges[furthest].end)
            furthest = i;
        any = true;
    }
    return unsound;
}
