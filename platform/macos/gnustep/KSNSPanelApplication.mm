// A panel needs the application object, which the host on a Mac always has and a program that
// loads the plug-in here may not: making a panel makes it first.
#import <AppKit/AppKit.h>

#include "KSMethodSwap.h"

@implementation NSSavePanel (KSApplicationFirst)

+ (void)load
{
    KSSwapClassMethods(self, @selector(savePanel), @selector(ks_savePanel));
}

+ (NSSavePanel*)ks_savePanel
{
    [NSApplication sharedApplication];
    return [self ks_savePanel];
}

@end

@implementation NSOpenPanel (KSApplicationFirst)

+ (void)load
{
    KSSwapClassMethods(self, @selector(openPanel), @selector(ks_openPanel));
}

+ (NSOpenPanel*)ks_openPanel
{
    [NSApplication sharedApplication];
    return [self ks_openPanel];
}

@end
