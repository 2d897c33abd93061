#include "kshost/HostWindow.h"

#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>
#include <objc/runtime.h>

// The pasteboard of one drag from another application, held in this process: the pasteboard
// server is shared by every GNUstep program of the user, and test programs run side by side.
@interface KSHostDragPasteboard : NSPasteboard {
    NSString* type;
    id value;
}
- (void)offer:(id)item ofType:(NSString*)itemType;
@end

@implementation KSHostDragPasteboard

- (void)dealloc
{
    [type release];
    [value release];
    [super dealloc];
}

- (void)offer:(id)item ofType:(NSString*)itemType
{
    type = [itemType copy];
    value = [item retain];
}

- (NSArray*)types
{
    return [NSArray arrayWithObject:type];
}

- (NSString*)availableTypeFromArray:(NSArray*)types
{
    return [types containsObject:type] ? type : nil;
}

- (id)propertyListForType:(NSString*)dataType
{
    return [dataType isEqual:type] ? value : nil;
}

- (NSString*)stringForType:(NSString*)dataType
{
    return [dataType isEqual:type] && [value isKindOfClass:[NSString class]] ? value : nil;
}

- (NSData*)dataForType:(NSString*)dataType
{
    if (![dataType isEqual:type])
        return nil;
    if ([value isKindOfClass:[NSString class]])
        return [value dataUsingEncoding:NSUTF8StringEncoding];
    return [NSPropertyListSerialization dataFromPropertyList:value format:NSPropertyListXMLFormat_v1_0
                                            errorDescription:NULL];
}

@end

namespace kshost {

struct HostWindow::AppKitObjects {
    NSWindow* window = nil;
};

namespace {

// Handles the events that are pending, or arrive within `seconds`.
void HandleEvents(double seconds)
{
    NSDate* until = [NSDate dateWithTimeIntervalSinceNow:seconds];
    while (NSEvent* event = [NSApp nextEventMatchingMask:NSAnyEventMask untilDate:until inMode:NSDefaultRunLoopMode
                                                 dequeue:YES])
        [NSApp sendEvent:event];
}

// Sets an instance variable that has no setter, as the window server's side of a drag does.
template <class Value>
void SetInstanceVariable(id object, const char* name, const Value& value)
{
    Ivar variable = class_getInstanceVariable([object class], name);
    if (variable)
        *reinterpret_cast<Value*>(reinterpret_cast<char*>(object) + ivar_getOffset(variable)) = value;
}

// Hands the application a drag event of the window server's, and waits until it is handled.
void SendDragEvent(NSWindow* window, NSPoint location, GSAppKitSubtype subtype)
{
    NSEvent* event = [NSEvent otherEventWithType:NSAppKitDefined
                                        location:location
                                   modifierFlags:0
                                       timestamp:0
                                    windowNumber:[window windowNumber]
                                         context:GSCurrentContext()
                                         subtype:subtype
                                           data1:0
                                           data2:NSDragOperationCopy];
    [NSApp sendEvent:event];
    HandleEvents(0.01);
}

}  // namespace

HostWindow::HostWindow(double width, double height) : mAppKit(new AppKitObjects)
{
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    [NSApplication sharedApplication];
    [NSApp finishLaunching];
    mAppKit->window = [[NSWindow alloc] initWithContentRect:NSMakeRect(80, 80, width, height)
                                                 styleMask:NSTitledWindowMask | NSResizableWindowMask
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
    [mAppKit->window setTitle:@"Kestrune host"];
    [mAppKit->window setReleasedWhenClosed:NO];
    [mAppKit->window makeKeyAndOrderFront:nil];
    [mAppKit->window makeMainWindow];
    // the window server's answer comes late on a loaded machine: wait for it, within a guard
    NSDate* limit = [NSDate dateWithTimeIntervalSinceNow:120];
    while ([NSApp mainWindow] != mAppKit->window && [limit timeIntervalSinceNow] > 0)
        HandleEvents(0.02);
    [pool release];
}

HostWindow::~HostWindow()
{
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    [mAppKit->window close];
    [mAppKit->window release];
    HandleEvents(0.02);
    [pool release];
}

bool HostWindow::IsMain() const
{
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    bool main = [NSApp mainWindow] == mAppKit->window;
    [pool release];
    return main;
}

std::string HostWindow::ViewClassAt(double x, double y) const
{
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    NSView* view = [[mAppKit->window contentView] hitTest:NSMakePoint(x, y)];
    std::string name = view ? [NSStringFromClass([view class]) UTF8String] : "";
    [pool release];
    return name;
}

std::pair<double, double> HostWindow::ViewSizeAt(double x, double y) const
{
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    NSView* view = [[mAppKit->window contentView] hitTest:NSMakePoint(x, y)];
    NSSize size = view ? [view frame].size : NSZeroSize;
    [pool release];
    return {size.width, size.height};
}

void HostWindow::Drop(const std::vector<std::string>& paths, double x, double y, bool asFileNames)
{
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    NSMutableArray* items = [NSMutableArray array];
    for (const std::string& path : paths)
        [items addObject:[NSString stringWithUTF8String:path.c_str()]];
    // the drag's pasteboard as the window server's side fills it from the other application
    KSHostDragPasteboard* pasteboard = [[[KSHostDragPasteboard alloc] init] autorelease];
    if (asFileNames)
        [pasteboard offer:items ofType:NSFilenamesPboardType];
    else
        [pasteboard offer:[items componentsJoinedByString:@"\n"] ofType:NSStringPboardType];
    NSView* content = [mAppKit->window contentView];
    NSPoint location = [content convertPoint:NSMakePoint(x, [content frame].size.height - y) toView:nil];
    // what the window server's side of a drag records: the pasteboard, the window, the point
    id<NSDraggingInfo> info = [GSServerForWindow(mAppKit->window) dragInfo];
    SetInstanceVariable(info, "dragPasteboard", pasteboard);
    SetInstanceVariable(info, "destWindow", mAppKit->window);
    SetInstanceVariable(info, "dragPoint", location);
    SendDragEvent(mAppKit->window, location, GSAppKitDraggingEnter);
    SendDragEvent(mAppKit->window, location, GSAppKitDraggingUpdate);
    SendDragEvent(mAppKit->window, location, GSAppKitDraggingDrop);
    SetInstanceVariable(info, "destWindow", static_cast<NSWindow*>(nil));
    SetInstanceVariable(info, "dragPasteboard", static_cast<NSPasteboard*>(nil));
    [pool release];
}

void HostWindow::Resize(double width, double height)
{
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    NSRect frame = [mAppKit->window frameRectForContentRect:NSMakeRect(0, 0, width, height)];
    frame.origin = [mAppKit->window frame].origin;
    [mAppKit->window setFrame:frame display:YES];
    HandleEvents(0.02);
    [pool release];
}

void HostWindow::RunEvents(double seconds) const
{
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    HandleEvents(seconds);
    [pool release];
}

}  // namespace kshost
