// The hidden flag and kind of an entry a folder walk met, as the URL resource values give them,
// from the entry's name and type plus one status and one attribute read.
#include <sys/stat.h>

#include <cerrno>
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

// The volumes, read when a walk first meets a folder inside the volumes folder.
struct WalkFacts {
    bool read = false;
    std::vector<MountedVolume> volumes;
    std::string volumesFolder = VolumesFolderPath();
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

}  // namespace

std::shared_ptr<void> ReadWalkFacts()
{
    return std::make_shared<WalkFacts>();
}

short GetWalkedEntryHiddenAndKind(void* walkFacts, const fs::directory_entry& entry, bool* hidden, std::wstring* kind)
{
    const std::string& path = entry.path().native();
    const std::string name = entry.path().filename().native();
    fs::file_type type = entry.symlink_status().type();
    // the folder read names links and folders; a file's kind depends on its permissions
    const bool typeKnown = type == fs::symlink_file || type == fs::directory_file;
    bool executable = false;
    if (!typeKnown && (kind || type == fs::status_unknown || type == fs::status_error)) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) {
            const int error = errno;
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
        *hidden = HiddenByNameOrFlag(path, name);
    if (kind) {
        ItemClass item = executable ? ItemClass::kExecutable : ItemClass::kFile;
        if (type == fs::symlink_file)
            item = ItemClass::kLink;
        else if (type == fs::directory_file)
            item = IsVolume(static_cast<WalkFacts*>(walkFacts), entry.path()) ? ItemClass::kVolume : ItemClass::kFolder;
        const std::string text = KindText(item, name);
        *kind = utf8_to_wstring(text);
    }
    return kserr::kNoError;
}
