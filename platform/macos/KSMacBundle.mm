// The plug-in bundle and its strings tables.
#import <Foundation/Foundation.h>

#include <mutex>

#include "KSAutoreleasePool.h"
#include "KSMacResources.h"
#include "KSPluginModule.h"

// The host names the plug-in's bundle in the call record by its folder's path; opening it by path
// also makes it known to the lookup by identifier. A bundle once opened is kept for the life of the
// process, as the system keeps a loaded bundle: it reads each strings table once, not at every
// lookup.
static NSBundle* BundleOfCallRecord()
{
    const void* module = PluginModule();
    if (!module)
        return nil;
    NSString* path = [NSString stringWithUTF8String:static_cast<const char*>(module)];
    if (!path)
        return nil;
    static std::mutex lock;
    static NSMutableDictionary* kept = [[NSMutableDictionary alloc] init];
    std::lock_guard<std::mutex> guard(lock);
    NSBundle* bundle = [kept objectForKey:path];
    if (bundle)
        return bundle;
    bundle = [NSBundle bundleWithPath:path];
    if (bundle)
        [kept setObject:bundle forKey:path];
    return bundle;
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
