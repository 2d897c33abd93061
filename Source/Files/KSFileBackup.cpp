/*
 * Saves a file's content through its open descriptor into a private copy, and can write it back
 * through a descriptor later. The backup has to be made before the file is changed; Restore and
 * Remove then work on the path it left in mPath.
 */
#include "KSFileBackup.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "KSFileDescriptor.h"
#include "KSTemporaryNames.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

constexpr size_t kPiece = 1 << 20;

// Copies the first `limit` bytes of one open file (fewer where it ends) to another, from their
// starts; answers how many.
uint64_t CopyContent(int from, int to, uint64_t limit, boost::system::error_code& error)
{
    std::vector<char> piece(kPiece);
    uint64_t copied = 0;
    while (copied < limit) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(piece.size(), limit - copied));
        // Reading nothing means the source ended: the count then falls short of `limit` with no
        // error set, which Restore checks for.
        const size_t read = ReadFileAt(from, copied, piece.data(), wanted, error);
        if (error || read == 0)
            return copied;
        if (WriteFileAt(to, copied, piece.data(), read, error) != read)
            return copied;
        copied += read;
    }
    return copied;
}

}  // namespace

KSFileBackup::KSFileBackup(const fs::path& file, int descriptor)
{
    const fs::path beside = file.parent_path();
    if (MakeIn(beside, descriptor))
        return;
    boost::system::error_code noTemporaryFolder;
    const fs::path temporary = fs::temp_directory_path(noTemporaryFolder);
    // A second try in the same folder is pointless, so the first failure stays in mFailure.
    if (noTemporaryFolder || fs::equivalent(temporary, beside, noTemporaryFolder))
        return;
    MakeIn(temporary, descriptor);
}

bool KSFileBackup::MakeIn(const fs::path& folder, int descriptor)
{
    fs::path partial;
    KSFileDescriptor copy = KSFileDescriptor::CreatePrivateIn(folder, partial, mFailure);
    if (!copy.IsOpen())
        return false;
    const uint64_t length = CopyContent(descriptor, copy.Get(), UINT64_MAX, mFailure);
    if (!mFailure)
        SyncFile(copy.Get(), mFailure);
    copy.CloseAfter(mFailure);
    const fs::path backup = KSBackupPathIn(folder);
    if (!mFailure)
        fs::rename(partial, backup, mFailure);
    if (mFailure) {
        boost::system::error_code ignored;
        fs::remove(partial, ignored);
        return false;
    }
    // Set only after the rename succeeded, since Made() judges by this path alone.
    mPath = backup;
    mLength = length;
    return true;
}

bool KSFileBackup::Restore(int descriptor, uint64_t reached, boost::system::error_code& error) const
{
    KSFileDescriptor copy(OpenFileForUpdate(mPath.wstring(), error));
    if (!copy.IsOpen())
        return false;
    // With an old length of 100, `reached` 150 writes back 100 bytes and the length call cuts the
    // rest; `reached` 40 writes back just 40.
    const uint64_t end = std::min(reached, mLength);
    if (CopyContent(copy.Get(), descriptor, end, error) != end) {
        if (!error)
            error = boost::system::errc::make_error_code(boost::system::errc::io_error);
        return false;
    }
    SetFileLength(descriptor, mLength, error);
    return !error;
}

bool KSFileBackup::Remove() const
{
    boost::system::error_code error;
    // A copy that is already gone also answers false, as fs::remove then removes nothing.
    return fs::remove(mPath, error) && !error;
}
