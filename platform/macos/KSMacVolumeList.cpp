// The mounted volumes through the File Manager: listing, finding and unmounting them.
#include <CoreServices/CoreServices.h>

#include "KSErrorCodes.h"
#include "KSLogger.h"
#include "KSMacVolumes.h"
#include "Platform.h"

namespace {

constexpr const char* kUnmountVolumeByPath = "Unmount Volume by path: ";
constexpr const char* kMountedVolume = "Mounted Volume:";
constexpr const char* kMountedVolumeItem = " - ";
constexpr const char* kMountPointNotFound = "Mount point not found: ";
constexpr const char* kUnmountSystemError = "Unmount system error code: ";
constexpr const char* kEjectSystemError = "Eject Volume system error code: ";
constexpr const char* kUnmountDenied = "Unmount is denied, pid of the process which denied the unmount: ";

}  // namespace

std::string VolumeRootPath(const char* posixPath)
{
    std::string path = posixPath;
    // "/Volumes/Data" becomes "/Volumes/Data/", while "/" stays as it is; an empty path becomes
    // "/". Root paths are compared as plain text, so they need this one form.
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// The root path of the volume at `index` (from 1) and its reference number; false past the last
// volume or when it has no path.
static bool VolumeAt(ItemCount index, std::string& root, FSVolumeRefNum* volume)
{
    FSRef rootFolder;
    // The invalid reference number makes the call choose the volume by index. `volume` may be null
    // when the caller wants only the path.
    if (FSGetVolumeInfo(kFSInvalidVolumeRefNum, index, volume, kFSVolInfoNone, nullptr, nullptr, &rootFolder) != noErr)
        return false;
    UInt8 path[260] = {0};
    if (FSRefMakePath(&rootFolder, path, sizeof path) != noErr)
        return false;
    root = VolumeRootPath(reinterpret_cast<const char*>(path));
    return true;
}

short GetMountedDrives(std::vector<std::wstring>& roots)
{
    std::string root;
    // Roots are appended, so what the vector already holds stays. The first index without a volume
    // ends the loop.
    for (ItemCount index = 1; VolumeAt(index, root, nullptr); ++index)
        roots.push_back(utf8_to_wstring(root));
    return 0;
}

short FindVolumeByName(StringPtr& rootPath, short& volume)
{
    // Holds 0 only until the scan below, which writes each volume's number here before comparing
    // its root. After a miss it is left with the last volume seen, so the number counts only when
    // the answer is 0.
    volume = 0;
    KS_LOG(debug) << kMountedVolume;
    std::vector<std::wstring> roots;
    GetMountedDrives(roots);
    for (const std::wstring& root : roots)
        KS_LOG(debug) << kMountedVolumeItem << LogText(root);

    std::string root;
    // A null rootPath matches nothing, yet the scan still runs to its end and answers not found.
    for (ItemCount index = 1; VolumeAt(index, root, &volume); ++index)
        if (rootPath && root == *rootPath)
            return 0;
    return kserr::kItemNotFound;
}

// The path must be written as the volume list writes it: "/Volumes/Data/" is found,
// "/Volumes/Data" is not. A null path is taken as empty, which matches no root because each ends
// in "/".
short UnMountVolume(WStringPtr mountPath)
{
    const std::string path = wstring_to_utf8(mountPath ? *mountPath : std::wstring());
    KS_LOG(debug) << kUnmountVolumeByPath << path;
    StringPtr rootPath = MakeStringPtr(path);
    short volume = 0;
    if (short notFound = FindVolumeByName(rootPath, volume)) {
        KS_LOG(error) << kMountPointNotFound << path;
        return notFound;
    }
    pid_t dissenter = 0;
    OSStatus status = FSUnmountVolumeSync(volume, 1, &dissenter);
    // Ejecting is tried only after a failed unmount, and its status replaces the first one: an
    // unmount that fails followed by an eject that succeeds answers 0.
    if (status < 0) {
        KS_LOG(error) << kUnmountSystemError << status;
        status = FSEjectVolumeSync(volume, 1, &dissenter);
        if (status < 0)
            KS_LOG(error) << kEjectSystemError << status;
    }
    // Both calls were given the same variable, so the process id is logged once, after the last
    // attempt.
    if (dissenter != 0)
        KS_LOG(error) << kUnmountDenied << dissenter;
    return static_cast<short>(status);
}
