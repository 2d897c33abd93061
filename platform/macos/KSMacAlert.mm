// The alert that asks the replace and delete confirmations.
#import <AppKit/AppKit.h>

#include "KSAutoreleasePool.h"
#include "KSMacConversions.h"
#include "Platform.h"

// A button title, or nil for an empty one: the alert shows only the buttons that have a title.
static NSString* ButtonTitle(WStringPtr title)
{
    return title && !title->empty() ? NSStringFromWStringAutoPtr(std::move(title)) : nil;
}

short DisplayDialog(WStringPtr title, WStringPtr message, WStringPtr defaultButton, WStringPtr alternateButton,
                    WStringPtr otherButton)
{
    KSAutoreleasePool pool;
    // the message is the format's only argument, so it is shown as written, percent signs too
    NSAlert* alert = [NSAlert alertWithMessageText:NSStringFromWStringAutoPtr(std::move(title))
                                     defaultButton:ButtonTitle(std::move(defaultButton))
                                   alternateButton:ButtonTitle(std::move(alternateButton))
                                       otherButton:ButtonTitle(std::move(otherButton))
                         informativeTextWithFormat:@"%@", NSStringFromWStringAutoPtr(std::move(message))];
    switch ([alert runModal]) {
    case NSAlertDefaultReturn:
        return 1;
    case NSAlertAlternateReturn:
        return 2;
    case NSAlertOtherReturn:
        return 3;
    default:
        return 0;
    }
}
