// Platform start, the user's name and the bundle's strings on macOS.
#import <Foundation/Foundation.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "KSAutoreleasePool.h"
#include "Platform.h"

// A Cocoa exception nobody catches must end the process, never wait on a panel.
static void AbortOnUncaughtException(NSException* exception)
{
    std::fprintf(stderr, "Uncaught exception: %s\n", [[exception description] UTF8String]);
    std::abort();
}

void InitialiseForPlatform()
{
    KSAutoreleasePool pool;
    NSSetUncaughtExceptionHandler(&AbortOnUncaughtException);
}

std::string GetUserName()
{
    KSAutoreleasePool pool;
    NSString* name = NSUserName();
    return name ? std::string([name UTF8String]) : std::string();
}

bool LoadResourceText(unsigned short id, std::wstring& text)
{
    text = std::to_wstring(id);
    return true;
}

uint32_t LoadHostString(unsigned short resourceId, const char* table, uint16_t* buffer, uint32_t capacity)
{
    (void)resourceId;
    (void)table;
    (void)buffer;
    (void)capacity;
    return 0;
}
