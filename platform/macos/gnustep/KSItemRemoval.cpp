#include "KSItemRemoval.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ksgnustep {

namespace {

struct Folder {
    DIR* dir;
    explicit Folder(DIR* d) : dir(d) {}
    ~Folder()
    {
        if (dir)
            ::closedir(dir);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

void Remember(int& firstFailure, int failure)
{
    if (firstFailure == 0)
        firstFailure = failure;
}

bool IsFolder(int folder, const struct dirent* entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_DIR;
    struct stat info;
    return ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

int RemoveContents(int folder);

// Removes the folder `name` in `parent` with everything in it.
int RemoveFolderIn(int parent, const char* name)
{
    int failure = 0;
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return errno;
    Remember(failure, RemoveContents(folder));
    if (::unlinkat(parent, name, AT_REMOVEDIR) != 0)
        Remember(failure, errno);
    return failure;
}

// Removes what the open folder holds; takes the descriptor over.
int RemoveContents(int descriptor)
{
    Folder folder(::fdopendir(descriptor));
    if (!folder.dir) {
        int failure = errno;
        ::close(descriptor);
        return failure;
    }
    const int fd = ::dirfd(folder.dir);
    int failure = 0;
    errno = 0;
    while (struct dirent* entry = ::readdir(folder.dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if (IsFolder(fd, entry))
            Remember(failure, RemoveFolderIn(fd, name));
        else if (::unlinkat(fd, name, 0) != 0)
            Remember(failure, errno == EISDIR ? RemoveFolderIn(fd, name) : errno);
        errno = 0;
    }
    if (errno != 0)
        Remember(failure, errno);
    return failure;
}

}  // namespace

int RemoveItem(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ::unlink(path.c_str()) == 0 ? 0 : errno;
    return RemoveFolderIn(AT_FDCWD, path.c_str());
}

}  // namespace ksgnustep
