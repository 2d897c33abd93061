/* The few CoreFoundation calls the macOS layer makes, which GNUstep does not have. As on a Mac,
   the objects behind these references are Foundation objects (see KSCoreFoundation.mm). */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t CFStringEncoding;
typedef const void* CFTypeRef;
typedef const struct __CFAllocator* CFAllocatorRef;
typedef const struct __CFString* CFStringRef;
typedef const struct __CFURL* CFURLRef;
typedef const struct __CFArray* CFArrayRef;
typedef struct __CFDictionary* CFMutableDictionaryRef;

#define kCFAllocatorDefault ((CFAllocatorRef)0)

enum { kCFStringEncodingUTF8 = 0x08000100, kCFStringEncodingUTF32LE = 0x1c000100 };

unsigned long CFStringConvertEncodingToNSStringEncoding(CFStringEncoding encoding);
/* A new URL the caller releases; null when the text is no URL. */
CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef text, CFURLRef base);
void CFRelease(CFTypeRef object);

#ifdef __cplusplus
}
#endif
