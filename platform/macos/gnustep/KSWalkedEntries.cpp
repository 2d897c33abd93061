// What a folder walk asks of the entries it meets: the hidden flag and kind as the URL resource
// values give them, the size and modification time, each from the entry's name and type plus as
// few reads of the entry as they need, made relative to the folder it lies in.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "KSCocoaErrors.h"
#include "KSErrorCodes.h"
#include "KSFileKinds.h"
#include "KSFileMetadata.h"
#include "KSMountTable.h"
#include "Platform.h"

namespace fs = boost::filesystem;
using namespace ksgnustep;

namespace {

#if defined(__linux__) && !defined(SYS_getxattrat)
#define SYS_getxattrat 464
#endif

// The argument block of getxattrat.
struct XattrArguments {
    uint64_t value = 0;
    uint32_t size = 0;
    uint32_t flags = 0;
};

// One walk: the volumes, read when it first meets a folder inside the volumes folder, and the
// folder whose entries it is at, held open so that they are looked at by their names alone.
struct WalkFacts {
    bool read = false;
    std::vector<MountedVolume> volumes;
    std::string volumesFolder = VolumesFolderPath();

    std::string folder;
    int descriptor = -1;
    bool attributesByName = true;  // the system reads attributes relative to a folder

    ~WalkFacts()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

bool IsVolume(WalkFacts* facts, const fs::path& folder)
{
    if (!facts)
        return IsVolumeRoot(folder.native());
    if (folder.parent_path().native() != facts->volumesFolder)
        return false;
    if (!facts->read) {
        facts->volumes = MountedVolumes();
        facts->read = true;
    }
    return IsVolumeRoot(folder.native(), facts->volumes);
}

short Failure(int error)
{
    return GetErrorFromSystemErrorCode(CocoaErrorFromErrno(error, FileAccess::kRead));
}

// An entry's path, its name and the folder it lies in: its descriptor where the walk holds the
// folder open (AT_FDCWD and the whole path otherwise).
struct EntryPlace {
    const std::string& path;
    std::string name;
    int folder = AT_FDCWD;
    const char* relative;

    EntryPlace(WalkFacts* facts, const fs::directory_entry& entry)
        : path(entry.path().native()), relative(path.c_str())
    {
        const size_t slash = path.rfind('/');
        name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (!facts || slash == std::string::npos || slash + 1 == path.size())
            return;
        const size_t length = slash == 0 ? 1 : slash;
        if (facts->descriptor < 0 || facts->folder.compare(0, std::string::npos, path, 0, length) != 0) {
            if (facts->descriptor >= 0)
                ::close(facts->descriptor);
            facts->folder.assign(path, 0, length);
            facts->descriptor = ::open(facts->folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (facts->descriptor < 0)
            return;
        folder = facts->descriptor;
        relative = path.c_str() + slash + 1;
    }

    int Status(struct stat& info, bool followLinks) const
    {
        return ::fstatat(folder, relative, &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }
};

// Whether the entry is hidden: by its name, or by the flag on the item (read relative to its
// folder where the system can).
bool Hidden(WalkFacts* facts, const EntryPlace& place)
{
#if defined(__linux__)
    if (!place.name.empty() && place.name[0] != '.' && facts && facts->attributesByName && place.folder != AT_FDCWD) {
        XattrArguments arguments;
        const long size = ::syscall(SYS_getxattrat, place.folder, place.relative, AT_SYMLINK_NOFOLLOW,
                                    kHiddenAttribute, &arguments, sizeof arguments);
        if (size >= 0)
            return true;
        if (errno != ENOSYS && errno != EINVAL)
            return false;
        facts->attributesByName = false;
    }
#endif
    return HiddenByNameOrFlag(place.path, place.name);
}

}  // namespace

std::shared_ptr<void> ReadWalkFacts()
{
    return std::make_shared<WalkFacts>();
}

short GetWalkedEntryHiddenAndKind(void* walkFacts, const fs::directory_entry& entry, bool* hidden, std::wstring* kind)
{
    WalkFacts* facts = static_cast<WalkFacts*>(walkFacts);
    const EntryPlace place(facts, entry);
    fs::file_type type = entry.symlink_status().type();
    // the folder read names links, folders and files; a file's kind depends on its permissions
    // only where its name has no extension
    const bool typeKnown = type == fs::symlink_file || type == fs::directory_file ||
                           (type == fs::regular_file && !KindDependsOnPermissions(place.name));
    bool executable = false;
    if (!typeKnown && (kind || type == fs::status_unknown || type == fs::status_error)) {
        struct stat info;
        if (const int error = place.Status(info, false)) {
            if (hidden)
                *hidden = false;
            if (kind)
                kind->clear();
            return Failure(error);
        }
        type = S_ISLNK(info.st_mode) ? fs::symlink_file : S_ISDIR(info.st_mode) ? fs::directory_file : fs::regular_file;
        executable = (info.st_mode & 0111) != 0;
    }
    if (hidden)
        *hidden = Hidden(facts, place);
    if (kind) {
        ItemClass item = executable ? ItemClass::kExecutable : ItemClass::kFile;
        if (type == fs::symlink_file)
            item = ItemClass::kLink;
        else if (type == fs::directory_file)
            item = IsVolume(facts, entry.path()) ? ItemClass::kVolume : ItemClass::kFolder;
        const std::string text = KindText(item, place.name);
        *kind = utf8_to_wstring(text);
    }
    return kserr::kNoError;
}

void GetWalkedEntrySizeAndTime(void* walkFacts, const fs::directory_entry& entry, int64_t* size, int64_t* modified,
                               boost::system::error_code& error)
{
    error.clear();
    const EntryPlace place(static_cast<WalkFacts*>(walkFacts), entry);
    struct stat info;
    if (const int failure = place.Status(info, true)) {
        error.assign(failure, boost::system::system_category());
        return;
    }
    if (size) {
        // the size of a regular file only, as the file-system library answers
        if (!S_ISREG(info.st_mode)) {
            error.assign(EPERM, boost::system::system_category());
            return;
        }
        *size = static_cast<int64_t>(info.st_size);
    }
    if (modified)
        *modified = static_cast<int64_t>(info.st_mtime);
}
