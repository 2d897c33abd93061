#include "KSItemCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace ksgnustep {

namespace {

struct Descriptor {
    int fd;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct Folder {
    DIR* dir;
    explicit Folder(DIR* d) : dir(d) {}
    ~Folder()
    {
        if (dir)
            ::closedir(dir);
    }
};

int Failed(FileAccess access, FileAccess& failedAccess)
{
    failedAccess = access;
    return errno ? errno : EIO;
}

int CopyLink(const std::string& source, const std::string& destination, FileAccess& failedAccess)
{
    std::vector<char> target(4096);
    ssize_t n = ::readlink(source.c_str(), target.data(), target.size() - 1);
    if (n < 0)
        return Failed(FileAccess::kRead, failedAccess);
    target[static_cast<size_t>(n)] = 0;
    if (::symlink(target.data(), destination.c_str()) != 0)
        return Failed(FileAccess::kWrite, failedAccess);
    return 0;
}

enum class KernelCopy { kWhole, kPartly, kRefused, kFailed };

// The bytes copied inside the kernel, as a Mac's file manager lets its file system do. kWhole when
// every byte the file had when it was opened was copied; kRefused when the system cannot copy these
// files so (before any byte was copied) and kPartly when the file became shorter: the caller then
// reads and writes the rest.
KernelCopy CopyInKernel(int in, int out, off_t size, int& failure)
{
    failure = 0;
    for (off_t copied = 0; copied < size;) {
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(size - copied), 0);
        if (n < 0) {
            if (copied == 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP))
                return KernelCopy::kRefused;
            failure = errno;
            return KernelCopy::kFailed;
        }
        if (n == 0)
            return KernelCopy::kPartly;
        copied += n;
    }
    return KernelCopy::kWhole;
}

int CopyBytes(int in, int out, FileAccess& failedAccess)
{
    const size_t size = 1 << 16;
    std::unique_ptr<char[]> buffer(new char[size]);  // left unset: only what is read is written
    for (;;) {
        ssize_t n = ::read(in, buffer.get(), size);
        if (n < 0)
            return Failed(FileAccess::kRead, failedAccess);
        if (n == 0)
            return 0;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer.get() + done, static_cast<size_t>(n - done));
            if (w < 0)
                return Failed(FileAccess::kWrite, failedAccess);
            done += w;
        }
    }
}

// The source is opened without waiting (which changes nothing for a regular file's reads) and
// without following a link, and read only when it is still the regular file it was: a pipe put in
// its place would wait for a writer.
int CopyFile(const std::string& source, const std::string& destination, FileAccess& failedAccess)
{
    Descriptor in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0)
        return Failed(FileAccess::kRead, failedAccess);
    if (!S_ISREG(st.st_mode)) {
        failedAccess = FileAccess::kRead;
        return ENOTSUP;
    }
    Descriptor out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL, st.st_mode & 07777));
    if (out.fd < 0)
        return Failed(FileAccess::kWrite, failedAccess);
    int failure = 0;
    const KernelCopy kernel = CopyInKernel(in.fd, out.fd, st.st_size, failure);
    if (kernel == KernelCopy::kFailed) {
        failedAccess = FileAccess::kWrite;
        return failure;
    }
    // what the kernel did not copy (all of it when it could not): read and written here
    if (kernel != KernelCopy::kWhole) {
        if (int failed = CopyBytes(in.fd, out.fd, failedAccess))
            return failed;
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.fd, times);
    ::fchmod(out.fd, st.st_mode & 07777);
    return 0;
}

int CopyFolder(const std::string& source, const std::string& destination, const struct stat& st, FileAccess& failedAccess)
{
    Folder folder(::opendir(source.c_str()));
    if (!folder.dir)
        return Failed(FileAccess::kRead, failedAccess);
    if (::mkdir(destination.c_str(), 0700) != 0)
        return Failed(FileAccess::kWrite, failedAccess);
    while (struct dirent* entry = ::readdir(folder.dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (int failure = CopyItem(source + "/" + name, destination + "/" + name, failedAccess))
            return failure;
    }
    ::chmod(destination.c_str(), st.st_mode & 07777);
    return 0;
}

}  // namespace

int CopyItem(const std::string& source, const std::string& destination, FileAccess& failedAccess)
{
    struct stat st;
    if (::lstat(source.c_str(), &st) != 0)
        return Failed(FileAccess::kRead, failedAccess);
    if (S_ISLNK(st.st_mode))
        return CopyLink(source, destination, failedAccess);
    if (S_ISDIR(st.st_mode))
        return CopyFolder(source, destination, st, failedAccess);
    if (S_ISREG(st.st_mode))
        return CopyFile(source, destination, failedAccess);
    failedAccess = FileAccess::kRead;
    return ENOTSUP;
}

}  // namespace ksgnustep
