// The plug-in bundle and its strings tables.
#import <Foundation/Foundation.h>

#include "KSAutoreleasePool.h"
#include "KSMacResources.h"
#include "KSPluginModule.h"

// The host names the plug-in's bundle in the call record by its folder's path; opening it by path
// also makes it known to the lookup by identifier.
static NSBundle* BundleOfCallRecord()
{
    const void* module = PluginModule();
    if (!module)
        return nil;
    NSString* path = [NSString stringWithUTF8String:static_cast<const char*>(module)];
    return path ? [NSBundle bundleWithPath:path] : nil;
}

bool LookUpBundleString(KSBundleLookup which, const char* table, const std::string& key, std::string& utf8)
{
    KSAutoreleasePool pool;
    @try {
        NSBundle* bundle = BundleOfCallRecord();
        if (which == KSBundleLookup::ByIdentifier)
            bundle = [NSBundle bundleWithIdentifier:@KS_BUNDLE_IDENTIFIER];
        NSString* keyText = [NSString stringWithUTF8String:key.c_str()];
        NSString* answer = [bundle localizedStringForKey:keyText value:keyText table:[NSString stringWithUTF8String:table]];
        const char* bytes = answer ? [answer UTF8String] : nullptr;
        if (!bytes)
            return false;
        utf8 = bytes;
        return true;
    } @catch (NSException* e) {
        return false;
    }
}
