// The boot volume's name on macOS.
#import <Foundation/Foundation.h>

#include <chrono>
#include <mutex>

#include "KSAutoreleasePool.h"
#include "KSMacConversions.h"
#include "KSMacVolumes.h"

std::wstring GetHDNameW()
{
    // Every path conversion asks: the name is kept for a second, so a renamed volume is seen soon.
    static std::mutex lock;
    static std::wstring name;
    static std::chrono::steady_clock::time_point asked;
    auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> guard(lock);
    if (name.empty() || now - asked > std::chrono::seconds(1)) {
        KSAutoreleasePool pool;
        name = WstringFromNSString([[NSFileManager defaultManager] displayNameAtPath:@"/"]);
        asked = now;
    }
    return name;
}

std::string GetHDName()
{
    KSAutoreleasePool pool;
    NSString* name = [[NSFileManager defaultManager] displayNameAtPath:@"/"];
    return name ? std::string([name UTF8String]) : std::string();
}
