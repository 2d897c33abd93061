// A panel needs the application object, which the host on a Mac always has and a program that
// loads the plug-in here may not: making a panel makes it first. A save panel run modally shows
// the name it was given, as a Mac's does (GNUstep's empties its name field).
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

@implementation NSSavePanel (KSNameKept)

+ (void)load
{
    KSSwapMethods(self, @selector(runModal), @selector(ks_runModal));
}

- (NSInteger)ks_runModal
{
    if ([self isKindOfClass:[NSOpenPanel class]])
        return [self ks_runModal];
    return [self runModalForDirectory:[[self directoryURL] path] file:[self nameFieldStringValue]];
}

@end
