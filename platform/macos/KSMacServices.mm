// Platform start and the user's name on macOS.
#import <Foundation/Foundation.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "KSAutoreleasePool.h"
#include "Platform.h"

@class ProgressDialogWindowController;
// The open progress window's controller (KSMacProgressWindow.h); none at the start.
ProgressDialogWindowController* progressDialog = nil;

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
    progressDialog = nil;
}

std::string GetUserName()
{
    KSAutoreleasePool pool;
    NSString* name = NSUserName();
    return name ? std::string([name UTF8String]) : std::string();
}
