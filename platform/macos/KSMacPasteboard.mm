// The general pasteboard on macOS.
#import <AppKit/AppKit.h>

#include "KSAutoreleasePool.h"
#include "KSMacConversions.h"
#include "KSMacUtilities.h"

WStringPtr ClipboardFormats()
{
    KSAutoreleasePool pool;
    WStringPtr formats(new std::wstring);
    NSArray* types = [[NSPasteboard generalPasteboard] types];
    for (NSUInteger i = 0; i < [types count]; ++i)
        *formats += WstringFromNSString([types objectAtIndex:i]) + L"\r";
    return formats;
}

StringPtr ClipboardData(WStringPtr type)
{
    KSAutoreleasePool pool;
    NSData* data = [[NSPasteboard generalPasteboard] dataForType:NSStringFromWStringAutoPtr(std::move(type))];
    NSString* text = data ? [[[NSString alloc] initWithData:data encoding:NSUTF8StringEncoding] autorelease] : nil;
    return StringPtr(new std::string(text ? [text UTF8String] : ""));
}

bool SetClipboardData(StringPtr data, WStringPtr type)
{
    KSAutoreleasePool pool;
    NSString* name = NSStringFromWStringAutoPtr(std::move(type));
    NSString* text = NSStringFromStringAutoPtr(std::move(data));
    if (!name || !text)
        return false;
    NSPasteboard* pasteboard = [NSPasteboard generalPasteboard];
    [pasteboard declareTypes:[NSArray arrayWithObject:name] owner:nil];
    return [pasteboard setString:text forType:name];
}
