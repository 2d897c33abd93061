/* Mounting a network file system: our stand-in (KSNetFS.mm) records the request and answers the
   status a setting chooses, since nothing can be mounted here. */
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t netfsError;

/* On success `mountpoints` receives a new array of the mount paths, which the caller releases. */
netfsError NetFSMountURLSync(CFURLRef url, CFURLRef mountpath, CFStringRef user, CFStringRef passwd,
                             CFMutableDictionaryRef open_options, CFMutableDictionaryRef mount_options,
                             CFArrayRef* mountpoints);

#ifdef __cplusplus
}
#endif
