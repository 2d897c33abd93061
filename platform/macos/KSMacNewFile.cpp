// Writing a file that must not exist yet.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "KSErrorCodes.h"
#include "Platform.h"

short WriteNewFile(const std::wstring& path, const std::vector<unsigned char>& bytes)
{
    const std::string native = wstring_to_utf8(path);
    // With O_EXCL the test for an existing item and the creation are one step, so a file that
    // appears meanwhile is never overwritten.
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? kserr::kFileAlreadyExists : GetErrorFromSystemErrorCode(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // A write that takes nothing sets no errno; EIO then stands in when errno is zero, so a short
    // file still counts as failed.
    int failure = done < bytes.size() ? (errno ? errno : EIO) : 0;
    if (close(fd) != 0 && !failure)
        failure = errno;
    if (!failure)
        return kserr::kNoError;
    // This call made the file, so removing the partial one loses nothing older.
    unlink(native.c_str());
    return GetErrorFromSystemErrorCode(failure);
}
