#include "KSFileBackup.h"

#include <algorithm>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "KSFileDescriptor.h"
#include "KSTemporaryNames.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

constexpr size_t kPiece = 1 << 20;

// Copies the bytes of one open file to another from their starts; answers how many.
uint64_t CopyContent(int from, int to, boost::system::error_code& error)
{
    std::vector<char> piece(kPiece);
    uint64_t copied = 0;
    for (;;) {
        const size_t read = ReadFileAt(from, copied, piece.data(), piece.size(), error);
        if (error || read == 0)
            return copied;
        if (WriteFileAt(to, copied, piece.data(), read, error) != read)
            return copied;
        copied += read;
    }
}

}  // namespace

KSFileBackup::KSFileBackup(const fs::path& file, int descriptor)
{
    const fs::path beside = file.parent_path();
    if (MakeIn(beside, descriptor))
        return;
    boost::system::error_code noTemporaryFolder;
    const fs::path temporary = fs::temp_directory_path(noTemporaryFolder);
    if (noTemporaryFolder || fs::equivalent(temporary, beside, noTemporaryFolder))
        return;
    MakeIn(temporary, descriptor);
}

bool KSFileBackup::MakeIn(const fs::path& folder, int descriptor)
{
    const fs::path partial = KSTemporaryPathIn(folder);
    KSFileDescriptor copy(CreatePrivateFile(partial.wstring(), mFailure));
    if (!copy.IsOpen())
        return false;
    const uint64_t length = CopyContent(descriptor, copy.Get(), mFailure);
    if (!mFailure)
        SyncFile(copy.Get(), mFailure);
    boost::system::error_code closed;
    copy.Close(closed);
    if (!mFailure)
        mFailure = closed;
    const fs::path backup = KSBackupPathIn(folder);
    if (!mFailure)
        fs::rename(partial, backup, mFailure);
    if (mFailure) {
        boost::system::error_code ignored;
        fs::remove(partial, ignored);
        return false;
    }
    mPath = backup;
    mLength = length;
    return true;
}

bool KSFileBackup::Restore(int descriptor, uint64_t reached, boost::system::error_code& error) const
{
    KSFileDescriptor copy(OpenFileForUpdate(mPath.wstring(), error));
    if (!copy.IsOpen())
        return false;
    std::vector<char> piece(kPiece);
    const uint64_t end = std::min(reached, mLength);
    for (uint64_t done = 0; done < end;) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(piece.size(), end - done));
        const size_t read = ReadFileAt(copy.Get(), done, piece.data(), wanted, error);
        if (!error && read == 0)
            error = boost::system::errc::make_error_code(boost::system::errc::io_error);
        if (error || WriteFileAt(descriptor, done, piece.data(), read, error) != read)
            return false;
        done += read;
    }
    SetFileLength(descriptor, mLength, error);
    return !error;
}

bool KSFileBackup::Remove() const
{
    boost::system::error_code error;
    return fs::remove(mPath, error) && !error;
}
