#include "KSItemRemoval.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ksgnustep {

namespace {

// How many folders of the walk are open at once, whatever the tree's depth: a folder further up
// is closed on the way down and opened again through ".." on the way back.
constexpr size_t kOpenFolders = 64;

struct CloseListing {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using Listing = std::unique_ptr<DIR, CloseListing>;

// One folder on the walk's way down: its name in its parent, its identity (to know it again when
// it is reopened) and its listing, while open.
struct Level {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    Listing dir;
    std::set<std::string> kept;  // entries that could not be removed: not tried twice
};

void Remember(int& firstFailure, int failure)
{
    if (firstFailure == 0)
        firstFailure = failure;
}

bool IsDotName(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

bool IsFolder(int folder, const struct dirent* entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_DIR;
    struct stat info;
    return ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// Opens the folder `name` in `parent` as a listing of the level; 0 or the errno.
int Open(int parent, const char* name, int flags, Level& level)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
    if (fd < 0)
        return errno;
    struct stat info;
    DIR* dir = nullptr;
    if (::fstat(fd, &info) != 0 || !(dir = ::fdopendir(fd))) {
        const int failure = errno;
        ::close(fd);
        return failure;
    }
    level.dir.reset(dir);
    level.device = info.st_dev;
    level.inode = info.st_ino;
    return 0;
}

// Reopens `parent`, closed on the way down, from the open folder `child` it holds. The folder
// found at ".." must be the one left: a tree moved meanwhile is not removed elsewhere.
int Reopen(Level& parent, const Level& child)
{
    const dev_t device = parent.device;
    const ino_t inode = parent.inode;
    if (int failure = Open(::dirfd(child.dir.get()), "..", 0, parent))
        return failure;
    if (parent.device == device && parent.inode == inode)
        return 0;
    parent.dir.reset();
    return ESTALE;
}

// Removes the folder that `path` names with everything in it. The walk holds a list of the folders
// on its way down, at most kOpenFolders of them open, so the depth of a tree is limited by
// neither the number of open files nor the length of a path.
class TreeRemoval {
public:
    explicit TreeRemoval(const std::string& path) : top(path) {}

    int Run()
    {
        levels.emplace_back();
        if (int failure = Open(AT_FDCWD, top.c_str(), O_NOFOLLOW, levels.back()))
            return failure;
        while (!levels.empty()) {
            if (!Step())
                return failure;
        }
        return failure;
    }

private:
    // Handles the next entry of the innermost folder, or that folder itself once it is empty;
    // false when the walk cannot go on.
    bool Step()
    {
        Level& level = levels.back();
        const int fd = ::dirfd(level.dir.get());
        errno = 0;
        struct dirent* entry = ::readdir(level.dir.get());
        if (!entry) {
            if (errno != 0)
                Remember(failure, errno);
            return Leave();
        }
        const char* name = entry->d_name;
        if (IsDotName(name) || level.kept.count(name))
            return true;
        if (!IsFolder(fd, entry)) {
            if (::unlinkat(fd, name, 0) == 0)
                return true;
            if (errno != EISDIR)
                return Keep(level, name, errno);
        }
        return Enter(name);
    }

    bool Keep(Level& level, const std::string& name, int error)
    {
        Remember(failure, error);
        level.kept.insert(name);
        return true;
    }

    bool Enter(const std::string& name)
    {
        Level child;
        child.name = name;
        if (int error = Open(::dirfd(levels.back().dir.get()), name.c_str(), O_NOFOLLOW, child))
            return Keep(levels.back(), name, error);
        levels.push_back(std::move(child));
        if (levels.size() > kOpenFolders) {
            levels[levels.size() - 1 - kOpenFolders].dir.reset();
        }
        return true;
    }

    // The innermost folder is listed: it is removed from its parent, which is reopened first when
    // it was closed on the way down.
    bool Leave()
    {
        Level child = std::move(levels.back());
        levels.pop_back();
        if (levels.empty()) {
            if (::rmdir(top.c_str()) != 0)
                Remember(failure, errno);
            return true;
        }
        Level& parent = levels.back();
        if (!parent.dir) {
            if (int error = Reopen(parent, child)) {
                Remember(failure, error);
                return false;
            }
        }
        child.dir.reset();
        if (::unlinkat(::dirfd(parent.dir.get()), child.name.c_str(), AT_REMOVEDIR) != 0)
            Keep(parent, child.name, errno);
        return true;
    }

    const std::string top;
    std::vector<Level> levels;
    int failure = 0;
};

}  // namespace

int RemoveItem(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ::unlink(path.c_str()) == 0 ? 0 : errno;
    return TreeRemoval(path).Run();
}

}  // namespace ksgnustep
