// NSURL resource values of file URLs as a Mac answers them; GNUstep answers NO for every key and
// cannot set any.
#import <AppKit/AppKit.h>

#include <string>
#include <vector>

#include "KSFileErrors.h"
#include "KSFileKinds.h"
#include "KSFileMetadata.h"
#include "KSMethodSwap.h"
#include "KSMountTable.h"

using namespace ksgnustep;

static bool DateKey(NSString* key, ItemDate& which)
{
    if ([key isEqualToString:NSURLCreationDateKey])
        which = ItemDate::kCreation;
    else if ([key isEqualToString:NSURLContentModificationDateKey])
        which = ItemDate::kContentModification;
    else if ([key isEqualToString:NSURLContentAccessDateKey])
        which = ItemDate::kContentAccess;
    else
        return false;
    return true;
}

static NSString* StringOf(const std::string& text)
{
    return [NSString stringWithUTF8String:text.c_str()];
}

// 0 and the value of a key we answer, ENOTSUP for a key we leave to GNUstep, or an errno value.
static int ReadValue(NSURL* url, NSString* key, id* value)
{
    const std::string path = [[url path] fileSystemRepresentation];
    ItemDate which;
    if (DateKey(key, which)) {
        double seconds = 0;
        int failure = ReadItemDate(path, which, seconds);
        *value = failure ? nil : [NSDate dateWithTimeIntervalSince1970:seconds];
        return failure;
    }
    if ([key isEqualToString:NSURLIsHiddenKey]) {
        bool hidden = false;
        int failure = ReadHidden(path, hidden);
        *value = [NSNumber numberWithBool:hidden];
        return failure;
    }
    if ([key isEqualToString:NSURLTagNamesKey]) {
        std::vector<std::string> tags;
        int failure = ReadTags(path, tags);
        NSMutableArray* names = [NSMutableArray array];
        for (const std::string& tag : tags)
            [names addObject:StringOf(tag)];
        *value = [names count] ? names : nil;
        return failure;
    }
    if ([key isEqualToString:NSURLLocalizedTypeDescriptionKey]) {
        std::string kind;
        int failure = KindOfItem(path, kind);
        *value = failure ? nil : StringOf(kind);
        return failure;
    }
    if ([key isEqualToString:NSURLVolumeNameKey]) {
        int failure = CheckItem(path);
        *value = failure ? nil : StringOf(VolumeNameOfPath(path));
        return failure;
    }
    if ([key isEqualToString:NSURLEffectiveIconKey]) {
        int failure = CheckItem(path);
        *value = failure ? nil : [[NSWorkspace sharedWorkspace] iconForFile:[url path]];
        return failure;
    }
    return ENOTSUP;
}

// 0 when the key was set, ENOTSUP for a key a Mac would ignore, or an errno value.
static int WriteValue(NSURL* url, NSString* key, id value)
{
    const std::string path = [[url path] fileSystemRepresentation];
    ItemDate which;
    if (DateKey(key, which))
        return SetItemDate(path, which, [(NSDate*)value timeIntervalSince1970]);
    if ([key isEqualToString:NSURLIsHiddenKey])
        return SetHidden(path, [value boolValue]);
    if ([key isEqualToString:NSURLTagNamesKey]) {
        std::vector<std::string> tags;
        for (NSString* tag in (NSArray*)value)
            tags.push_back([tag UTF8String]);
        return SetTags(path, tags);
    }
    return ENOTSUP;
}

@implementation NSURL (KSGNUstepAdditions)

+ (void)load
{
    KSSwapMethods(self, @selector(getResourceValue:forKey:error:), @selector(ks_getResourceValue:forKey:error:));
}

- (BOOL)ks_getResourceValue:(id*)value forKey:(NSString*)key error:(NSError**)error
{
    if (![self isFileURL])
        return [self ks_getResourceValue:value forKey:key error:error];
    id answer = nil;
    int failure = ReadValue(self, key, &answer);
    if (failure == ENOTSUP)
        return [self ks_getResourceValue:value forKey:key error:error];
    if (value)
        *value = failure ? nil : answer;
    if (failure)
        return KSFail(error, CocoaErrorFromErrno(failure, FileAccess::kRead), [self path], failure);
    return YES;
}

- (BOOL)setResourceValue:(id)value forKey:(NSString*)key error:(NSError**)error
{
    if (![self isFileURL])
        return KSFail(error, kCocoaFileWriteUnknown, nil, 0);
    int failure = WriteValue(self, key, value);
    if (failure == ENOTSUP)
        return YES;  // a key that cannot be set is ignored
    if (failure)
        return KSFail(error, CocoaErrorFromErrno(failure, FileAccess::kWrite), [self path], failure);
    return YES;
}

@end
