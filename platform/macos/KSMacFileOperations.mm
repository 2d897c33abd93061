// Copying, deleting and trashing items, drawing their icons, and the system folders on macOS.
#import <AppKit/AppKit.h>

#include "KSAutoreleasePool.h"
#include "KSErrorCodes.h"
#include "KSMacAttributeRules.h"
#include "KSMacConversions.h"
#include "KSRetained.h"
#include "KSSystemFolderTable.h"
#include "Platform.h"

// The file manager works on the URL's path: the item is not looked at to learn whether it is a folder.
static NSURL* FileURL(WStringPtr path)
{
    NSString* string = NSStringFromWStringAutoPtr(std::move(path));
    return string ? [NSURL fileURLWithPath:string isDirectory:NO] : nil;
}

static short Answer(BOOL done, NSError* error)
{
    return done ? 0 : MappedFailure(error != nil, error ? static_cast<long>([error code]) : 0);
}

// The shared file manager, asked for once: a folder's copy calls FileCopy once per file.
static NSFileManager* SharedFileManager()
{
    static NSFileManager* const manager = [NSFileManager defaultManager];
    return manager;
}

// By path: a folder's copy makes one call per file, and a URL costs a look at its item. The
// strings are released here rather than left to the pool, which only takes what the file manager
// leaves in it.
short FileCopy(WStringPtr source, WStringPtr destination)
{
    KSAutoreleasePool pool;
    static const std::wstring none;
    const auto from = KSRetained<NSString>::Adopting(NewNSStringFromWString(source ? *source : none));
    const auto to = KSRetained<NSString>::Adopting(NewNSStringFromWString(destination ? *destination : none));
    NSError* error = nil;
    BOOL done = from.get() && to.get() &&
                [SharedFileManager() copyItemAtPath:from.get() toPath:to.get() error:&error];
    return Answer(done, error);
}

short FileDelete(WStringPtr path, bool ask)
{
    (void)ask;
    KSAutoreleasePool pool;
    NSURL* url = FileURL(std::move(path));
    NSError* error = nil;
    BOOL done = url && [[NSFileManager defaultManager] removeItemAtURL:url error:&error];
    return Answer(done, error);
}

short FileMoveToTrash(WStringPtr path, bool ask)
{
    (void)ask;
    KSAutoreleasePool pool;
    NSURL* url = FileURL(std::move(path));
    NSError* error = nil;
    BOOL done = url && [[NSFileManager defaultManager] trashItemAtURL:url resultingItemURL:NULL error:&error];
    return Answer(done, error);
}

// The icon drawn size by size points, as JPEG data; nil when it cannot be drawn.
static NSData* IconJPEG(NSImage* icon, CGFloat size)
{
    NSData* jpeg = nil;
    NSImage* drawn = [[NSImage alloc] initWithSize:NSMakeSize(size, size)];
    bool focused = false;
    @try {
        [icon setScalesWhenResized:YES];
        [drawn lockFocus];
        focused = true;
        [icon setSize:NSMakeSize(size, size)];
        [[NSGraphicsContext currentContext] setImageInterpolation:NSImageInterpolationHigh];
        [icon drawAtPoint:NSZeroPoint fromRect:NSMakeRect(0, 0, size, size) operation:NSCompositeCopy fraction:1.0];
        [drawn unlockFocus];
        focused = false;
        NSBitmapImageRep* bitmap = [NSBitmapImageRep imageRepWithData:[drawn TIFFRepresentation]];
        NSDictionary* properties = [NSDictionary dictionaryWithObject:[NSNumber numberWithFloat:1.0f]
                                                               forKey:NSImageCompressionFactor];
        jpeg = [bitmap representationUsingType:NSJPEGFileType properties:properties];
    } @catch (NSException* exception) {
        NSLog(@"%@", [exception reason]);
        if (focused)
            [drawn unlockFocus];
        jpeg = nil;
    }
    [drawn release];
    return jpeg;
}

short GetFileIcon(WStringPtr path, const long& size, std::vector<unsigned char>& jpeg)
{
    KSAutoreleasePool pool;
    NSString* string = NSStringFromWStringAutoPtr(std::move(path));
    NSURL* url = string ? [NSURL fileURLWithPath:string isDirectory:NO] : nil;
    if (![url checkResourceIsReachableAndReturnError:NULL])
        return kserr::kItemNotFound;
    NSImage* icon = nil;
    if (![url getResourceValue:&icon forKey:NSURLEffectiveIconKey error:NULL] || !icon)
        return kserr::kFailedToOpenFile;
    [NSApplication sharedApplication];  // drawing needs the application object
    NSData* data = IconJPEG(icon, static_cast<CGFloat>(size));
    if (!data)
        return kserr::kFailedToOpenFile;
    const unsigned char* bytes = static_cast<const unsigned char*>([data bytes]);
    jpeg.assign(bytes, bytes + [data length]);
    return 0;
}

short GetSystemFolder(StringPtr keyword, std::wstring& path)
{
    KSAutoreleasePool pool;
    const SystemFolderRow* row = FindSystemFolder(keyword ? *keyword : std::string());
    if (!row)
        return kserr::kIncorrectParameters;
    switch (row->source) {
    case SystemFolderSource::kFixed:
        path = utf8_to_wstring(row->text);
        return 0;
    case SystemFolderSource::kTemporary:
        path = WstringFromNSString(NSTemporaryDirectory());
        return 0;
    case SystemFolderSource::kHome:
        path = WstringFromNSString(NSHomeDirectory());
        return 0;
    case SystemFolderSource::kInHome:
        path = WstringFromNSString(NSHomeDirectory()) + utf8_to_wstring(row->text);
        return 0;
    case SystemFolderSource::kSearchPath:
        break;
    }
    NSArray* urls = [[NSFileManager defaultManager] URLsForDirectory:static_cast<NSSearchPathDirectory>(row->directory)
                                                            inDomains:static_cast<NSSearchPathDomainMask>(row->domain)];
    if ([urls count] == 0)
        return kserr::kItemNotFound;
    path = WstringFromNSString([[urls objectAtIndex:0] path]);
    return 0;
}
