// The File Manager's volume calls over the mount table. Volume n of the list (from 1) has the
// reference number -99 - n, so the boot volume is -100 as on a Mac. Nothing is really unmounted:
// the requests go to the request record and answer the statuses the settings choose.
#include <CoreServices/CoreServices.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "KSMountTable.h"
#include "KSStandInSettings.h"

namespace {

FSVolumeRefNum ReferenceOf(ItemCount index)
{
    // Volume 1 gets -100 and volume 2 gets -101.
    return static_cast<FSVolumeRefNum>(-99 - static_cast<long>(index));
}

// The volume's root path, or empty when no volume has that reference number.
std::string RootOf(FSVolumeRefNum volume)
{
    std::vector<ksgnustep::MountedVolume> volumes = ksgnustep::MountedVolumes();
    // The inverse of ReferenceOf: -101 gives index 2, the list's second entry. The number is only
    // a position in the list as it stands at this call, so it follows any change in the list's
    // order.
    long index = -99 - static_cast<long>(volume);
    if (index < 1 || index > static_cast<long>(volumes.size()))
        return std::string();
    return volumes[static_cast<size_t>(index - 1)].root;
}

// The common path of unmounting and ejecting. The volume must exist before anything is recorded,
// so a request with an unknown reference number leaves no record and answers nsvErr.
OSStatus Request(const char* call, FSVolumeRefNum volume, OptionBits flags, pid_t* dissenter, const char* statusSetting)
{
    // Cleared before any return, so the caller reads 0 unless a chosen failure status sets a
    // process id below.
    if (dissenter)
        *dissenter = 0;
    std::string root = RootOf(volume);
    if (root.empty())
        return nsvErr;
    ksgnustep::RecordRequest(std::string(call) + " volume=" + root + " options=" + std::to_string(flags));
    OSStatus status = ksgnustep::SettingNumber(statusSetting, noErr);
    // A dissenter is reported only with a failure; on noErr its setting is not consulted.
    if (dissenter && status != noErr)
        *dissenter = ksgnustep::SettingNumber(ksgnustep::kUnmountDissenterSetting, 0);
    return status;
}

}  // namespace

OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      FSVolumeInfoBitmap whichInfo, FSVolumeInfo* info, HFSUniStr255* volumeName,
                      FSRef* rootDirectory)
{
    (void)whichInfo;
    if (info || volumeName)
        return paramErr;  // not kept here
    // A real reference number takes precedence over the index passed in. A number that belongs to
    // no volume, such as 0, turns into a huge unsigned index, which the range check below refuses.
    if (volume != kFSInvalidVolumeRefNum)
        volumeIndex = static_cast<ItemCount>(-99 - static_cast<long>(volume));
    if (volumeIndex < 1 || volumeIndex > ksgnustep::MountedVolumes().size())
        return nsvErr;
    if (actualVolume)
        *actualVolume = ReferenceOf(volumeIndex);
    // The reference number is stored in the FSRef's opaque bytes instead of a path; FSRefMakePath
    // reads it back from the same place. Both sides must keep the same type and position.
    if (rootDirectory) {
        std::memset(rootDirectory, 0, sizeof *rootDirectory);
        FSVolumeRefNum reference = ReferenceOf(volumeIndex);
        std::memcpy(rootDirectory->hidden, &reference, sizeof reference);
    }
    return noErr;
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 pathBufferSize)
{
    if (!ref || !path)
        return paramErr;
    FSVolumeRefNum volume;
    // Copied bytewise because the opaque bytes need not be aligned for the number. An FSRef of
    // zeros gives volume 0, which has no root, and so nsvErr.
    std::memcpy(&volume, ref->hidden, sizeof volume);
    std::string root = RootOf(volume);
    if (root.empty())
        return nsvErr;
    // The terminator counts: a buffer of 260 bytes takes a root of up to 259. A longer one is
    // refused whole, never cut.
    if (root.size() + 1 > pathBufferSize)
        return paramErr;
    std::memcpy(path, root.c_str(), root.size() + 1);
    return noErr;
}

OSStatus FSUnmountVolumeSync(FSVolumeRefNum volume, OptionBits flags, pid_t* dissenter)
{
    // Differs from the eject call only in the recorded name and the setting that gives the status,
    // so each can be made to fail on its own.
    return Request("FSUnmountVolumeSync", volume, flags, dissenter, ksgnustep::kUnmountStatusSetting);
}

OSStatus FSEjectVolumeSync(FSVolumeRefNum volume, OptionBits flags, pid_t* dissenter)
{
    return Request("FSEjectVolumeSync", volume, flags, dissenter, ksgnustep::kEjectStatusSetting);
}

OSErr Gestalt(OSType selector, SInt32* response)
{
    const OSType selectors[] = {gestaltSystemVersionMajor, gestaltSystemVersionMinor, gestaltSystemVersionBugFix};
    int numbers[3] = {0, 0, 0};
    // Parts missing from the version text keep their 0: "14.5" gives 14, 5 and 0.
    std::sscanf(ksgnustep::SystemVersion().c_str(), "%d.%d.%d", &numbers[0], &numbers[1], &numbers[2]);
    // The two arrays run in parallel, so their order must match. A null response still answers
    // whether the selector is known; an unknown selector leaves the response unwritten.
    for (int i = 0; i < 3; ++i) {
        if (selector == selectors[i]) {
            if (response)
                *response = numbers[i];
            return noErr;
        }
    }
    return gestaltUndefSelectorErr;
}
