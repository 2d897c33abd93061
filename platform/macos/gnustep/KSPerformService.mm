// The system services: GNUstep's NSPerformService waits for a service provider that this machine
// does not run. Here a service is performed at once: the request is written to the request record
// with the pasteboard's text, and answers YES.
#import <AppKit/AppKit.h>

#include <string>

#include "KSStandInSettings.h"

BOOL NSPerformService(NSString* serviceItem, NSPasteboard* pboard)
{
    NSString* text = [pboard stringForType:NSStringPboardType];
    ksgnustep::RecordRequest(std::string("NSPerformService ") + [serviceItem UTF8String] +
                             " text=" + (text ? [text UTF8String] : ""));
    return YES;
}
