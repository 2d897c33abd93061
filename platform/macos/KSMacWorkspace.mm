// Opening URLs and files through the workspace, and the shell test stub, on macOS.
#import <AppKit/AppKit.h>

#include "KSAutoreleasePool.h"
#include "KSMacConversions.h"
#include "KSMacUtilities.h"

namespace {

constexpr const char* kGrepReturnedLine = "grep returned:\n";

}  // namespace

bool OpenURL(WStringPtr url)
{
    KSAutoreleasePool pool;
    NSString* text = NSStringFromWStringAutoPtr(std::move(url));
    NSURL* target = text ? [NSURL URLWithString:text] : nil;
    return target && [[NSWorkspace sharedWorkspace] openURL:target];
}

bool OpenFile(WStringPtr path)
{
    KSAutoreleasePool pool;
    NSString* file = NSStringFromWStringAutoPtr(std::move(path));
    return file && [[NSWorkspace sharedWorkspace] openFile:file];
}

short ExecuteShell(StringPtr command)
{
    (void)command;
    KSAutoreleasePool pool;
    NSTask* task = [[[NSTask alloc] init] autorelease];
    [task setLaunchPath:@"/usr/bin/grep"];
    [task setArguments:[NSArray arrayWithObjects:@"foo", @"bar.txt", nil]];
    NSPipe* output = [NSPipe pipe];
    [task setStandardOutput:output];
    [task launch];
    NSData* data = [[output fileHandleForReading] readDataToEndOfFile];
    [task waitUntilExit];
    NSString* text = [[[NSString alloc] initWithData:data encoding:NSUTF8StringEncoding] autorelease];
    NSLog(@"%s%@", kGrepReturnedLine, text);
    return 0;
}
