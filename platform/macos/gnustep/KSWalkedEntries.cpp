// What a folder walk asks of the entries it meets: the hidden flag, kind and dates as the URL
// resource values give them, the size and modification time, each from the entry's name and type
// plus as few reads of the entry as they need, made relative to the folder it lies in, which the
// walk holds open.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string_view>
#include <vector>

#include "KSCocoaErrors.h"
#include "KSErrorCodes.h"
#include "KSFileKinds.h"
#include "KSFileMetadata.h"
#include "KSMacAttributeRules.h"
#include "KSMacWalkChain.h"
#include "KSMountTable.h"
#include "Platform.h"

namespace fs = boost::filesystem;
using namespace ksgnustep;

namespace {

// One walk: the folders it is in, and the volumes, read when it first meets a folder inside the
// volumes folder.
struct WalkFacts : KSMacWalkFacts {
    bool read = false;
    std::vector<MountedVolume> volumes;
    std::string volumesFolder = VolumesFolderPath();
};

WalkFacts* FactsOf(void* walkFacts)
{
    return walkFacts ? static_cast<WalkFacts*>(static_cast<KSMacWalkFacts*>(walkFacts)) : nullptr;
}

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

// An entry's path, its name and the folder it lies in: the descriptor the walk holds of it (the
// whole path from the current folder where it holds none).
struct EntryPlace {
    const std::string& path;
    std::string name;
    int folder = AT_FDCWD;
    const char* relative;

    EntryPlace(WalkFacts* facts, const fs::directory_entry& entry) : path(entry.path().native()), relative(path.c_str())
    {
        const size_t slash = path.rfind('/');
        name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (!facts || slash == std::string::npos || slash + 1 == path.size())
            return;
        const int descriptor = facts->folders.Descriptor(std::string_view(path).substr(0, slash == 0 ? 1 : slash));
        if (descriptor < 0)
            return;
        folder = descriptor;
        relative = path.c_str() + slash + 1;
    }

    int Status(struct stat& info, bool followLinks) const
    {
        return ::fstatat(folder, relative, &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }
};

// What GetFileAttributeHiddenAndKind answers, for each out value given, from the entry's name
// and type and at most one status read of it.
short HiddenAndKind(WalkFacts* facts, const EntryPlace& place, const fs::directory_entry& entry, bool* hidden,
                    std::wstring* kind)
{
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
        *hidden = HiddenByNameOrFlagAt(place.folder, place.relative, place.name);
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

// The time form of a date as GetFileAttributeDataTime gives it; `out` untouched when it cannot be read.
void ReadDate(const EntryPlace& place, ItemDate which, int64_t* out)
{
    double seconds = 0;
    if (out && ReadItemDateAt(place.folder, place.relative, which, seconds) == 0)
        *out = UnixTimeOfDate(seconds);
}

}  // namespace

std::shared_ptr<void> ReadWalkFacts()
{
    std::shared_ptr<KSMacWalkFacts> facts = std::make_shared<WalkFacts>();
    return facts;
}

short GetWalkedEntryHiddenAndKind(void* walkFacts, const fs::directory_entry& entry, bool* hidden, std::wstring* kind)
{
    WalkFacts* facts = FactsOf(walkFacts);
    return HiddenAndKind(facts, EntryPlace(facts, entry), entry, hidden, kind);
}

bool GetWalkedEntryAttributes(void* walkFacts, const fs::directory_entry& entry, bool* hidden, std::wstring* kind,
                              int64_t* created, int64_t* modified, int64_t* accessed)
{
    WalkFacts* facts = FactsOf(walkFacts);
    // an item whose path the system cannot take is answered by its path, as the system answers it
    if (!facts || entry.path().native().size() >= PATH_MAX)
        return false;
    const EntryPlace place(facts, entry);
    if (hidden || kind)
        HiddenAndKind(facts, place, entry, hidden, kind);
    ReadDate(place, ItemDate::kCreation, created);
    ReadDate(place, ItemDate::kContentModification, modified);
    ReadDate(place, ItemDate::kContentAccess, accessed);
    return true;
}

void GetWalkedEntrySizeAndTime(void* walkFacts, const fs::directory_entry& entry, int64_t* size, int64_t* modified,
                               boost::system::error_code& error)
{
    error.clear();
    const EntryPlace place(FactsOf(walkFacts), entry);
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
