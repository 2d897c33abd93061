// Reading a folder's entries with the type each directory entry carries; in a walk, the folder
// reached relative to the folder it lies in.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "KSMacWalkChain.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

// The type a directory entry names; unknown where the file system gives none.
fs::file_type EntryType(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return fs::regular_file;
    case DT_DIR:
        return fs::directory_file;
    case DT_LNK:
        return fs::symlink_file;
    case DT_FIFO:
        return fs::fifo_file;
    case DT_SOCK:
        return fs::socket_file;
    case DT_CHR:
        return fs::character_file;
    case DT_BLK:
        return fs::block_file;
    default:
        return fs::status_unknown;
    }
}

// The status the file-system library makes of what a status read gave.
fs::file_status StatusOf(const struct stat& info)
{
    const fs::file_type type = EntryType(IFTODT(info.st_mode));
    if (type == fs::status_unknown)
        return fs::file_status(fs::type_unknown);
    return fs::file_status(type, static_cast<fs::perms>(info.st_mode) & fs::perms_mask);
}

// What the folder read tells of an entry, its own status and, for a link, the status of what it
// leads to, both read relative to the folder where the read gave none. A link whose target cannot
// be read for another reason than its absence keeps its status unknown: the library's own read
// of the path tells why.
void ReadStatuses(int folder, const char* name, fs::file_status& own, fs::file_status& followed)
{
    struct stat info;
    if (own.type() == fs::status_unknown && ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        own = StatusOf(info);
    if (own.type() != fs::symlink_file)
        return;
    if (::fstatat(folder, name, &info, 0) == 0)
        followed = StatusOf(info);
    else if (errno == ENOENT || errno == ENOTDIR)
        followed = fs::file_status(fs::file_not_found, fs::no_perms);
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

void ReadFolderEntries(void* walkFacts, const fs::path& folder, std::vector<fs::directory_entry>& entries,
                       boost::system::error_code& error)
{
    error.clear();
    // reached relative to its parent or not, a folder whose path the system cannot take whole
    // fails as opening it by its path does
    if (folder.native().size() >= PATH_MAX) {
        error.assign(ENAMETOOLONG, boost::system::system_category());
        return;
    }
    std::unique_ptr<DIR, FolderCloser> own;
    DIR* listing = nullptr;
    if (walkFacts) {
        listing = static_cast<KSMacWalkFacts*>(walkFacts)->folders.Listing(folder.native());
    } else {
        own.reset(::opendir(folder.c_str()));
        listing = own.get();
    }
    if (!listing) {
        error.assign(errno, boost::system::system_category());
        return;
    }
    const int descriptor = ::dirfd(listing);
    // each entry's path is made in one buffer, then copied once into its entry
    std::string path;
    path.reserve(folder.native().size() + 1 + NAME_MAX);
    path = folder.native();
    if (!path.empty() && path.back() != '/')
        path += '/';
    const size_t nameStart = path.size();
    fs::path made;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (!entry) {
            if (errno != 0)
                error.assign(errno, boost::system::system_category());
            return;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        const fs::file_type type = EntryType(entry->d_type);
        // the type is all a walked entry's own status is read for: its permissions are not known
        fs::file_status own = type == fs::status_unknown ? fs::file_status(fs::status_unknown)
                                                          : fs::file_status(type, fs::no_perms);
        fs::file_status followed;
        path.resize(nameStart);
        path += name;
        // an entry whose path the system cannot take is read by its path when it is asked for
        if (path.size() < PATH_MAX)
            ReadStatuses(descriptor, name, own, followed);
        made = path;
        entries.emplace_back(made, followed, own);
    }
}
