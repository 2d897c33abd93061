#include "KSFileWrites.h"

#include <algorithm>
#include <cerrno>
#include <ios>

#include <boost/filesystem/operations.hpp>

#include "KSErrorCodes.h"
#include "KSFileBackup.h"
#include "KSFileDescriptor.h"
#include "KSFileStreams.h"
#include "KSLogger.h"
#include "Platform.h"

namespace fs = boost::filesystem;
using boost::system::error_code;

namespace {

constexpr const char* kNewFileNotWritten = "Cannot write the new file ";
constexpr const char* kReplacementNotWritten = "Cannot write the new content of ";
constexpr const char* kBesideIt = " beside it; the file is as it was: ";
constexpr const char* kNotOpened = "Cannot open the file to write it in place: ";
constexpr const char* kNoBackup = "Cannot copy the old content aside before writing in place, the file is as it was: ";
constexpr const char* kBackupMade = "Old content kept while the file is written in place: ";
constexpr const char* kIn = " in ";
constexpr const char* kNoRoom = "No room to write in place, the file is as it was: ";
constexpr const char* kNotWrittenInPlace = "Cannot write in place ";
constexpr const char* kPutBack = ", its old content was put back: ";
constexpr const char* kNotPutBack = "Cannot put the old content back into ";
constexpr const char* kKeptIn = "; it is kept in ";
constexpr const char* kBackupLeft = "The copy of the old content could not be removed: ";
constexpr const char* kAppendFailed = "Cannot append to ";
constexpr const char* kColon = ": ";

// The answer for a failure: its number, never 0.
short Failed(const error_code& error)
{
    return static_cast<short>(error.value() != 0 ? error.value() : EIO);
}

// Writes all the bytes into a file made for them, from its start.
void WriteAll(const KSFileDescriptor& file, const std::vector<char>& bytes, error_code& error)
{
    if (WriteFileAt(file.Get(), 0, bytes.data(), bytes.size(), error) != bytes.size() && !error)
        error = boost::system::errc::make_error_code(boost::system::errc::io_error);
}

void RemoveUnfinished(const fs::path& path)
{
    error_code ignored;
    fs::remove(path, ignored);
}

// The existing file takes the new content in place: its old content is copied aside first and room
// for the new one claimed, so that nothing is written before a failure can be undone; a failure
// after that puts the old content back.
short WriteInPlace(const fs::path& file, const std::vector<char>& bytes)
{
    error_code error;
    KSFileDescriptor target(OpenFileForUpdate(file.wstring(), error));
    if (!target.IsOpen()) {
        KS_LOG(error) << kNotOpened << PathAsLibraryText(file) << kColon << error.message();
        return Failed(error);
    }
    const KSFileBackup backup(file, target.Get());
    if (!backup.Made()) {
        KS_LOG(error) << kNoBackup << PathAsLibraryText(file) << kColon << backup.Failure().message();
        return Failed(backup.Failure());
    }
    KS_LOG(info) << kBackupMade << PathAsLibraryText(file) << kIn << PathAsLibraryText(backup.Path());
    ReserveFileSpace(target.Get(), bytes.size(), error);
    if (error && error != boost::system::errc::operation_not_supported) {
        KS_LOG(error) << kNoRoom << PathAsLibraryText(file) << kColon << error.message();
        backup.Remove();
        return Failed(error);
    }
    // the old content may differ below `changed` only
    uint64_t changed = WriteFileAt(target.Get(), 0, bytes.data(), bytes.size(), error);
    if (!error && backup.Length() > bytes.size()) {
        changed = backup.Length();
        SetFileLength(target.Get(), bytes.size(), error);
    }
    if (!error) {
        target.Close(error);
        if (error) {
            // what the system did not keep is not known: all of the old content goes back
            changed = std::max<uint64_t>(changed, backup.Length());
            error_code reopened;
            target = KSFileDescriptor(OpenFileForUpdate(file.wstring(), reopened));
        }
    }
    if (!error) {
        if (!backup.Remove())
            KS_LOG(warning) << kBackupLeft << PathAsLibraryText(backup.Path());
        return 0;
    }
    error_code restored = boost::system::errc::make_error_code(boost::system::errc::bad_file_descriptor);
    if (target.IsOpen() && backup.Restore(target.Get(), changed, restored)) {
        KS_LOG(error) << kNotWrittenInPlace << PathAsLibraryText(file) << kPutBack << error.message();
        backup.Remove();
    } else {
        KS_LOG(error) << kNotWrittenInPlace << PathAsLibraryText(file) << kColon << error.message();
        KS_LOG(error) << kNotPutBack << PathAsLibraryText(file) << kColon << restored.message() << kKeptIn
                      << PathAsLibraryText(backup.Path());
    }
    return Failed(error);
}

// An existing file must take writing as it is (read-only files stay refused); opened without
// truncating, so its content is untouched.
short CheckWritable(const fs::path& file)
{
    errno = 0;
    KSOutputFileStream probe(file, std::ios::in | std::ios::out | std::ios::binary);
    return probe.is_open() ? 0 : static_cast<short>(errno != 0 ? errno : EACCES);
}

}  // namespace

short WriteNewFileWhole(const fs::path& file, const std::vector<char>& bytes)
{
    fs::path temporary;
    error_code error;
    KSFileDescriptor made = KSFileDescriptor::CreatePrivateIn(file.parent_path(), temporary, error);
    if (made.IsOpen()) {
        WriteAll(made, bytes, error);
        // whole: it takes what any new file at its name would have, then the name
        if (!error)
            GiveNewFileAccess(temporary.wstring(), made.Get(), error);
        made.CloseAfter(error);
        if (!error)
            fs::rename(temporary, file, error);
        if (error)
            RemoveUnfinished(temporary);
    }
    if (!error)
        return 0;
    KS_LOG(error) << kNewFileNotWritten << PathAsLibraryText(file) << kColon << error.message();
    return Failed(error);
}

short OverwriteFile(const fs::path& file, const std::vector<char>& bytes)
{
    if (short code = CheckWritable(file))
        return code;
    if (!FileReplaceableKeepingIdentity(file.wstring()))
        return WriteInPlace(file, bytes);
    fs::path temporary;
    error_code error;
    KSFileDescriptor made = KSFileDescriptor::CreatePrivateIn(file.parent_path(), temporary, error);
    // a folder that takes no new file: the file itself is written
    if (!made.IsOpen() && (error == boost::system::errc::permission_denied ||
                           error == boost::system::errc::operation_not_permitted))
        return WriteInPlace(file, bytes);
    if (made.IsOpen()) {
        WriteAll(made, bytes, error);
        made.CloseAfter(error);
        if (error)
            RemoveUnfinished(temporary);
    }
    if (error) {
        KS_LOG(error) << kReplacementNotWritten << PathAsLibraryText(file) << kBesideIt << error.message();
        return Failed(error);
    }
    const short code = ReplaceFileKeepingIdentity(file.wstring(), temporary.wstring());
    if (code == 0)
        return 0;
    RemoveUnfinished(temporary);
    // the file would not stay itself after all (untouched so far): it is written in place
    if (code == kserr::kNotSupported)
        return WriteInPlace(file, bytes);
    KS_LOG(error) << kReplacementNotWritten << PathAsLibraryText(file) << kBesideIt << code;
    return code;
}

short AppendToFile(const fs::path& file, const std::vector<char>& bytes, bool existed)
{
    error_code error;
    const uintmax_t former = existed ? fs::file_size(file, error) : 0;
    if (error)
        return Failed(error);
    errno = 0;
    try {
        KSOutputFileStream out;
        out.exceptions(std::ios::failbit | std::ios::badbit);
        out.open(file, std::ios::out | std::ios::binary | std::ios::app);
        if (!bytes.empty())
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        out.close();
        return 0;
    } catch (const std::ios_base::failure&) {
        // a failure the system gave no number is still a failure
        error.assign(errno != 0 ? errno : EIO, boost::system::generic_category());
    }
    KS_LOG(error) << kAppendFailed << PathAsLibraryText(file) << kColon << error.message();
    error_code ignored;
    if (existed)
        fs::resize_file(file, former, ignored);
    else
        fs::remove(file, ignored);
    return Failed(error);
}
