// Output files on macOS: opened for writing only, never through a symbolic link at their name,
// this user's alone until they are whole; and the folders they go in.
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KSErrorCodes.h"
#include "KSMacCreationMask.h"
#include "Platform.h"

namespace {

constexpr mode_t kWhileWritten = 0600;
constexpr mode_t kFinal = 0644;

}  // namespace

int CreateOutputDescriptor(const boost::filesystem::path& path, bool exclusive, short& code)
{
    // Exclusive, the open fails with EEXIST when anything stands at the name; otherwise a file
    // there is emptied.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    const int descriptor = open(path.c_str(), flags, kWhileWritten);
    if (descriptor >= 0)
        return descriptor;
    // The table behind GetErrorFromSystemErrorCode has neither of these two numbers and would
    // answer kUnknownError for both. `code` is left untouched on success.
    if (errno == EEXIST)
        code = kserr::kFileAlreadyExists;
    else if (errno == ENAMETOOLONG)
        code = kserr::kIncorrectPath;
    else
        code = GetErrorFromSystemErrorCode(errno);
    return -1;
}

short MakeFolder(const boost::filesystem::path& path)
{
    if (mkdir(path.c_str(), 0777) == 0)
        return 0;
    if (errno == EEXIST)
        return kserr::kFileAlreadyExists;
    if (errno == ENAMETOOLONG)
        return kserr::kIncorrectPath;
    return GetErrorFromSystemErrorCode(errno);
}

bool WriteOutputDescriptor(int descriptor, const void* bytes, size_t count)
{
    const char* next = static_cast<const char*>(bytes);
    // One write may take only part of the bytes, so the rest is offered again; a count of zero
    // succeeds without writing.
    while (count > 0) {
        const ssize_t written = write(descriptor, next, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

bool FinishOutputDescriptor(int descriptor)
{
    // Unlike open, fchmod does not apply the process's mask, so it is taken out here: with a mask
    // of 027, 0644 becomes 0640.
    return fchmod(descriptor, kFinal & ~CreationMask()) == 0;
}

bool CloseOutputDescriptor(int descriptor)
{
    // A write error the system held back may show up only here, so the result matters.
    return close(descriptor) == 0;
}
