// NSFileManager as a Mac answers: the boot volume's display name.
#import <Foundation/Foundation.h>

#include "KSMethodSwap.h"
#include "KSStandInSettings.h"

@implementation NSFileManager (KSDisplayName)

+ (void)load
{
    KSSwapMethods(self, @selector(displayNameAtPath:), @selector(ks_displayNameAtPath:));
}

// GNUstep names the root folder "/"; a Mac names it after the boot volume.
- (NSString*)ks_displayNameAtPath:(NSString*)path
{
    if ([path isEqualToString:@"/"])
        return [NSString stringWithUTF8String:ksgnustep::BootVolumeName().c_str()];
    return [self ks_displayNameAtPath:path];
}

@end
