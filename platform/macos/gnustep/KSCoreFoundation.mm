// The CoreFoundation calls of include/CoreFoundation, over their Foundation twins.
#import <Foundation/Foundation.h>

#include <CoreFoundation/CoreFoundation.h>

unsigned long CFStringConvertEncodingToNSStringEncoding(CFStringEncoding encoding)
{
    switch (encoding) {
    case kCFStringEncodingUTF8:
        return NSUTF8StringEncoding;
    case kCFStringEncodingUTF32LE:
        return NSUTF32LittleEndianStringEncoding;
    default:
        return 0;
    }
}

CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef text, CFURLRef base)
{
    (void)allocator;
    if (!text)
        return nullptr;
    return (CFURLRef)[[NSURL alloc] initWithString:(NSString*)text relativeToURL:(NSURL*)base];
}

void CFRelease(CFTypeRef object)
{
    [(id)object release];
}
