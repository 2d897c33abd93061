// The boot volume's name on macOS.
#import <Foundation/Foundation.h>

#include "KSAutoreleasePool.h"
#include "KSMacConversions.h"
#include "KSMacVolumes.h"

std::wstring GetHDNameW()
{
    KSAutoreleasePool pool;
    return WstringFromNSString([[NSFileManager defaultManager] displayNameAtPath:@"/"]);
}

std::string GetHDName()
{
    KSAutoreleasePool pool;
    NSString* name = [[NSFileManager defaultManager] displayNameAtPath:@"/"];
    return name ? std::string([name UTF8String]) : std::string();
}
