// The copy of a file's old content made before the file is written in place, from which a failed
// write puts the old content back.
//
// It lies beside the file as ".kestrune-<16 hex digits>.backup" (KSTemporaryNames.h), or in the
// user's temporary folder where it cannot be made beside the file (a folder that takes no new
// file). It is readable by this user only, and is made under an unfinished file's name and takes
// its backup name only once whole and handed to the disk: a backup name always holds the whole old
// content.
#pragma once

#include <cstdint>

#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

class KSFileBackup {
public:
    // Copies the content of `file`, open as `descriptor` (read from its start); Made() tells whether
    // the copy is whole.
    KSFileBackup(const boost::filesystem::path& file, int descriptor);
    KSFileBackup(const KSFileBackup&) = delete;
    KSFileBackup& operator=(const KSFileBackup&) = delete;

    bool Made() const { return !mPath.empty(); }
    // Why it was not made.
    const boost::system::error_code& Failure() const { return mFailure; }
    const boost::filesystem::path& Path() const { return mPath; }
    uint64_t Length() const { return mLength; }

    // Writes the old content back over the first `reached` bytes of the file, open as `descriptor`
    // (bytes past them were never written: only they are written again), and gives the file its
    // old length. False, with `error`, when that could not be done.
    bool Restore(int descriptor, uint64_t reached, boost::system::error_code& error) const;
    // Removes the copy; false when it stays.
    bool Remove() const;

private:
    bool MakeIn(const boost::filesystem::path& folder, int descriptor);

    boost::filesystem::path mPath;
    uint64_t mLength = 0;
    boost::system::error_code mFailure;
};
