// Drop reception on the host window in the macOS build: a transparent view laid over the host's
// view under the point (10, 40) of the main window's content, registered for file-name drags. A
// drop hands the dropped paths and the drop point to the target.
#import <AppKit/AppKit.h>
#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/CoreServices.h>

#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "KSAutoreleasePool.h"
#include "KSDropTarget.h"
#include "Platform.h"

typedef std::map<int, id> MyClassMap;

// The drop view. Its drag-destination methods are those AppKit sends to a registered view.
@interface MyClass : NSView {
    MyClassMap* lookupTable;
    NSPoint location;
    NSColor* itemColor;
    NSColor* backgroundColor;
    NSString* viewName;
}
- (void)setItemPropertiesToDefault:(id)sender;
- (NSColor*)itemColor;
- (void)setItemColor:(NSColor*)color;
- (void)setBackgroundColor:(NSColor*)color;
- (id)lookup:(int)key;
- (BOOL)setDragHeandler;
- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender;
- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender;
- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)sender;
- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender;
@end

// Keeps the drop view the size of the host view it lies in, each time the window is resized; holds
// both views while it is registered.
@interface KSDropViewResizer : NSObject {
    NSView* dropView;
    NSView* hostView;
}
- (id)initWithDropView:(NSView*)view hostView:(NSView*)host;
- (void)resizeDropViewToContent:(NSNotification*)note;
@end

@implementation KSDropViewResizer

- (id)initWithDropView:(NSView*)view hostView:(NSView*)host
{
    self = [super init];
    if (self) {
        dropView = [view retain];
        hostView = [host retain];
    }
    return self;
}

- (void)dealloc
{
    [dropView release];
    [hostView release];
    [super dealloc];
}

- (void)resizeDropViewToContent:(NSNotification*)note
{
    (void)note;
    [dropView setFrameSize:hostView ? [hostView frame].size : NSZeroSize];
}

@end

namespace {

// Where drops go; cleared when drop reception is taken away. The lock lets a drop in progress end
// before the target is forgotten.
std::mutex gTargetLock;
KSDropTarget* gTarget = nullptr;

// The window-resize observer; nil when none is registered.
id observation = nil;

// The host view the drop view lies over: the one under (10, 40) of the main window's content. The
// host's application object exists whenever the host shows a window.
NSView* HitView()
{
    NSWindow* mainWindow = [NSApp mainWindow];
    return [[mainWindow contentView] hitTest:NSMakePoint(10.0, 40.0)];
}

Point Packed(int h, int v)
{
    Point point;
    point.h = static_cast<int16_t>(h);
    point.v = static_cast<int16_t>(v);
    return point;
}

// The system's major, minor and third version number.
void SystemVersion(SInt32 version[3])
{
    const OSType selectors[] = {gestaltSystemVersionMajor, gestaltSystemVersionMinor, gestaltSystemVersionBugFix};
    for (int i = 0; i < 3; ++i) {
        version[i] = 0;
        Gestalt(selectors[i], &version[i]);
    }
}

}  // namespace

@implementation MyClass

- (id)init
{
    self = [super init];
    if (self)
        lookupTable = new MyClassMap();
    return self;
}

- (id)initWithFrame:(NSRect)frame
{
    self = [super initWithFrame:frame];
    if (self) {
        [self setItemPropertiesToDefault:self];
        [self setAlphaValue:0];
    }
    return self;
}

- (void)dealloc
{
    delete lookupTable;
    [itemColor release];
    [super dealloc];
}

- (void)setItemPropertiesToDefault:(id)sender
{
    (void)sender;
    [self setItemColor:[NSColor redColor]];
    [self setBackgroundColor:[NSColor clearColor]];
}

- (NSColor*)itemColor
{
    return [[itemColor retain] autorelease];
}

- (void)setItemColor:(NSColor*)color
{
    if ([color isEqual:itemColor])
        return;
    [itemColor release];
    itemColor = [color retain];
}

- (void)setBackgroundColor:(NSColor*)color
{
    backgroundColor = color;
}

- (void)drawRect:(NSRect)rect
{
    [[NSColor redColor] set];
    [NSBezierPath fillRect:rect];
    [itemColor set];
}

- (BOOL)isOpaque
{
    return YES;
}

- (BOOL)acceptsFirstResponder
{
    return NO;
}

- (id)lookup:(int)key
{
    if (!lookupTable)
        return nil;
    MyClassMap::const_iterator found = lookupTable->find(key);
    return found == lookupTable->end() ? nil : found->second;
}

- (BOOL)setDragHeandler
{
    [self registerForDraggedTypes:[NSArray arrayWithObject:NSFilenamesPboardType]];
    return YES;
}

- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender
{
    (void)sender;
    return NSDragOperationEvery;
}

- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender
{
    (void)sender;
    return NSDragOperationCopy;
}

- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)sender
{
    (void)sender;
    return YES;
}

- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender
{
    NSPasteboard* pasteboard = [sender draggingPasteboard];
    if (![[pasteboard types] containsObject:NSFilenamesPboardType])
        return YES;
    NSArray* files = [pasteboard propertyListForType:NSFilenamesPboardType];
    int32_t count = static_cast<int32_t>([files count]);
    std::vector<std::string> paths;
    NSStringEncoding utf8 = static_cast<NSStringEncoding>(CFStringConvertEncodingToNSStringEncoding(kCFStringEncodingUTF8));
    for (int32_t i = 0; i < count; ++i) {
        NSData* bytes = [[files objectAtIndex:static_cast<NSUInteger>(i)] dataUsingEncoding:utf8];
        paths.push_back(std::string(static_cast<const char*>([bytes bytes]), [bytes length]));
    }

    NSWindow* window = [sender draggingDestinationWindow];
    uint32_t windowNumber = static_cast<uint32_t>([window windowNumber]);
    NSView* content = [window contentView];
    NSSize contentSize = content ? [content frame].size : NSZeroSize;
    NSPoint windowLocation = [sender draggingLocation];
    NSPoint converted = [self convertPoint:windowLocation fromView:nil];

    SInt32 version[3];
    SystemVersion(version);
    int vertical = static_cast<int>([self frame].size.height - converted.y) + (version[0] > 10 ? 50 : 0);
    Point point = Packed(static_cast<int>(converted.x), vertical);
    Point size = Packed(static_cast<int>(contentSize.width), static_cast<int>(contentSize.height));

    std::printf("Running on Mac OS X %d.%d.%d\n", static_cast<int>(version[0]), static_cast<int>(version[1]),
                static_cast<int>(version[2]));
    NSLog(@"self.frame.size : %f %f", [self frame].size.width, [self frame].size.height);
    NSLog(@"window size : %hd %hd", size.h, size.v);
    NSLog(@"draggingLocation : %hd %hd", point.h, point.v);
    NSLog(@"draggingPos : %hd %hd", static_cast<short>(windowLocation.y - contentSize.height),
          static_cast<short>(windowLocation.x - contentSize.width));
    NSLog(@"_________________________");

    // a drop after drop reception was taken away reaches nothing; nothing the target throws may
    // leave through AppKit
    std::lock_guard<std::mutex> guard(gTargetLock);
    if (gTarget) {
        try {
            gTarget->DragRecieveCallback(paths, windowNumber, size, point);
        } catch (const std::exception&) {
        }
    }
    return YES;
}

@end

BOOL installMacHeandler()
{
    NSWindow* mainWindow = [NSApp mainWindow];
    NSView* hitView = HitView();
    // without a host view the drop view would receive nothing: none is made
    if (!hitView)
        return YES;
    NSSize hitSize = [hitView frame].size;
    MyClass* view = [[MyClass alloc] initWithFrame:NSMakeRect(0, 0, hitSize.width, hitSize.height)];
    KSDropViewResizer* resizer = [[KSDropViewResizer alloc] initWithDropView:view hostView:hitView];
    [[NSNotificationCenter defaultCenter] addObserver:resizer
                                             selector:@selector(resizeDropViewToContent:)
                                                 name:NSWindowDidResizeNotification
                                               object:mainWindow];
    observation = resizer;
    [hitView addSubview:view];
    Protocol* destination = NSProtocolFromString(@"NSDraggingDestination");
    if (destination && [view conformsToProtocol:destination])
        NSLog(@"conformsToProtocol:NSDraggingDestination:YES");
    else
        NSLog(@"conformsToProtocol:NSDraggingDestination:NO");
    [view setDragHeandler];
    [view release];
    return YES;
}

BOOL removeMacHeandler()
{
    if (observation) {
        [[NSNotificationCenter defaultCenter] removeObserver:observation];
        [observation release];
        observation = nil;
    }
    NSView* hitView = HitView();
    if (![hitView isMemberOfClass:[MyClass class]])
        return NO;
    [hitView removeFromSuperview];
    return YES;
}

BOOL checkInsatalMacHeandler()
{
    return [HitView() isMemberOfClass:[MyClass class]];
}

bool DropReceptionInstalled()
{
    KSAutoreleasePool pool;
    return checkInsatalMacHeandler();
}

void InstallDropReception(KSDropTarget* target)
{
    KSAutoreleasePool pool;
    {
        std::lock_guard<std::mutex> guard(gTargetLock);
        gTarget = target;
    }
    installMacHeandler();
}

bool RemoveDropReception()
{
    KSAutoreleasePool pool;
    {
        std::lock_guard<std::mutex> guard(gTargetLock);
        gTarget = nullptr;
    }
    return removeMacHeandler();
}
