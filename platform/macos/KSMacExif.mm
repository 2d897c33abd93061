// Exif entries of an image through AppKit's bitmap reader on macOS.
#import <AppKit/AppKit.h>

#include "KSAutoreleasePool.h"
#include "KSErrorCodes.h"
#include "KSMacConversions.h"
#include "KSMacUtilities.h"

NSString* NSArrayToNSString(NSArray* array)
{
    NSMutableString* text = [NSMutableString string];
    for (id element in array) {
        if ([element isKindOfClass:[NSString class]])
            [text appendFormat:@"%@.", element];
        else if ([element isKindOfClass:[NSNumber class]])
            [text appendFormat:@"%@.", [element stringValue]];
        else if ([element isKindOfClass:[NSArray class]])
            [text appendFormat:@"%@.", NSArrayToNSString(element)];
    }
    return text;
}

void GetEXIFInfo(CFStringRef path, CFMutableDictionaryRef info)
{
    KSAutoreleasePool pool;
    NSMutableDictionary* entries = (NSMutableDictionary*)info;
    NSBitmapImageRep* image = (NSBitmapImageRep*)[NSBitmapImageRep imageRepWithContentsOfFile:(NSString*)path];
    NSDictionary* exif = [image respondsToSelector:@selector(valueForProperty:)] ? [image valueForProperty:NSImageEXIFData]
                                                                                  : nil;
    for (id key in exif) {
        id value = [exif objectForKey:key];
        if ([value isKindOfClass:[NSNumber class]])
            [entries setObject:[value stringValue] forKey:key];
        else if ([value isKindOfClass:[NSString class]])
            [entries setObject:value forKey:key];
        else if ([value isKindOfClass:[NSArray class]])
            [entries setObject:NSArrayToNSString(value) forKey:key];
    }
}

short GetEXIFInfo(StringPtr& path, WStringPtr& text)
{
    KSAutoreleasePool pool;
    NSString* file = [NSString stringWithCString:(path ? path->c_str() : "") encoding:NSASCIIStringEncoding];
    NSMutableDictionary* entries = [NSMutableDictionary dictionary];
    if (file)
        GetEXIFInfo((CFStringRef)file, (CFMutableDictionaryRef)entries);
    if ([entries count] == 0)
        return kserr::kNoExifData;
    if (!text)
        text.reset(new std::wstring);
    for (id key in entries) {
        id value = [entries objectForKey:key];
        if ([value isKindOfClass:[NSString class]])
            *text += WstringFromNSString([key description]) + L" : " + WstringFromNSString(value) + L"\r";
    }
    return 0;
}
