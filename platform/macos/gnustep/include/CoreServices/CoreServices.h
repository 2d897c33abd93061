/* The File Manager's volume calls the macOS layer makes, which do not exist here: our stand-ins
   over the mount table (KSCoreServices.cpp); and the system version through Gestalt. */
#pragma once

#include <stdint.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t UInt8;
typedef uint32_t UInt32;
typedef int16_t SInt16;
typedef int32_t SInt32;
typedef uint32_t OSType;
typedef int16_t OSErr;
typedef int32_t OSStatus;
typedef uint32_t OptionBits;
typedef unsigned long ItemCount;
typedef SInt16 FSVolumeRefNum;
typedef UInt32 FSVolumeInfoBitmap;

typedef struct FSRef {
    UInt8 hidden[80];
} FSRef;
typedef struct FSVolumeInfo FSVolumeInfo;
typedef struct HFSUniStr255 HFSUniStr255;

enum { kFSInvalidVolumeRefNum = 0 };
enum { kFSVolInfoNone = 0 };
enum { noErr = 0, nsvErr = -35, paramErr = -50 };

/* The volume at `volumeIndex` (from 1) when `volume` is kFSInvalidVolumeRefNum; nsvErr past the last. */
OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      FSVolumeInfoBitmap whichInfo, FSVolumeInfo* info, HFSUniStr255* volumeName,
                      FSRef* rootDirectory);
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 pathBufferSize);
OSStatus FSUnmountVolumeSync(FSVolumeRefNum volume, OptionBits flags, pid_t* dissenter);
OSStatus FSEjectVolumeSync(FSVolumeRefNum volume, OptionBits flags, pid_t* dissenter);

enum { /* 'sys1', 'sys2', 'sys3' */
    gestaltSystemVersionMajor = 0x73797331, gestaltSystemVersionMinor = 0x73797332, gestaltSystemVersionBugFix = 0x73797333
};
enum { gestaltUndefSelectorErr = -5551 };
/* The three numbers of the system version; other selectors answer gestaltUndefSelectorErr. */
OSErr Gestalt(OSType selector, SInt32* response);

#ifdef __cplusplus
}
#endif
