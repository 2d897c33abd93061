// Reading and setting item attributes on macOS: URL resource values, the file manager, dates.
#import <Foundation/Foundation.h>

#include "KSAutoreleasePool.h"
#include "KSErrorCodes.h"
#include "KSMacAttributeRules.h"
#include "KSMacConversions.h"
#include "Platform.h"

namespace {

constexpr const char* kResultCodeLine = "resultCode: ";
constexpr const char* kErrorLine = "Error: ";
constexpr const char* kSchemeLine = "scheme: ";
constexpr const char* kHostLine = "host: ";
constexpr const char* kAbsoluteStringLine = "absoluteString: ";
constexpr const char* kDateTextPattern = "dd/MM/yyyy h:mm a";

}  // namespace

static NSString* StringOf(const char* text)
{
    return [NSString stringWithUTF8String:text];
}

static NSURL* FileURL(WStringPtr path)
{
    NSString* string = NSStringFromWStringAutoPtr(std::move(path));
    return string ? [NSURL fileURLWithPath:string isDirectory:NO] : nil;
}

static NSString* DateKey(const StringPtr& selector)
{
    switch (FileDateKindFromSelector(selector ? *selector : std::string())) {
    case FileDateKind::kModified:
        return NSURLContentModificationDateKey;
    case FileDateKind::kAccessed:
        return NSURLContentAccessDateKey;
    case FileDateKind::kCreated:
        break;
    }
    return NSURLCreationDateKey;
}

static short Failure(NSError* error)
{
    return MappedFailure(error != nil, error ? static_cast<long>([error code]) : 0);
}

// Sets one resource value and writes the outcome to the system log.
static short SetResourceValue(WStringPtr path, id value, NSString* key)
{
    NSError* error = nil;
    NSURL* url = FileURL(std::move(path));
    short answer = [url setResourceValue:value forKey:key error:&error] ? 0 : Failure(error);
    NSLog(@"%s%ld", kResultCodeLine, error ? static_cast<long>([error code]) : 0L);
    NSLog(@"%s%hi", kErrorLine, answer);
    return answer;
}

// 0 and the value, or the mapped failure.
static short ResourceValue(NSURL* url, NSString* key, id* value)
{
    NSError* error = nil;
    *value = nil;
    return [url getResourceValue:value forKey:key error:&error] ? 0 : Failure(error);
}

static short ResourceValue(WStringPtr path, NSString* key, id* value)
{
    return ResourceValue(FileURL(std::move(path)), key, value);
}

// The date as text: its calendar fields, taken again as a Gregorian date, in the system time zone.
static std::wstring DateText(NSDate* date)
{
    if (!date)
        return std::wstring();
    NSDateComponents* fields = [[NSCalendar currentCalendar] components:kDateTextUnits fromDate:date];
    NSDate* gregorian = [[NSCalendar calendarWithIdentifier:NSCalendarIdentifierGregorian] dateFromComponents:fields];
    NSDateFormatter* formatter = [[NSDateFormatter alloc] init];
    [formatter setTimeZone:[NSTimeZone timeZoneWithName:[[NSTimeZone systemTimeZone] name]]];
    [formatter setDateFormat:StringOf(kDateTextPattern)];
    std::wstring text = WstringFromNSString([formatter stringFromDate:gregorian]);
    [formatter release];
    return text;
}

short SetFileAttributeReadOnly(WStringPtr path, bool on)
{
    KSAutoreleasePool pool;
    NSString* start = NSStringFromWStringAutoPtr(std::move(path));
    NSFileManager* manager = [[[NSFileManager alloc] init] autorelease];
    if (!start || ![manager fileExistsAtPath:start])
        return 0;
    NSDictionary* attributes = [NSDictionary dictionaryWithObject:[NSNumber numberWithBool:on] forKey:NSFileImmutable];
    NSError* error = nil;
    [manager setAttributes:attributes ofItemAtPath:start error:&error];
    // the whole tree, the folder first; a failure does not stop the walk
    for (NSString* relative in [manager enumeratorAtPath:start])
        [manager setAttributes:attributes ofItemAtPath:[start stringByAppendingPathComponent:relative] error:&error];
    return error ? kserr::kUnknownError : 0;
}

short SetFileAttributeHidden(WStringPtr path, bool on)
{
    KSAutoreleasePool pool;
    return SetResourceValue(std::move(path), [NSNumber numberWithBool:on], NSURLIsHiddenKey);
}

short SetFileAttributeTag(WStringPtr path, WStringPtr tag)
{
    KSAutoreleasePool pool;
    NSString* name = NSStringFromWStringAutoPtr(std::move(tag));
    NSArray* tags = name ? [NSArray arrayWithObject:name] : [NSArray array];
    return SetResourceValue(std::move(path), tags, NSURLTagNamesKey);
}

short SetFileAttributeTagAdd(WStringPtr path, WStringPtr tag)
{
    return SetFileAttributeTag(std::move(path), std::move(tag));
}

short SetFileAttributeDataTime(WStringPtr path, StringPtr selector, int64_t unixTime)
{
    KSAutoreleasePool pool;
    NSDate* date = [NSDate dateWithTimeIntervalSince1970:static_cast<NSTimeInterval>(unixTime)];
    return SetResourceValue(std::move(path), date, DateKey(selector));
}

short GetFileAttributeKind(WStringPtr path, std::wstring& kind)
{
    KSAutoreleasePool pool;
    id value = nil;
    short answer = ResourceValue(std::move(path), NSURLLocalizedTypeDescriptionKey, &value);
    kind = WstringFromNSString(value);
    return answer;
}

short GetFileAttributeReadOnly(WStringPtr path, bool& readOnly)
{
    bool writeable = false;
    GetFileAttributeWriteable(std::move(path), writeable);
    readOnly = !writeable;
    return 0;
}

short GetFileAttributeWriteable(WStringPtr path, bool& writeable)
{
    KSAutoreleasePool pool;
    NSString* string = NSStringFromWStringAutoPtr(std::move(path));
    NSFileManager* manager = [[[NSFileManager alloc] init] autorelease];
    writeable = string && [manager isWritableFileAtPath:string];
    return 0;
}

short GetFileAttributeHidden(WStringPtr path, bool& hidden)
{
    KSAutoreleasePool pool;
    id value = nil;
    short answer = ResourceValue(std::move(path), NSURLIsHiddenKey, &value);
    hidden = value && [value boolValue];
    return answer;
}

short GetFileAttributeHiddenAndKind(WStringPtr path, bool* hidden, std::wstring* kind)
{
    KSAutoreleasePool pool;
    NSURL* url = FileURL(std::move(path));
    short answer = 0;
    if (hidden) {
        id value = nil;
        answer = ResourceValue(url, NSURLIsHiddenKey, &value);
        *hidden = value && [value boolValue];
    }
    if (kind) {
        id value = nil;
        short failure = ResourceValue(url, NSURLLocalizedTypeDescriptionKey, &value);
        *kind = WstringFromNSString(value);
        answer = answer ? answer : failure;
    }
    return answer;
}

short GetFileAttributeDataTime(WStringPtr path, StringPtr selector, std::wstring& text)
{
    KSAutoreleasePool pool;
    id date = nil;
    if (short failure = ResourceValue(std::move(path), DateKey(selector), &date))
        return failure;
    text = DateText(date);
    return 0;
}

short GetFileAttributeDataTime(WStringPtr path, StringPtr selector, int64_t& unixTime)
{
    KSAutoreleasePool pool;
    id date = nil;
    if (short failure = ResourceValue(std::move(path), DateKey(selector), &date))
        return failure;
    unixTime = date ? WholeSeconds([(NSDate*)date timeIntervalSince1970]) : 0;
    return 0;
}

int64_t UnixTimeOfDate(double seconds)
{
    KSAutoreleasePool pool;
    return WholeSeconds([[NSDate dateWithTimeIntervalSince1970:seconds] timeIntervalSince1970]);
}

short GetFileDataTimeFromTime(const int64_t& unixTime, std::wstring& text)
{
    KSAutoreleasePool pool;
    text = DateText([NSDate dateWithTimeIntervalSince1970:static_cast<NSTimeInterval>(unixTime)]);
    return 0;
}

short GetFileAttributeIsNetwork(WStringPtr path, bool& network)
{
    KSAutoreleasePool pool;
    NSString* text = NSStringFromWStringAutoPtr(std::move(path));
    NSURL* url = text ? [NSURL URLWithString:text] : nil;
    NSLog(@"%s%@", kSchemeLine, [url scheme]);
    NSLog(@"%s%@", kHostLine, [url host]);
    NSLog(@"%s%@", kAbsoluteStringLine, [url absoluteString]);
    network = url && [url scheme] && [url host];
    return 0;
}

short GetFileAttributeVolumeName(WStringPtr path, std::wstring& name)
{
    KSAutoreleasePool pool;
    NSString* string = NSStringFromWStringAutoPtr(std::move(path));
    NSURL* url = string ? [NSURL fileURLWithPath:string] : nil;
    id volume = nil;
    if (![url getResourceValue:&volume forKey:NSURLVolumeNameKey error:NULL]) {
        LogIncorrectPath();
        return kserr::kIncorrectPath;
    }
    name += WstringFromNSString(volume);
    return 0;
}

