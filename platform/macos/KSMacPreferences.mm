// Preferences in named persistent domains of the user defaults on macOS.
#import <Foundation/Foundation.h>

#include "KSAutoreleasePool.h"
#include "KSMacConversions.h"
#include "KSMacUtilities.h"

bool SetPreference(WStringPtr key, WStringPtr value, WStringPtr domain)
{
    KSAutoreleasePool pool;
    NSUserDefaults* defaults = [NSUserDefaults standardUserDefaults];
    if (!defaults)
        return false;
    NSString* name = NSStringFromWStringAutoPtr(std::move(domain));
    NSString* entry = NSStringFromWStringAutoPtr(std::move(key));
    NSString* text = NSStringFromWStringAutoPtr(std::move(value));
    if (!name || !entry || !text)
        return false;
    NSMutableDictionary* preferences = [NSMutableDictionary dictionary];
    NSDictionary* stored = [defaults persistentDomainForName:name];
    if (stored)
        [preferences addEntriesFromDictionary:stored];
    [preferences setObject:text forKey:entry];
    [defaults setPersistentDomain:preferences forName:name];
    [defaults synchronize];
    return true;
}

WStringPtr GetPreference(WStringPtr key, WStringPtr domain)
{
    KSAutoreleasePool pool;
    NSUserDefaults* defaults = [NSUserDefaults standardUserDefaults];
    [defaults synchronize];
    NSString* name = NSStringFromWStringAutoPtr(std::move(domain));
    NSString* entry = NSStringFromWStringAutoPtr(std::move(key));
    id value = (name && entry) ? [[defaults persistentDomainForName:name] objectForKey:entry] : nil;
    return WStringPtr(new std::wstring([value isKindOfClass:[NSString class]] ? WstringFromNSString(value) : L""));
}
