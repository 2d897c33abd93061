// The Exif entries of an image read from a file, as AppKit gives them (NSImageEXIFData); GNUstep's
// image readers keep none.
#import <AppKit/AppKit.h>

#include "KSExifEntries.h"
#include "KSMethodSwap.h"

static NSDictionary* ExifDictionary(NSString* path)
{
    NSMutableDictionary* exif = [NSMutableDictionary dictionary];
    for (const ksgnustep::ExifEntry& entry : ksgnustep::ReadExifEntries([path fileSystemRepresentation])) {
        NSString* key = [NSString stringWithUTF8String:entry.name.c_str()];
        id value = nil;
        if (entry.kind == ksgnustep::ExifEntry::kText) {
            value = [NSString stringWithUTF8String:entry.text.c_str()];
        } else if (entry.kind == ksgnustep::ExifEntry::kNumber) {
            value = [NSNumber numberWithDouble:entry.numbers[0]];
        } else {
            NSMutableArray* numbers = [NSMutableArray array];
            for (double number : entry.numbers)
                [numbers addObject:[NSNumber numberWithDouble:number]];
            value = numbers;
        }
        if (key && value)
            [exif setObject:value forKey:key];
    }
    return exif;
}

@implementation NSBitmapImageRep (KSExif)

+ (void)load
{
    KSSwapClassMethods(self, @selector(imageRepWithContentsOfFile:), @selector(ks_imageRepWithContentsOfFile:));
}

+ (id)ks_imageRepWithContentsOfFile:(NSString*)path
{
    id image = [self ks_imageRepWithContentsOfFile:path];
    if ([image isKindOfClass:[NSBitmapImageRep class]] && ![image valueForProperty:NSImageEXIFData]) {
        NSDictionary* exif = ExifDictionary(path);
        if ([exif count])
            [image setProperty:NSImageEXIFData withValue:exif];
    }
    return image;
}

@end
