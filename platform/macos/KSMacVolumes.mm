// Mounting network volumes on macOS.
#import <Foundation/Foundation.h>

#include <CoreFoundation/CoreFoundation.h>
#include <NetFS/NetFS.h>

#include "KSAutoreleasePool.h"
#include "KSMacConversions.h"
#include "KSMacVolumes.h"
#include "Platform.h"

short MountVolume(WStringPtr url, WStringPtr userName, WStringPtr password, WStringPtr mountPath)
{
    KSAutoreleasePool pool;
    NSString* urlText = NSStringFromWStringAutoPtr(std::move(url));
    NSString* user = NSStringFromWStringAutoPtr(std::move(userName));
    NSString* secret = NSStringFromWStringAutoPtr(std::move(password));
    NSURL* share = urlText ? [NSURL URLWithString:urlText] : nil;

    CFURLRef mountURL = nullptr;
    if (mountPath && !mountPath->empty()) {
        NSString* folder = NSStringFromWStringAutoPtr(std::move(mountPath));
        mountURL = folder ? CFURLCreateWithString(kCFAllocatorDefault, (CFStringRef)folder, nullptr) : nullptr;
    }
    // mount at the folder itself, not in a new folder inside it
    NSMutableDictionary* options = [NSMutableDictionary dictionaryWithObject:@"MountAtMountDir" forKey:@"MountAtMountDir"];

    CFArrayRef mountPoints = nullptr;
    int status = NetFSMountURLSync((CFURLRef)share, mountURL, (CFStringRef)user, (CFStringRef)secret, nullptr,
                                   (CFMutableDictionaryRef)options, &mountPoints);
    if (mountPoints)
        CFRelease(mountPoints);
    if (mountURL)
        CFRelease(mountURL);
    return static_cast<short>(status);
}
