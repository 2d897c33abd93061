/*
 * Parses a zip archive's structure straight from its bytes. The constructor collects candidate
 * directories from the end records in the file's tail; Read then walks one of them through a
 * sliding window and hands out its records, from which a caller gathers local header offsets and
 * stored sizes for ReadRanges. UnsoundEntries compares the resulting ranges with each other, and
 * AddAcceptablePatches works from a single record. The reads share one stream and position it anew
 * each time, so they may follow in any order but not run at the same time.
 */
#include "KSZipLayout.h"

#include <algorithm>
#include <numeric>

#include <boost/filesystem/operations.hpp>

#include "KSFileStreams.h"
#include "KSUTF8Check.h"

namespace fs = boost::filesystem;

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr uint32_t kEnd64Signature = 0x06064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22, kEnd64LocatorSize = 20, kEnd64Size = 56, kCentralSize = 46, kLocalSize = 30;
// 46 + 3 * 65535 = 196651 bytes, well below kRecordWindow; a window smaller than this could cut a
// valid record short and make the directory look broken.
constexpr uint64_t kLongestRecord = kCentralSize + 3 * 0xffff;  // with its name, extra field and comment
constexpr uint64_t kRecordWindow = 1 << 20;
constexpr size_t kLongestComment = 0xffff;
constexpr uint16_t kZip64Extra = 0x0001;
constexpr uint16_t kAESExtra = 0x9901;
constexpr uint16_t kAESMethod = 99;
constexpr uint16_t kUTF8Flag = 0x0800;
constexpr uint64_t kCountWrap = 0x10000;  // writers without Zip64 keep the low 16 bits of the count

uint64_t Little(const unsigned char* bytes, size_t count)
{
    // Starts at the last byte, the most significant one: 50 4b 05 06 becomes 0x06054b50. Eight
    // bytes are the most that fit.
    uint64_t value = 0;
    for (size_t i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

bool ReadAt(KSInputFileStream& in, uint64_t offset, unsigned char* bytes, size_t count)
{
    // An earlier read that ran into the end of the file leaves the stream failed, and seekg would
    // then not move it.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
    return in.gcount() == static_cast<std::streamsize>(count);
}

using Directory = KSZipDirectories::Place;

// None keeps the values of the plain end record, Read has replaced them, and Unreadable makes the
// caller drop that end record altogether.
enum class Zip64End { None, Read, Unreadable };

// The Zip64 end record named by the locator just before the end record at `end`, when there is one.
Zip64End ReadZip64End(KSInputFileStream& in, uint64_t end, Directory& directory)
{
    unsigned char locator[kEnd64LocatorSize], record[kEnd64Size];
    // The first test keeps the subtraction from wrapping when the end record lies within the
    // file's first 20 bytes.
    if (end < kEnd64LocatorSize || !ReadAt(in, end - kEnd64LocatorSize, locator, sizeof locator) ||
        Little(locator, 4) != kEnd64LocatorSignature)
        return Zip64End::None;
    if (!ReadAt(in, Little(locator + 8, 8), record, sizeof record) || Little(record, 4) != kEnd64Signature)
        return Zip64End::Unreadable;
    // Offset, size and count are all replaced together, even where the plain end record's smaller
    // fields could hold them.
    directory = {Little(record + 48, 8), Little(record + 40, 8), Little(record + 32, 8), true};
    return Zip64End::Read;
}

// Every end record in the archive's tail whose directory lies before it.
bool FindDirectories(KSInputFileStream& in, uint64_t fileSize, std::vector<Directory>& directories)
{
    // The end record is followed by a comment of at most 65535 bytes, so it begins no more than
    // 65557 bytes before the end of the file.
    const uint64_t tail = std::min<uint64_t>(fileSize, kLongestComment + kEndSize);
    std::vector<unsigned char> bytes(static_cast<size_t>(tail));
    if (!ReadAt(in, fileSize - tail, bytes.data(), bytes.size()))
        return false;
    // Every position is tried, because a comment may itself contain the signature; which candidate
    // is the right one is left to the caller. A file shorter than 22 bytes yields no candidates,
    // yet that is not a failure.
    for (size_t at = 0; at + kEndSize <= bytes.size(); ++at) {
        const unsigned char* record = bytes.data() + at;
        if (Little(record, 4) != kEndSignature)
            continue;
        const uint64_t end = fileSize - tail + at;
        Directory found{Little(record + 16, 4), Little(record + 12, 4), Little(record + 10, 2), false};
        if (ReadZip64End(in, end, found) == Zip64End::Unreadable)
            continue;
        // Compared by subtraction because offset + size could wrap with 64-bit values. This also
        // bounds the directory by the file's size, which Read relies on when it sizes its window.
        if (found.offset <= end && found.size <= end - found.offset)
            directories.push_back(found);
    }
    return true;
}

// The sizes and offset a record's Zip64 extra field holds in place of its full 32-bit ones.
void ApplyZip64Extra(const unsigned char* extra, size_t length, uint64_t& size, uint64_t& storedSize, uint64_t& offset)
{
    for (size_t at = 0; at + 4 <= length;) {
        const uint16_t id = static_cast<uint16_t>(Little(extra + at, 2));
        const size_t fieldSize = static_cast<size_t>(Little(extra + at + 2, 2));
        const unsigned char* field = extra + at + 4;
        // Steps past the field before it is judged, so `continue` moves on to the next one; a
        // field that claims more than the extra data holds ends the loop.
        at += 4 + fieldSize;
        if (id != kZip64Extra || at > length)
            continue;
        size_t used = 0;
        // The field holds only the values that are full in the record, packed in this order. If
        // just the offset is 0xffffffff, the field's first eight bytes are the offset.
        for (uint64_t* value : {&size, &storedSize, &offset}) {
            if (*value != 0xffffffffu)
                continue;
            // A field too short for the next value leaves that value, and those after it, as the
            // record gave them.
            if (used + 8 > fieldSize)
                return;
            *value = Little(field + used, 8);
            used += 8;
        }
        return;
    }
}

// The library's own test of a name flagged UTF-8: printable ASCII, CR, LF and tab, and sequences of
// a lead byte and its continuation bytes.
bool LibraryTakesAsUTF8(std::string_view name)
{
    const size_t length = name.size();
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if ((c > 31 && c < 128) || c == '\r' || c == '\n' || c == '\t')
            continue;
        size_t following;
        // The lead byte's high bits tell how many bytes follow: 110 one, 1110 two, 11110 three. A
        // stray continuation byte such as 0x80 and the remaining control characters end in the
        // refusal.
        if ((c & 0xe0) == 0xc0)
            following = 1;
        else if ((c & 0xf0) == 0xe0)
            following = 2;
        else if ((c & 0xf8) == 0xf0)
            following = 3;
        else
            return false;
        // i + following is the index of the sequence's last byte, so a two-byte sequence at the
        // very end of the name still passes.
        if (i + following >= length)
            return false;
        for (size_t k = 1; k <= following; ++k)
            if ((static_cast<unsigned char>(name[i + k]) & 0xc0) != 0x80)
                return false;
        // Skips the continuation bytes; the loop's own step skips the lead byte.
        i += following;
    }
    return true;
}

// The AES field the AES method needs: seven bytes, version 1 or 2, vendor "AE", strength 1 to 3.
bool HasSoundAESField(const unsigned char* extra, size_t length)
{
    for (size_t at = 0; at + 4 <= length;) {
        const uint16_t id = static_cast<uint16_t>(Little(extra + at, 2));
        const size_t fieldSize = static_cast<size_t>(Little(extra + at + 2, 2));
        const unsigned char* field = extra + at + 4;
        at += 4 + fieldSize;
        // A field running past the extra data fails the whole check, even when it is not the AES
        // one.
        if (at > length)
            return false;
        if (id != kAESExtra)
            continue;
        const uint64_t version = Little(field, 2);
        return fieldSize == 7 && (version == 1 || version == 2) && field[2] == 'A' && field[3] == 'E' &&
               field[4] >= 1 && field[4] <= 3;
    }
    return false;
}

// One record at the start of `bytes`; its size, or 0 when it is not a whole record.
size_t ReadRecord(const unsigned char* bytes, size_t available, uint64_t at, KSCentralRecord& record)
{
    // The fixed part must be there in full before the three lengths inside it are read.
    if (available < kCentralSize || Little(bytes, 4) != kCentralSignature)
        return 0;
    const size_t nameLength = static_cast<size_t>(Little(bytes + 28, 2));
    const size_t extraLength = static_cast<size_t>(Little(bytes + 30, 2));
    const size_t commentLength = static_cast<size_t>(Little(bytes + 32, 2));
    const size_t recordSize = kCentralSize + nameLength + extraLength + commentLength;
    if (recordSize > available)
        return 0;
    const unsigned char* extra = bytes + kCentralSize + nameLength;
    record.at = at;
    record.flags = static_cast<uint16_t>(Little(bytes + 8, 2));
    const uint16_t method = static_cast<uint16_t>(Little(bytes + 10, 2));
    record.crc = static_cast<uint32_t>(Little(bytes + 16, 4));
    record.storedSize = Little(bytes + 20, 4);
    uint64_t size = Little(bytes + 24, 4), offset = Little(bytes + 42, 4);
    // The uncompressed size is not kept, but it must be passed along: when it is full it takes the
    // first eight bytes of the Zip64 field and shifts the others.
    ApplyZip64Extra(extra, extraLength, size, record.storedSize, offset);
    record.localHeader = offset;
    record.name = std::string_view(reinterpret_cast<const char*>(bytes) + kCentralSize, nameLength);
    const std::string_view& name = record.name;
    // A flagged name has to pass both tests; failing either one marks the record. Names without
    // the flag are not examined.
    record.badName = (record.flags & kUTF8Flag) && !(LibraryTakesAsUTF8(name) && IsValidUTF8(name.data(), name.size()));
    record.badAESField = method == kAESMethod && !HasSoundAESField(extra, extraLength);
    return recordSize;
}

// Local headers read in the order of their offsets, through a window of the archive.
class KSHeaderReader {
public:
    explicit KSHeaderReader(KSInputFileStream& in) : mIn(in), mWindow(kWindow) {}

    // The header's bytes at `offset`; false when the archive ends before them.
    bool Read(uint64_t offset, unsigned char* header, size_t count)
    {
        // The first comparison guards the subtraction in the second. Callers going through
        // ascending offsets let one fill serve many neighbouring headers, whereas jumping back
        // would refill each time.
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
    KSInputFileStream& mIn;
    std::vector<char> mWindow;
    uint64_t mStart = 0;
    uint64_t mLength = 0;
};

// The range from the local header at `range.start` to the end of its data.
void ReadRange(KSHeaderReader& local, uint64_t storedSize, uint64_t limit, KSEntryRange& range)
{
    const uint64_t offset = range.start;
    unsigned char header[kLocalSize];
    // `limit` is where the directory begins, and the header must lie wholly before it. Testing
    // offset > limit first keeps limit - offset from wrapping.
    if (offset > limit || limit - offset < kLocalSize || !local.Read(offset, header, sizeof header) ||
        Little(header, 4) != kLocalSignature) {
        // The empty range reaches over no later entry, so a bad offset condemns only the entry
        // that gave it, unless it points into another's data.
        range.end = offset;
        range.outside = true;
        return;
    }
    // The name and extra lengths come from the local header, as they may differ from the central
    // record's. A header at 100 with a 5-byte name, no extra field and 20 stored bytes has its
    // data from 135 to 155.
    const uint64_t dataStart = offset + kLocalSize + Little(header + 26, 2) + Little(header + 28, 2);
    range.end = dataStart + storedSize;
    // The first test catches a stored size so large that the sum wrapped round to a small end.
    range.outside = range.end < dataStart || range.end > limit;
}

}  // namespace

KSZipDirectories::KSZipDirectories(const fs::path& archive) : mIn(archive, std::ios::binary)
{
    boost::system::error_code error;
    const uint64_t fileSize = fs::file_size(archive, error);
    // `error` is tested first, since the size means nothing after a failure.
    if (error || !mIn || !FindDirectories(mIn, fileSize, mFound))
        mFound.clear();
}

// Read through a window of the archive.
bool KSZipDirectories::Read(size_t which, const std::function<bool(const KSCentralRecord&)>& take)
{
    const Directory& directory = mFound[which];
    std::vector<unsigned char> window(static_cast<size_t>(std::min<uint64_t>(directory.size, kRecordWindow)));
    uint64_t windowAt = 0, windowLength = 0, read = 0;
    for (uint64_t at = 0; at < directory.size; ++read) {
        const uint64_t available = directory.size - at;
        // Refills unless the longest possible record, or the rest of the directory, is already in
        // the window. With a full window beginning at 0, records starting up to 851925 are served
        // from it, and one at 851926 causes a refill. The first pass finds the length 0 and fills.
        if (at < windowAt || at - windowAt + std::min<uint64_t>(available, kLongestRecord) > windowLength) {
            windowAt = at;
            windowLength = std::min<uint64_t>(available, window.size());
            if (!ReadAt(mIn, directory.offset + at, window.data(), static_cast<size_t>(windowLength)))
                return false;
        }
        KSCentralRecord record;
        const size_t recordSize = ReadRecord(window.data() + (at - windowAt),
                                             static_cast<size_t>(windowLength - (at - windowAt)), directory.offset + at,
                                             record);
        if (recordSize == 0 || !take(record))
            return false;
        at += recordSize;
    }
    // Reaching this point means the records ended exactly at the directory's end, as no record may
    // extend past it. The 16-bit count of 70000 records reads 4464; the difference is 65536, so
    // the directory is accepted.
    return read == directory.count ||
           (!directory.zip64 && read > directory.count && (read - directory.count) % kCountWrap == 0);
}

void KSZipDirectories::ReadRanges(size_t which, const std::vector<uint64_t>& storedSizes,
                                  std::vector<KSEntryRange>& ranges)
{
    // Indices are sorted rather than the ranges, so that ranges[i] keeps matching storedSizes[i]
    // and the caller's numbering. Ascending offsets suit the reader's window.
    std::vector<size_t> order(ranges.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ranges[a].start < ranges[b].start; });
    KSHeaderReader local(mIn);
    for (size_t i : order)
        ReadRange(local, storedSizes[i], mFound[which].offset, ranges[i]);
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
        // With ranges 0-100, 20-30 and 50-60, the third is compared with the first, not its
        // neighbour, and all three are flagged. Ranges that merely touch, such as 0-50 and 50-80,
        // do not overlap.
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

void AddAcceptablePatches(const KSCentralRecord& record, std::vector<std::pair<uint64_t, unsigned char>>& patches)
{
    // The flags are stored low byte first at offsets 8 and 9, so the UTF-8 bit sits in byte 9:
    // flags 0x0808 make that byte 0x00 and leave byte 8 alone.
    if (record.badName)  // the flags' high byte, without the UTF-8 flag
        patches.emplace_back(record.at + 9, static_cast<unsigned char>((record.flags & ~kUTF8Flag) >> 8));
    if (record.badAESField) {  // the method: 0xffff
        patches.emplace_back(record.at + 10, 0xff);
        patches.emplace_back(record.at + 11, 0xff);
    }
}
