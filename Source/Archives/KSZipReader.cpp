/*
 * Opens an archive through a callback source that can alter bytes on their way to libzip, then
 * checks libzip's entries against the archive's own directories. The constructor first opens the
 * file unaltered; if that is refused, it collects patches for the records libzip rejects and tries
 * once more. Judge then compares each directory with the opened archive and merges the flaws of
 * those that agree into mFlaws, which is indexed like libzip's entries. The file on disk is not
 * changed by the patches.
 */
#include "KSZipReader.h"

#include <algorithm>
#include <cerrno>

#include <boost/filesystem/operations.hpp>

#include "KSFileStreams.h"
#include "KSZipLayout.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

using Patches = std::vector<std::pair<uint64_t, unsigned char>>;

// The archive's bytes as the library reads them: through a window of the file (the library asks
// for small pieces, mostly in order), with some bytes changed where patches say.
class KSArchiveFile {
public:
    // `patches` must be sorted by offset, because Patch searches them by halves.
    KSArchiveFile(const fs::path& path, Patches patches) : mPatches(std::move(patches)), mWindow(kWindow)
    {
        // Comes before open, since some standard libraries ignore the call on a file already open.
        mIn.rdbuf()->pubsetbuf(nullptr, 0);  // the window is the only buffer
        mIn.open(path, std::ios::binary);
        boost::system::error_code error;
        mSize = fs::file_size(path, error);
        zip_error_init(&mError);
        mReadable = mIn && !error;
    }
    ~KSArchiveFile() { zip_error_fini(&mError); }
    KSArchiveFile(const KSArchiveFile&) = delete;
    KSArchiveFile& operator=(const KSArchiveFile&) = delete;

    // libzip passes back as `state` the object given to zip_source_function_create.
    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<KSArchiveFile*>(state)->Answer(data, length, command);
    }

    bool Readable() const { return mReadable; }

private:
    static constexpr size_t kWindow = 1 << 20;

    zip_int64_t Answer(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // Only the position starts over; the window stays valid when the source is opened
            // again.
            mPosition = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return Read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = mSize;
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            // Hands over what ReadFile or a failed seek left in mError; this is how libzip learns
            // the reason for a -1.
            return zip_error_to_data(&mError, data, length);
        case ZIP_SOURCE_FREE:
            // The object belongs to the source by now and ends with it, so it must come from new,
            // and no member may be touched after this.
            delete this;
            return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t position = zip_source_seek_compute_offset(mPosition, mSize, data, length, &mError);
            if (position < 0)
                return -1;
            mPosition = static_cast<uint64_t>(position);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(mPosition);
        case ZIP_SOURCE_ACCEPT_EMPTY:
            return 0;  // an empty file is no archive
        case ZIP_SOURCE_SUPPORTS:
            // Lists the commands the switch answers, closed by -1; a command added to one must be
            // added to the other. No writing command is among them.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_ACCEPT_EMPTY, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&mError, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t Read(char* bytes, zip_uint64_t length)
    {
        // At or past the end the count is 0, which tells libzip that the data is over; testing
        // this first keeps mSize - mPosition from wrapping.
        const uint64_t count = mPosition >= mSize ? 0 : std::min<uint64_t>(length, mSize - mPosition);
        if (count == 0)
            return 0;
        const bool inWindow = mPosition >= mStart && mPosition + count <= mStart + mFilled;
        // A request of a whole window or more goes straight into the caller's buffer and leaves
        // the window as it was.
        if (!inWindow && count >= kWindow) {
            if (!ReadFile(mPosition, bytes, count))
                return -1;
        } else {
            if (!inWindow && !Fill(mPosition, count))
                return -1;
            std::copy_n(mWindow.data() + (mPosition - mStart), count, bytes);
        }
        // Must come before mPosition moves, because Patch takes it as the file offset of bytes[0].
        // The window keeps the file's own bytes, so every read patches its copy afresh.
        Patch(bytes, count);
        mPosition += count;
        return static_cast<zip_int64_t>(count);
    }

    // The window from `offset`, holding at least `count` bytes.
    bool Fill(uint64_t offset, uint64_t count)
    {
        mStart = offset;
        mFilled = std::min<uint64_t>(kWindow, mSize - offset);
        if (ReadFile(offset, mWindow.data(), mFilled) && mFilled >= count)
            return true;
        // The window may be partly overwritten after a failed read; with length 0 nothing in it is
        // used again.
        mFilled = 0;
        return false;
    }

    bool ReadFile(uint64_t offset, char* bytes, uint64_t count)
    {
        mIn.clear();
        mIn.seekg(static_cast<std::streamoff>(offset));
        mIn.read(bytes, static_cast<std::streamsize>(count));
        // The callers never ask beyond mSize, so a short read means an error or a file that has
        // shrunk since it was opened.
        if (mIn.gcount() == static_cast<std::streamsize>(count))
            return true;
        zip_error_set(&mError, ZIP_ER_READ, EIO);
        return false;
    }

    void Patch(char* bytes, uint64_t count) const
    {
        // Finds the first patch at or after the position. Reading 50 bytes from 100, a patch at
        // 109 changes bytes[9], while one at 150 waits for the next read.
        auto patch = std::lower_bound(mPatches.begin(), mPatches.end(), std::make_pair(mPosition, (unsigned char)0));
        for (; patch != mPatches.end() && patch->first < mPosition + count; ++patch)
            bytes[patch->first - mPosition] = static_cast<char>(patch->second);
    }

    KSInputFileStream mIn;
    Patches mPatches;
    std::vector<char> mWindow;
    uint64_t mStart = 0;   // where the window begins in the file
    uint64_t mFilled = 0;  // how much of it holds the file
    uint64_t mSize = 0;
    uint64_t mPosition = 0;
    zip_error_t mError;
    bool mReadable = false;
};

// Opens the archive through its file, with the patches given.
zip_t* OpenArchive(const fs::path& path, int flags, Patches patches)
{
    // Ownership moves along: this function deletes the file until a source exists, then the source
    // frees it, and once opening succeeds the archive owns the source.
    KSArchiveFile* file = new KSArchiveFile(path, std::move(patches));
    if (!file->Readable()) {
        delete file;
        return nullptr;
    }
    zip_source_t* source = zip_source_function_create(&KSArchiveFile::Callback, file, nullptr);
    if (!source) {
        delete file;
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, flags, nullptr);
    if (!archive)
        zip_source_free(source);  // which frees the file
    return archive;
}

// The name the library gives for a stored one: a zero byte in it becomes a blank.
bool SameLibraryName(std::string_view stored, const char* library)
{
    // Cannot run past the end of `library`: a stored zero is compared as a blank, so its
    // terminator matches no character and stops the loop.
    for (char c : stored)
        if (*library++ != (c == '\0' ? ' ' : c))
            return false;
    return *library == '\0';
}

// The record names the entry the library opened at `index`: the same name, size and checksum.
bool Agrees(zip_t* archive, zip_uint64_t index, const KSCentralRecord& record)
{
    zip_stat_t stat;
    // The raw flag asks for the name's bytes without conversion to UTF-8; converted ones could
    // differ from the record's.
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
        return false;
    return SameLibraryName(record.name, stat.name) && stat.comp_size == record.storedSize && stat.crc == record.crc;
}

// Where the records the library refuses must change for it to open the archive, in the order of
// the offsets.
Patches AcceptablePatches(KSZipDirectories& directories)
{
    Patches patches;
    for (size_t which = 0; which < directories.Count(); ++which)
        directories.Read(which, [&](const KSCentralRecord& record) {
            AddAcceptablePatches(record, patches);
            return true;
        });
    std::sort(patches.begin(), patches.end());
    // Two end records may name the same directory and yield each patch twice; sorting has put
    // equal offsets side by side.
    patches.erase(std::unique(patches.begin(), patches.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  patches.end());
    return patches;
}

}  // namespace

KSZipReader::KSZipReader(const std::string& archive, int flags, Judging judging)
{
    const fs::path path(utf8_to_wstring(archive));
    mArchive.Adopt(OpenArchive(path, flags, Patches()));
    // Returns before mFlaws is filled. An archive that opens only with patches is judged even for
    // kOpenOnly, though without its ranges.
    if (mArchive && judging == kOpenOnly)
        return;
    KSZipDirectories directories(path);
    if (!mArchive) {
        const Patches patches = AcceptablePatches(directories);
        // Without patches a second attempt would read the same bytes and be refused again, so the
        // archive stays null.
        if (patches.empty())
            return;
        mArchive.Adopt(OpenArchive(path, flags, patches));
        if (!mArchive)
            return;
    }
    const zip_int64_t count = zip_get_num_entries(mArchive.get(), 0);
    // A negative count becomes 0 before it is used as a size.
    mFlaws.assign(static_cast<size_t>(std::max<zip_int64_t>(count, 0)), kSound);
    for (size_t which = 0; which < directories.Count(); ++which)
        Judge(directories, which, judging == kRanges);
}

// Each record of the directory is compared with the library's entry of its index as it is read;
// only a directory that agrees throughout flags the entries.
void KSZipReader::Judge(KSZipDirectories& directories, size_t which, bool ranges)
{
    // Flaws are gathered here first, so a directory that stops agreeing halfway leaves mFlaws
    // untouched.
    std::vector<uint8_t> flaws;
    std::vector<KSEntryRange> entryRanges;
    std::vector<uint64_t> storedSizes;
    flaws.reserve(mFlaws.size());
    if (ranges) {
        entryRanges.reserve(mFlaws.size());
        storedSizes.reserve(mFlaws.size());
    }
    const bool read = directories.Read(which, [&](const KSCentralRecord& record) {
        // flaws.size() is the index of the record at hand; the bound stops a directory with more
        // records than libzip has entries. The records come from the unpatched file, so their bad
        // marks still show after a patched opening.
        if (flaws.size() >= mFlaws.size() || !Agrees(mArchive.get(), flaws.size(), record))
            return false;
        uint8_t flaw = record.badName || record.badAESField ? kBadRecord : kSound;
        if (record.name.find('\0') != std::string_view::npos)
            flaw |= kZeroInName;
        flaws.push_back(flaw);
        if (ranges) {
            KSEntryRange range;
            range.start = record.localHeader;
            entryRanges.push_back(range);
            storedSizes.push_back(record.storedSize);
        }
        return true;
    });
    // A directory with fewer records than libzip has entries does not count as agreeing either.
    if (!read || flaws.size() != mFlaws.size())
        return;
    mJudged = true;
    if (ranges) {
        // Done only after the directory has agreed, which spares reading local headers for one
        // that is rejected.
        directories.ReadRanges(which, storedSizes, entryRanges);
        const std::vector<bool> unsound = UnsoundEntries(entryRanges);
        for (size_t i = 0; i < unsound.size(); ++i)
            if (unsound[i])
                flaws[i] |= kOverlaps;
    }
    // Flags are added, not replaced, so when several directories agree an entry keeps the flaws
    // found through each.
    for (size_t i = 0; i < flaws.size(); ++i)
        mFlaws[i] |= flaws[i];
}
