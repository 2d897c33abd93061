// NSFileManager as a Mac answers: the calls GNUstep lacks (setting attributes with the immutable
// flag, the trash, search-path URLs), Cocoa error codes from copying and removing, and the boot
// volume's display name.
#import <Foundation/Foundation.h>

#include <cstring>
#include <string>
#include <vector>

#include "KSFileErrors.h"
#include "KSFileMetadata.h"
#include "KSFreedesktopTrash.h"
#include "KSItemCopy.h"
#include "KSItemRemoval.h"
#include "KSMethodSwap.h"
#include "KSSearchPaths.h"
#include "KSStandInSettings.h"

using namespace ksgnustep;

// The path's file-system form. Where C strings are UTF-8 (a Mac's file-system form always is) it is
// written straight into the result: GNUstep's own converts twice and leaves a buffer in the pool,
// and a folder's copy asks for two paths a file.
static std::string PathOf(NSString* path)
{
    if (!path)
        return std::string();
    static const bool utf8 = [NSString defaultCStringEncoding] == NSUTF8StringEncoding;
    if (utf8) {
        std::string bytes([path length] * 3 + 1, '\0');  // at most three bytes a UTF-16 unit
        if ([path getCString:&bytes[0] maxLength:bytes.size() encoding:NSUTF8StringEncoding]) {
            bytes.resize(std::strlen(bytes.c_str()));
            return bytes;
        }
    }
    return std::string([path fileSystemRepresentation]);
}

static NSString* StringOf(const std::string& text)
{
    return [NSString stringWithUTF8String:text.c_str()];
}

static NSString* BasePath(SearchPathBase base, unsigned domain)
{
    switch (base) {
    case SearchPathBase::kLibrary:
        return [NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, domain, YES) firstObject];
    case SearchPathBase::kHome:
        return NSHomeDirectory();
    case SearchPathBase::kTrash:
        return StringOf(TrashFolder());
    }
    return nil;
}

@implementation NSFileManager (KSGNUstepAdditions)

- (BOOL)setAttributes:(NSDictionary*)attributes ofItemAtPath:(NSString*)path error:(NSError**)error
{
    id immutable = [attributes objectForKey:NSFileImmutable];
    NSMutableDictionary* others = [[attributes mutableCopy] autorelease];
    [others removeObjectForKey:NSFileImmutable];
    // the flag goes last when it is set and first when it is cleared
    if (immutable && ![immutable boolValue]) {
        if (int failure = SetImmutable(PathOf(path), false))
            return KSFail(error, CocoaErrorFromErrno(failure, FileAccess::kWrite), path, failure);
    }
    if ([others count]) {
        errno = 0;
        if (![self changeFileAttributes:others atPath:path])
            return KSFail(error, CocoaErrorFromErrno(errno, FileAccess::kWrite), path, errno);
    }
    if (immutable && [immutable boolValue]) {
        if (int failure = SetImmutable(PathOf(path), true))
            return KSFail(error, CocoaErrorFromErrno(failure, FileAccess::kWrite), path, failure);
    }
    return YES;
}

- (BOOL)trashItemAtURL:(NSURL*)url resultingItemURL:(NSURL**)resultingURL error:(NSError**)error
{
    std::string trashed;
    if (int failure = MoveToTrash(PathOf([url path]), trashed))
        return KSFail(error, CocoaErrorFromErrno(failure, FileAccess::kWrite), [url path], failure);
    if (resultingURL)
        *resultingURL = [NSURL fileURLWithPath:StringOf(trashed)];
    return YES;
}

- (NSArray*)URLsForDirectory:(NSSearchPathDirectory)directory inDomains:(NSSearchPathDomainMask)domains
{
    NSMutableArray* urls = [NSMutableArray array];
    std::vector<SearchPathPlace> places;
    if (MissingSearchPath(directory, domains, places)) {
        for (const SearchPathPlace& place : places) {
            NSString* base = BasePath(place.base, place.domain);
            if (base)
                [urls addObject:[NSURL fileURLWithPath:[base stringByAppendingPathComponent:StringOf(place.folder)]
                                           isDirectory:YES]];
        }
        return urls;
    }
    for (NSString* path in NSSearchPathForDirectoriesInDomains(directory, domains, YES))
        [urls addObject:[NSURL fileURLWithPath:path isDirectory:YES]];
    return urls;
}

@end

@implementation NSFileManager (KSMacAnswers)

+ (void)load
{
    KSSwapMethods(self, @selector(displayNameAtPath:), @selector(ks_displayNameAtPath:));
    KSSwapMethods(self, @selector(copyItemAtPath:toPath:error:), @selector(ks_copyItemAtPath:toPath:error:));
    KSSwapMethods(self, @selector(removeItemAtURL:error:), @selector(ks_removeItemAtURL:error:));
    KSSwapMethods(self, @selector(isWritableFileAtPath:), @selector(ks_isWritableFileAtPath:));
}

// GNUstep names the root folder "/"; a Mac names it after the boot volume.
- (NSString*)ks_displayNameAtPath:(NSString*)path
{
    if ([path isEqualToString:@"/"])
        return StringOf(BootVolumeName());
    return [self ks_displayNameAtPath:path];
}

// Every copy the plug-in makes comes by path.
- (BOOL)ks_copyItemAtPath:(NSString*)source toPath:(NSString*)destination error:(NSError**)error
{
    const std::string from = PathOf(source), to = PathOf(destination);
    // GNUstep's own copy sets a copied link's permissions on the link's target. What it checked
    // first (a source to read, no destination yet, a folder to write in) the copy's own opening
    // of the source and exclusive making of the destination report, with the same codes.
    FileAccess access = FileAccess::kWrite;
    if (int failure = CopyItem(from, to, access))
        return KSFail(error, CocoaErrorFromErrno(failure, access), destination, failure);
    return YES;
}

- (BOOL)ks_removeItemAtURL:(NSURL*)url error:(NSError**)error
{
    const std::string path = PathOf([url path]);
    if (int refusal = RemoveRefusal(path))
        return KSFail(error, refusal, [url path], 0);
    // GNUstep's own removal goes by path, item by item
    if (int failure = RemoveItem(path))
        return KSFail(error, CocoaErrorFromErrno(failure, FileAccess::kWrite), [url path], failure);
    return YES;
}

// An immutable item is not writable, whoever asks.
- (BOOL)ks_isWritableFileAtPath:(NSString*)path
{
    if (IsImmutable(PathOf(path)))
        return NO;
    return [self ks_isWritableFileAtPath:path];
}

@end
