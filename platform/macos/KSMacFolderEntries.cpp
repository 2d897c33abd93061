// Reading a folder's entries with the type each directory entry carries, without a look at the items.
#include <dirent.h>

#include <cerrno>
#include <memory>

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

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

void ReadFolderEntries(const fs::path& folder, std::vector<fs::directory_entry>& entries,
                       boost::system::error_code& error)
{
    error.clear();
    std::unique_ptr<DIR, FolderCloser> handle(::opendir(folder.c_str()));
    if (!handle) {
        error.assign(errno, boost::system::system_category());
        return;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (!entry) {
            if (errno != 0)
                error.assign(errno, boost::system::system_category());
            return;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        const fs::file_type type = EntryType(entry->d_type);
        // the type is all a walked entry's status is read for: its permissions are not known
        const fs::file_status known = type == fs::status_unknown ? fs::file_status(fs::status_unknown)
                                                                   : fs::file_status(type, fs::no_perms);
        entries.emplace_back(folder / name, fs::file_status(), known);
    }
}
