/*
 * Makes zip archives for the tests and reads them back, along with small helpers for files and
 * folders. Ordinary archives go through libzip, while unusual layouts are put together byte by
 * byte: the Put functions append little-endian fields, SharedHeaders makes the part that local and
 * central headers have in common, and PutCentralEntry and PutEndRecord finish the directory.
 * Offsets are taken from the length of the bytes gathered so far, so local entries must be
 * complete before the directory that points to them. Reading relies on libzip too, except for the
 * flag bits, which come straight from the central directory.
 */
#include "ArchiveTestSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <zip.h>
#include <zlib.h>

#if defined(_WIN32)
#include <sys/utime.h>
#else
#include <utime.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& path)
{
    // u8string gives std::string in C++17 but std::u8string in C++20; copying by iterators
    // compiles with both.
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Zip fields are little-endian, so the low byte goes first: 0x0021 becomes 21 00. Bits above the
// lowest 16 are dropped without notice.
void Put16(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

void Put64(std::string& out, uint64_t value)
{
    Put32(out, static_cast<uint32_t>(value & 0xffffffff));
    Put32(out, static_cast<uint32_t>(value >> 32));
}

// An entry of the central directory: its headers as the local header has them (from the version
// needed to the extra field's length), its local header's offset, then its name and extra field.
void PutCentralEntry(std::string& central, uint32_t madeBy, const std::string& headers, uint32_t offset,
                     const std::string& nameAndExtra)
{
    // The fixed part comes to 46 bytes: 4 for the signature, 2 for madeBy, 26 from SharedHeaders
    // and 14 for the fields below. CentralFlags steps by the same 46.
    central += std::string("PK\x01\x02", 4);
    Put16(central, madeBy);
    central += headers;
    // This is the comment's length; with zero, no comment bytes follow the name and extra field.
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, 0);  // external attributes
    Put32(central, offset);
    central += nameAndExtra;
}

// The end of central directory record.
void PutEndRecord(std::string& out, uint32_t entries, uint32_t centralSize, uint32_t centralOffset)
{
    out += std::string("PK\x05\x06", 4);
    // The two zeros are the number of this disk and of the one where the directory starts. The
    // entry count follows twice, for this disk and in total, which are equal in a single-file
    // archive.
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, entries);
    Put16(out, entries);
    Put32(out, centralSize);
    Put32(out, centralOffset);
    Put16(out, 0);
}

uint32_t Get16(const std::string& in, size_t at)
{
    // Going through uint8_t stops sign extension: where char is signed, a byte of 0xff would
    // otherwise become 0xffffffff and spoil the upper bits. The caller must make sure that at + 1
    // is inside the string.
    return static_cast<uint8_t>(in[at]) | static_cast<uint32_t>(static_cast<uint8_t>(in[at + 1])) << 8;
}

uint32_t Get32(const std::string& in, size_t at)
{
    return Get16(in, at) | Get16(in, at + 2) << 16;
}

// The central directory's general purpose bits of each entry (archives without Zip64 records).
std::vector<uint16_t> CentralFlags(const fs::path& archive)
{
    const std::string bytes = FileBytes(archive);
    std::vector<uint16_t> flags;
    // Searching from the end finds the last end record, even if entry data or an earlier directory
    // holds the same four bytes.
    const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos)
        return flags;
    const uint32_t count = Get16(bytes, end + 10);
    size_t at = Get32(bytes, end + 16);
    // The fixed 46 bytes must fit before they are read, so a directory that is cut short gives
    // fewer flags than entries. ReadArchive allows for that.
    for (uint32_t i = 0; i < count && at + 46 <= bytes.size(); ++i) {
        flags.push_back(static_cast<uint16_t>(Get16(bytes, at + 8)));
        // The lengths of name, extra field and comment lead to the next record: a five-letter name
        // with neither of the others moves on by 51.
        at += 46 + Get16(bytes, at + 28) + Get16(bytes, at + 30) + Get16(bytes, at + 32);
    }
    return flags;
}

}  // namespace

// The ASSERT macros leave only this function, not the calling test, and they need it to return
// void.
void WriteArchive(const fs::path& archive, const std::vector<ArchiveEntry>& entries, const std::string& password)
{
    fs::create_directories(archive.parent_path());
    int error = 0;
    zip_t* zip = zip_open(Utf8(archive).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << "cannot make " << archive;
    for (const ArchiveEntry& entry : entries) {
        zip_int64_t index;
        // A trailing slash makes the entry a folder; its data and encryption are then ignored.
        if (!entry.name.empty() && entry.name.back() == '/') {
            index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The source only points at entry.data, and libzip reads it as late as zip_close. The
            // entries must therefore stay alive and unchanged until then, which the caller's
            // vector ensures.
            zip_source_t* source = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
            index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            // zip_file_add takes over the source only when it succeeds; after a failure it still
            // has to be freed here.
            if (index < 0)
                zip_source_free(source);
            else if (entry.encryption != ZIP_EM_NONE)
                zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), entry.encryption, password.c_str());
        }
        ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(zip);
        const zip_uint64_t at = static_cast<zip_uint64_t>(index);
        if (entry.method != ZIP_CM_DEFAULT)
            ASSERT_EQ(zip_set_file_compression(zip, at, entry.method, 0), 0) << entry.name << ": " << zip_strerror(zip);
        // A time of zero stands for "now".
        zip_file_set_mtime(zip, at, entry.modified ? entry.modified : std::time(nullptr), 0);
        // Unix keeps the mode in the upper 16 bits of the external attributes: 0100644, which is
        // 0x81a4, is stored as 0x81a40000.
        if (entry.unixMode != 0)
            zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, entry.unixMode << 16);
    }
    // The archive is compressed and written only here, so errors in reading sources or writing the
    // file show up at this call.
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

std::string Deflated(const std::string& data, int level)
{
    // The zeroed structure makes zlib use its own allocation functions.
    z_stream stream{};
    // Negative window bits give raw deflate without zlib's header and checksum, which is the form
    // zip's method 8 stores.
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, so one call with Z_FINISH completes the stream;
    // the string is cut to the real length afterwards.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

uint32_t Crc32(const std::string& data)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// The fields the local header and the central record share, from the version needed to the extra
// field's length.
std::string SharedHeaders(uint16_t flags, uint16_t method, uint32_t crc, uint32_t storedSize, uint32_t size,
                          size_t nameSize, size_t extraSize, uint16_t versionNeeded = 20)
{
    // The fields add up to 26 bytes. With the four bytes of the signature they make the fixed 30
    // bytes of a local header.
    std::string out;
    Put16(out, versionNeeded);
    Put16(out, flags);
    Put16(out, method);
    Put16(out, 0);     // 00:00:00
    // Day is in bits 0 to 4, month in bits 5 to 8 and years since 1980 above them, so 0x21 is
    // month 1, day 1. A zero here would be month 0, day 0.
    Put16(out, 0x21);  // 1980-01-01
    Put32(out, crc);
    Put32(out, storedSize);
    Put32(out, size);
    Put16(out, static_cast<uint32_t>(nameSize));
    Put16(out, static_cast<uint32_t>(extraSize));
    return out;
}

// Flags, method, CRC and claimed size are written as given, without checking them against the
// stored bytes, so a test can describe an entry that contradicts its data.
void WriteRawArchive(const fs::path& archive, const std::vector<RawEntry>& entries)
{
    std::string bytes, central;
    std::vector<uint32_t> offsets;
    for (const RawEntry& entry : entries) {
        uint32_t offset = static_cast<uint32_t>(bytes.size());
        // An entry with sameDataAs gets no local header of its own; its central record points at
        // that of an earlier entry. With 0, it shares the offset of the first entry. An index that
        // is not earlier makes at() throw.
        if (entry.sameDataAs >= 0)
            offset = offsets.at(static_cast<size_t>(entry.sameDataAs));
        offsets.push_back(offset);
        // 0xffffffff in a size field means that the real size is in a Zip64 field, so larger
        // claims are capped one below it.
        const uint32_t claimed = entry.claimedSize > 0xfffffffe ? 0xfffffffe : static_cast<uint32_t>(entry.claimedSize);
        const std::string shared = SharedHeaders(entry.flags, entry.method, entry.crc,
                                                 static_cast<uint32_t>(entry.stored.size()), claimed,
                                                 entry.name.size(), entry.extra.size());
        if (entry.sameDataAs < 0)
            bytes += std::string("PK\x03\x04", 4) + shared + entry.name + entry.extra + entry.stored;
        // With pointsPastData the local entry is still written, but the directory gives an offset
        // of nearly 2 GiB, beyond the end of a small archive.
        PutCentralEntry(central, 20, shared, entry.pointsPastData ? 0x7fff0000u : offset, entry.name + entry.extra);
    }
    // Taken before the directory is appended, since this is where it will start.
    const uint32_t centralOffset = static_cast<uint32_t>(bytes.size());
    bytes += central;
    PutEndRecord(bytes, static_cast<uint32_t>(entries.size()), static_cast<uint32_t>(central.size()), centralOffset);
    WriteBytes(archive, bytes);
}

void WriteFlawedRecordsArchive(const fs::path& archive)
{
    const std::string data = "honest";
    // Two sound entries enclose two flawed ones. The second sets the UTF-8 flag (0x0800) although
    // 0xff cannot occur in UTF-8. The third has the encrypted bit and method 99, WinZip AES, but
    // is given no extra field with the AES details.
    WriteRawArchive(archive, {{"first.txt", Deflated(data), 8, data.size(), Crc32(data)},
                              {"bad\xff.txt", Deflated(data), 8, data.size(), Crc32(data), -1, false, 0x0800},
                              {"aes.txt", "0123456789abcdef0123456789", 99, 10, 0, -1, false, 0x0001},
                              {"last.txt", Deflated(data), 8, data.size(), Crc32(data)}});
}

// Writes one file with two complete directories, each followed by its end record. They agree on
// names, sizes and CRCs and differ only in the offset of `inner`: the first points into the data
// of `outer`, the second at a separate copy.
void WriteTwoDirectoryArchive(const fs::path& archive, const std::string& outer, const std::string& inner,
                              const std::string& innerData, const std::string& last)
{
    auto shared = [](const std::string& name, const std::string& data) {
        return SharedHeaders(0, 0, Crc32(data), static_cast<uint32_t>(data.size()),
                             static_cast<uint32_t>(data.size()), name.size(), 0);
    };
    auto local = [&](const std::string& name, const std::string& data) {
        return std::string("PK\x03\x04", 4) + shared(name, data) + name + data;
    };
    const std::string innerLocal = local(inner, innerData);
    const std::string outerLocal = local(outer, innerLocal);  // its data is a whole local entry
    const std::string lastData = "the last entry";
    std::string bytes = outerLocal + innerLocal + local(last, lastData);
    // The data of `outer` begins after its 30 fixed bytes and its name, as its header is at offset
    // 0 and has no extra field. With a five-letter name the nested header is at 35.
    const uint32_t innerInside = static_cast<uint32_t>(30 + outer.size());
    const uint32_t innerOwn = static_cast<uint32_t>(outerLocal.size());
    const uint32_t lastOffset = static_cast<uint32_t>(outerLocal.size() + innerLocal.size());
    // The order matters: a reader that looks for the end record from the back gets the directory
    // with innerOwn, one that scans forward meets innerInside first.
    for (uint32_t innerOffset : {innerInside, innerOwn}) {
        std::string central;
        PutCentralEntry(central, 20, shared(outer, innerLocal), 0, outer);
        PutCentralEntry(central, 20, shared(inner, innerData), innerOffset, inner);
        PutCentralEntry(central, 20, shared(last, lastData), lastOffset, last);
        // In the second round `bytes` already holds the first directory and its end record, so
        // this offset lies behind them.
        const uint32_t centralOffset = static_cast<uint32_t>(bytes.size());
        bytes += central;
        PutEndRecord(bytes, 3, static_cast<uint32_t>(central.size()), centralOffset);
    }
    WriteBytes(archive, bytes);
}

// Compresses `count` zero bytes as raw deflate without holding them in memory, and sets `crc` to
// the checksum of the uncompressed zeros, as zip headers need it.
std::string DeflatedZeros(uint64_t count, uint32_t& crc)
{
    const std::string zeros(1 << 20, '\0');
    uLong sum = crc32(0, nullptr, 0);
    z_stream stream{};
    deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    std::vector<char> piece(1 << 16);
    // The loop has no condition so that it runs once even for a count of 0, which still yields a
    // valid, finished stream. For 2.5 MiB it takes 1 MiB, 1 MiB and then 0.5 MiB with Z_FINISH.
    for (uint64_t left = count;;) {
        const uInt take = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
        left -= take;
        sum = crc32(sum, reinterpret_cast<const Bytef*>(zeros.data()), take);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = take;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int state;
        // A full output buffer means that more may be waiting, so deflate is called again. After
        // the last input it must go on until Z_STREAM_END, or the stream would lack its end.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(piece.data());
            stream.avail_out = static_cast<uInt>(piece.size());
            state = deflate(&stream, flush);
            out.append(piece.data(), piece.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (flush == Z_FINISH && state != Z_STREAM_END));
        if (left == 0)
            break;
    }
    deflateEnd(&stream);
    crc = static_cast<uint32_t>(sum);
    return out;
}

void WriteLargeSparseArchive(const fs::path& archive, uint64_t zeroBytes, const std::string& name,
                             const std::string& data)
{
    const std::string zerosName = "zeros.bin";
    // The zeros still have to be run through the CRC, although they are not written to the file;
    // one 16 MiB block serves for each step.
    const std::vector<char> chunk(16 << 20, '\0');
    uLong zerosCrc = crc32(0, nullptr, 0);
    for (uint64_t left = zeroBytes; left > 0;) {
        const uInt piece = static_cast<uInt>(std::min<uint64_t>(left, chunk.size()));
        zerosCrc = crc32(zerosCrc, reinterpret_cast<const Bytef*>(chunk.data()), piece);
        left -= piece;
    }
    // a stored entry's headers: version 4.5 (Zip64), no flags, method 0
    auto common = [](uint32_t crc, uint32_t size, size_t nameSize, size_t extraSize) {
        return SharedHeaders(0, 0, crc, size, size, nameSize, extraSize, 45);
    };
    std::string sizesExtra;  // the Zip64 field with both sizes
    // Field id 1, then 16 bytes of data: the uncompressed and the stored size, equal because
    // nothing is compressed. The 32-bit sizes in the headers are set to 0xffffffff to send readers
    // here.
    Put16(sizesExtra, 1);
    Put16(sizesExtra, 16);
    Put64(sizesExtra, zeroBytes);
    Put64(sizesExtra, zeroBytes);
    const std::string firstLocal = std::string("PK\x03\x04", 4) +
                                   common(static_cast<uint32_t>(zerosCrc), 0xffffffff, zerosName.size(), sizesExtra.size()) +
                                   zerosName + sizesExtra;
    // The first local header takes 59 bytes (30 fixed, 9 of name, 20 of extra field). With 5 GiB
    // of zeros the second entry starts at 5368709179, too far for a 32-bit offset.
    const uint64_t secondOffset = firstLocal.size() + zeroBytes;
    const uint32_t dataCrc = Crc32(data);
    const std::string secondLocal = std::string("PK\x03\x04", 4) +
                                    common(dataCrc, static_cast<uint32_t>(data.size()), name.size(), 0) + name + data;
    // A Zip64 field holds only the values whose ordinary fields are 0xffffffff. The sizes of this
    // entry fit, so it has just the eight bytes of the offset.
    std::string offsetExtra;  // the Zip64 field with the local header's offset
    Put16(offsetExtra, 1);
    Put16(offsetExtra, 8);
    Put64(offsetExtra, secondOffset);
    std::string central;
    PutCentralEntry(central, 45, common(static_cast<uint32_t>(zerosCrc), 0xffffffff, zerosName.size(), sizesExtra.size()),
                    0, zerosName + sizesExtra);
    PutCentralEntry(central, 45, common(dataCrc, static_cast<uint32_t>(data.size()), name.size(), offsetExtra.size()),
                    0xffffffff, name + offsetExtra);
    const uint64_t centralOffset = secondOffset + secondLocal.size();
    std::string end = central + std::string("PK\x06\x06", 4);
    // The size of the Zip64 end record counts only what follows this field: two 2-byte, two 4-byte
    // and four 8-byte values, 44 bytes in all.
    Put64(end, 44);
    Put16(end, 45);
    Put16(end, 45);
    Put32(end, 0);
    Put32(end, 0);
    Put64(end, 2);
    Put64(end, 2);
    Put64(end, central.size());
    Put64(end, centralOffset);
    end += std::string("PK\x06\x07", 4);
    Put32(end, 0);
    // The locator gives the position of the Zip64 end record, which comes directly after the
    // central directory.
    Put64(end, centralOffset + central.size());
    Put32(end, 1);
    // The offset of 0xffffffff tells readers to take the directory's position from the Zip64
    // record.
    PutEndRecord(end, 2, static_cast<uint32_t>(central.size()), 0xffffffff);
    // the zero bytes are a hole made by lengthening the file
    WriteBytes(archive, firstLocal);
    // This must come between the first header and the appended rest: the file grows to
    // secondOffset, the new part reads as zeros, and append mode then continues exactly there.
    fs::resize_file(archive, secondOffset);
    std::ofstream out(archive, std::ios::binary | std::ios::app);
    out.write(secondLocal.data(), static_cast<std::streamsize>(secondLocal.size()));
    out.write(end.data(), static_cast<std::streamsize>(end.size()));
}

// An archive that cannot be opened gives an empty list, just like one without entries.
std::vector<EntryFacts> ReadArchive(const fs::path& archive)
{
    std::vector<EntryFacts> facts;
    int error = 0;
    zip_t* zip = zip_open(Utf8(archive).c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return facts;
    // libzip's entry index is used to look up the flags, so both must follow directory order. An
    // entry without a flag value gets 0.
    const std::vector<uint16_t> flags = CentralFlags(archive);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // Entries that cannot be queried are left out, so positions in the result may differ from
        // those in the archive.
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0)
            continue;
        EntryFacts entry;
        entry.name = stat.name;
        entry.size = stat.size;
        entry.storedSize = stat.comp_size;
        entry.encryption = stat.encryption_method;
        entry.method = static_cast<uint16_t>(stat.comp_method);
        entry.flags = static_cast<size_t>(i) < flags.size() ? flags[static_cast<size_t>(i)] : 0;
        facts.push_back(entry);
    }
    zip_discard(zip);
    return facts;
}

std::vector<std::string> EntryNames(const fs::path& archive)
{
    std::vector<std::string> names;
    for (const EntryFacts& entry : ReadArchive(archive))
        names.push_back(entry.name);
    return names;
}

std::string ReadEntry(const fs::path& archive, const std::string& name, const std::string& password)
{
    int error = 0;
    zip_t* zip = zip_open(Utf8(archive).c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return "(unreadable)";
    std::string data = "(unreadable)";
    // An empty password is passed as null, meaning that none is given.
    zip_file_t* file = zip_fopen_encrypted(zip, name.c_str(), 0, password.empty() ? nullptr : password.c_str());
    if (file) {
        data.clear();
        char piece[65536];
        zip_int64_t read;
        while ((read = zip_fread(file, piece, sizeof(piece))) > 0)
            data.append(piece, static_cast<size_t>(read));
        // A negative result is a read error, perhaps after some data has arrived; the partial data
        // is replaced so that it cannot pass for the content.
        if (read < 0)
            data = "(unreadable)";
        zip_fclose(file);
    }
    zip_discard(zip);
    return data;
}

// A file that cannot be opened gives "(missing)", which differs from the empty string of an empty
// file.
std::string FileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "(missing)";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of the statement, so the bytes are handed to the
    // file before the function returns. Existing content is replaced.
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> TreeOf(const fs::path& folder)
{
    std::vector<std::string> items;
    std::error_code error;
    // An error ends the walk quietly; a missing folder gives an empty list.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto relative = it->path().lexically_relative(folder).generic_u8string();
        items.emplace_back(relative.begin(), relative.end());
    }
    // Directory order is unspecified, so the list is sorted to make it comparable. Generic paths
    // give '/' on Windows too.
    std::sort(items.begin(), items.end());
    return items;
}

bool IsZeros(const fs::path& file, uint64_t size)
{
    std::error_code error;
    // The size is compared first, which spares reading a large file of the wrong length. The error
    // check matters because file_size returns the largest possible value when it fails.
    if (fs::file_size(file, error) != size || error)
        return false;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> piece(1 << 20);
    // The last read is usually short and fails, but gcount still tells how much arrived. For 1.5
    // MiB the second read fails with 524288 bytes, which are checked before the third one ends the
    // loop.
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        const auto end = piece.begin() + in.gcount();
        if (std::any_of(piece.begin(), end, [](char c) { return c != 0; }))
            return false;
    }
    return true;
}

void SetModified(const fs::path& file, time_t seconds)
{
#if defined(_WIN32)
    // Access and modification time are both set. The wide-character call keeps names outside the
    // ANSI code page intact.
    struct __utimbuf64 times{seconds, seconds};
    _wutime64(file.wstring().c_str(), &times);
#else
    struct utimbuf times{seconds, seconds};
    utime(file.c_str(), &times);
#endif
}

// Makes Utf8, which is local to this file, available to the tests.
std::string U8(const fs::path& path)
{
    return Utf8(path);
}
