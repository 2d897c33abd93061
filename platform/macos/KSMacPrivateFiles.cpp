// Files written whole or in place through descriptors of their own: private files made for
// writing, existing files opened to be rewritten, and what is done to either by descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "KSFileStore.h"
#include "KSMacCreationMask.h"
#include "Platform.h"

namespace {

constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;
constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

// Must come straight after the failed call, as any other call in between may change errno.
void SetSystemError(boost::system::error_code& error)
{
    error.assign(errno, boost::system::system_category());
}

// Passes the result of an open through unchanged, and clears an error left from before when it
// succeeded.
int Opened(int descriptor, boost::system::error_code& error)
{
    if (descriptor < 0)
        SetSystemError(error);
    else
        error.clear();
    return descriptor;
}

}  // namespace

int CreatePrivateFile(const std::wstring& path, boost::system::error_code& error)
{
    // O_EXCL guarantees a file made by this call, so the private mode applies to it from the
    // start.
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    return Opened(open(wstring_to_utf8(path).c_str(), flags, kPrivateMode), error);
}

int OpenFileForUpdate(const std::wstring& path, boost::system::error_code& error)
{
    const int descriptor = Opened(open(wstring_to_utf8(path).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC), error);
    struct stat status;
    // The opened descriptor is examined, not the path, so the answer holds for the very file that
    // will be written, even if the name is given to another item meanwhile.
    if (descriptor < 0 || (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)))
        return descriptor;
    close(descriptor);
    error.assign(EINVAL, boost::system::system_category());
    return -1;
}

// Makes one successful read at most, which may bring fewer bytes than asked. Zero with a clear
// error means the end of the file (or a count of zero); zero with an error set means failure.
size_t ReadFileAt(int descriptor, uint64_t offset, void* bytes, size_t count, boost::system::error_code& error)
{
    error.clear();
    for (;;) {
        const ssize_t read = pread(descriptor, bytes, count, static_cast<off_t>(offset));
        if (read >= 0)
            return static_cast<size_t>(read);
        if (errno != EINTR) {
            SetSystemError(error);
            return 0;
        }
    }
}

// On failure the count still tells how many bytes from `offset` on were written before it.
size_t WriteFileAt(int descriptor, uint64_t offset, const void* bytes, size_t count, boost::system::error_code& error)
{
    error.clear();
    const char* next = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < count) {
        const ssize_t written = pwrite(descriptor, next + done, count - done, static_cast<off_t>(offset + done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so EIO is given; going round again could loop
            // without end.
            if (written < 0)
                SetSystemError(error);
            else
                error.assign(EIO, boost::system::system_category());
            return done;
        }
        done += static_cast<size_t>(written);
    }
    return done;
}

void ReserveFileSpace(int descriptor, uint64_t length, boost::system::error_code& error)
{
    error.clear();
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return SetSystemError(error);
    // what the file holds already needs no more room
    const uint64_t allocated = static_cast<uint64_t>(status.st_blocks) * 512;
    if (length <= allocated)
        return;
    // The room is counted from the physical end of the file, so only the missing part is asked
    // for: for a length of 10000 with 8 blocks (4096 bytes) held, that is 5904. F_ALLOCATEALL
    // takes all of it or none.
    fstore_t store = {F_ALLOCATEALL, F_PEOFPOSMODE, 0, static_cast<off_t>(length - allocated), 0};
    if (PreallocateFileStore(descriptor, &store) == 0)
        return;
    // The several ways a file system says it cannot reserve room become one error, which a caller
    // can tell from a real failure such as a full disk.
    if (errno == ENOTSUP || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS)
        error = boost::system::errc::make_error_code(boost::system::errc::operation_not_supported);
    else
        SetSystemError(error);
}

void SetFileLength(int descriptor, uint64_t length, boost::system::error_code& error)
{
    error.clear();
    // Cuts a longer file and extends a shorter one with zeros; an interrupted call is simply made
    // again.
    while (ftruncate(descriptor, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR)
            return SetSystemError(error);
    }
}

void SyncFile(int descriptor, boost::system::error_code& error)
{
    error.clear();
    if (fsync(descriptor) != 0)
        SetSystemError(error);
}

void GiveNewFileAccess(const std::wstring&, int descriptor, boost::system::error_code& error)
{
    error.clear();
    // fchmod ignores the process's mask, so it is applied by hand: with 022, 0666 becomes 0644.
    if (fchmod(descriptor, kNewFileMode & ~CreationMask()) != 0)
        SetSystemError(error);
}

void CloseFile(int descriptor, boost::system::error_code& error)
{
    error.clear();
    // An interrupted close is neither reported nor repeated: the descriptor may be gone already,
    // and its number may belong to a file another thread has just opened.
    if (close(descriptor) != 0 && errno != EINTR)
        SetSystemError(error);
}
