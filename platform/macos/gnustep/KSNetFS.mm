// NetFSMountURLSync: one line in the request record (the password only by its length), and the
// status of the setting (default 45, ENOTSUP on a Mac).
#import <Foundation/Foundation.h>

#include <NetFS/NetFS.h>

#include <string>

#include "KSStandInSettings.h"

static std::string Text(NSString* string)
{
    return string ? std::string([string UTF8String]) : std::string("(none)");
}

static std::string Entries(NSDictionary* options)
{
    if (!options)
        return "(none)";
    std::string entries;
    for (NSString* key in [[options allKeys] sortedArrayUsingSelector:@selector(compare:)]) {
        if (!entries.empty())
            entries += ",";
        entries += Text([key description]) + ":" + Text([[options objectForKey:key] description]);
    }
    return entries;
}

netfsError NetFSMountURLSync(CFURLRef url, CFURLRef mountpath, CFStringRef user, CFStringRef passwd,
                             CFMutableDictionaryRef open_options, CFMutableDictionaryRef mount_options,
                             CFArrayRef* mountpoints)
{
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    NSString* password = (NSString*)passwd;
    std::string line = "NetFSMountURLSync url=" + Text([(NSURL*)url absoluteString]) +
                       " mountpath=" + Text([(NSURL*)mountpath absoluteString]) + " user=" + Text((NSString*)user) +
                       " password=" + (password ? std::to_string([password length]) + " characters" : "(none)") +
                       " open_options=" + Entries((NSDictionary*)open_options) +
                       " mount_options=" + Entries((NSDictionary*)mount_options);
    ksgnustep::RecordRequest(line);
    netfsError status = ksgnustep::SettingNumber(ksgnustep::kMountStatusSetting, 45);
    if (mountpoints)
        *mountpoints = nullptr;
    if (mountpoints && status == 0 && mountpath)
        *mountpoints = (CFArrayRef)[[NSArray alloc] initWithObjects:[(NSURL*)mountpath absoluteString], nil];
    [pool release];
    return status;
}
