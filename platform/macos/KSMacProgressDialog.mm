// The progress window of the status dialog: a window controller of our own, kept in one
// process-wide reference while a window is open. The window's work runs on the main thread;
// calls from other threads hand it there.
#import <AppKit/AppKit.h>

#include "KSAutoreleasePool.h"
#include "KSMacConversions.h"
#include "KSMacProgressWindow.h"
#include "Platform.h"

// Windows that can be told how to animate (not every AppKit has it: asked first).
@protocol KSWindowAnimation
- (void)setAnimationBehavior:(NSInteger)behavior;
@end

namespace {

const NSInteger kAnimationBehaviorNone = 2;
// the controls' tags, apart from those of the standard window buttons (0 to 2) that some AppKit
// looks up by tag
const NSInteger kTextTag = 100;
const NSInteger kButtonTag = 101;
const short kWindowOpen = 13;
const short kNoWindow = 112;
const NSTimeInterval kDrawTime = 0.01;
NSString* const kCancelTitle = @"Cancel";

void SpinRunLoop()
{
    [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode beforeDate:[NSDate dateWithTimeIntervalSinceNow:kDrawTime]];
}

}  // namespace

@implementation ProgressDialogWindowController

@synthesize progressIndicator;

- (id)initWithWindow:(NSWindow*)window
{
    if (!(self = [super initWithWindow:window]))
        return nil;
    userCancelled = NO;
    return self;
}

- (void)dealloc
{
    [progressIndicator release];
    [super dealloc];
}

// The layout: a window with the status text, the bar and the cancel button, the controller its owner.
- (void)loadWindow
{
    NSWindow* window = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, 0, 420, 112)
                                                   styleMask:NSTitledWindowMask
                                                     backing:NSBackingStoreBuffered
                                                       defer:NO];
    [window setReleasedWhenClosed:NO];
    NSView* content = [window contentView];
    description = [[[NSTextField alloc] initWithFrame:NSMakeRect(20, 72, 380, 22)] autorelease];
    [description setEditable:NO];
    [description setSelectable:NO];
    [description setBezeled:NO];
    [description setBordered:NO];
    [description setDrawsBackground:NO];
    [description setTag:kTextTag];
    [description setStringValue:@""];
    [content addSubview:description];
    NSProgressIndicator* bar = [[[NSProgressIndicator alloc] initWithFrame:NSMakeRect(20, 48, 380, 20)] autorelease];
    [content addSubview:bar];
    [self setProgressIndicator:bar];
    cancelButton = [[[NSButton alloc] initWithFrame:NSMakeRect(310, 10, 90, 28)] autorelease];
    [cancelButton setTag:kButtonTag];
    [cancelButton setTitle:kCancelTitle];
    [cancelButton setBezelStyle:NSRoundedBezelStyle];
    [cancelButton setTarget:self];
    [cancelButton setAction:@selector(cancel:)];
    [content addSubview:cancelButton];
    [self setWindow:window];
    [window release];
    // not every AppKit tells a controller whose window it built in code; it is prepared once
    [self windowDidLoad];
}

- (void)windowDidLoad
{
    [super windowDidLoad];
    if (windowPrepared)
        return;
    windowPrepared = YES;
    NSWindow* window = [self window];
    [window center];
    [window makeKeyAndOrderFront:nil];
    if ([window respondsToSelector:@selector(setAnimationBehavior:)])
        [static_cast<id<KSWindowAnimation>>(window) setAnimationBehavior:kAnimationBehaviorNone];
    [[window contentView] setNeedsDisplay:YES];
    for (NSWindowButton kind : {NSWindowCloseButton, NSWindowMiniaturizeButton, NSWindowZoomButton})
        [[window standardWindowButton:kind] setHidden:YES];
    [progressIndicator setIndeterminate:NO];
    [progressIndicator setUsesThreadedAnimation:YES];
    [progressIndicator setDoubleValue:0];
    [progressIndicator startAnimation:self];
}

- (BOOL)closed
{
    return closedFlag;
}

- (void)resetIsBad
{
}

- (void)closeWindow
{
    [progressIndicator stopAnimation:self];
    [[self window] orderOut:self];
    [self setWindow:nil];
    closedFlag = YES;
}

- (void)show:(NSString*)title description:(NSString*)text maximumValue:(double)maximum canCancel:(BOOL)canCancel
{
    NSWindow* window = [self window];
    if (!window) {
        closedFlag = YES;
        return;
    }
    [window setTitle:title];
    [description setStringValue:text];
    maxValue = maximum;
    if (maximum == 0) {
        [progressIndicator setIndeterminate:YES];
        [progressIndicator startAnimation:self];
    }
    [progressIndicator setUsesThreadedAnimation:YES];
    [progressIndicator setMinValue:0];
    [progressIndicator setMaxValue:maximum];
    if (!canCancel) {
        [cancelButton setEnabled:NO];
        [cancelButton setHidden:YES];
    }
    [progressIndicator displayIfNeeded];
    [window display];
    SpinRunLoop();
}

- (void)_update:(NSString*)text
{
    if (text)
        [description setStringValue:text];
    [progressIndicator displayIfNeeded];
    SpinRunLoop();
    [[self window] display];
}

- (int)updateProgressMax:(double)maximum
{
    if (userCancelled)
        return 1;
    maxValue = maximum;
    [progressIndicator setMaxValue:maximum];
    [progressIndicator setDoubleValue:0];
    return 0;
}

- (int)update:(double)value description:(NSString*)text
{
    if (userCancelled)
        return 1;
    [[self window] makeKeyAndOrderFront:self];
    if (value > [progressIndicator maxValue]) {
        [self closeWindow];
        return 0;
    }
    if (![progressIndicator isIndeterminate]) {
        [progressIndicator setIndeterminate:NO];
        [progressIndicator startAnimation:self];
        [progressIndicator setDoubleValue:value];
    }
    if ([text length] > 0) {
        [self _update:text];
    } else {
        [progressIndicator displayIfNeeded];
        [[self window] update];
    }
    SpinRunLoop();
    return 0;
}

- (void)cancel:(id)sender
{
    (void)sender;
    if ([[cancelButton title] isEqualToString:kCancelTitle])
        userCancelled = YES;
    [self closeWindow];
}

@end

// The window's work as the main thread receives it from another thread; each message goes to
// the controller open when it runs.
@interface KSProgressWork : NSObject
+ (void)show:(NSArray*)arguments;
+ (void)updateMax:(NSNumber*)maximum;
+ (void)update:(NSArray*)arguments;
+ (void)close:(ProgressDialogWindowController*)controller;
@end

@implementation KSProgressWork

+ (void)show:(NSArray*)arguments
{
    [progressDialog show:[arguments objectAtIndex:0]
             description:[arguments objectAtIndex:1]
            maximumValue:[[arguments objectAtIndex:2] doubleValue]
               canCancel:[[arguments objectAtIndex:3] boolValue]];
}

+ (void)updateMax:(NSNumber*)maximum
{
    [progressDialog updateProgressMax:[maximum doubleValue]];
}

+ (void)update:(NSArray*)arguments
{
    id text = [arguments objectAtIndex:1];
    [progressDialog update:[[arguments objectAtIndex:0] doubleValue] description:text == [NSNull null] ? nil : text];
}

+ (void)close:(ProgressDialogWindowController*)controller
{
    [controller close];
    [controller closeWindow];
}

@end

namespace {

// Forgets a controller whose window has closed.
void ForgetClosed()
{
    if (progressDialog && [progressDialog closed]) {
        [progressDialog autorelease];
        progressDialog = nil;
    }
}

}  // namespace

// Shows the new window on this, the main, thread; false when no window can be made here (no
// display to show it on).
static bool ShowHere(NSString* title, NSString* text, long maximum, bool canCancel)
{
    @try {
        [NSApplication sharedApplication];
        [progressDialog show:title description:text maximumValue:maximum canCancel:canCancel];
        return true;
    } @catch (NSException* exception) {
        (void)exception;
        [progressDialog release];
        progressDialog = nil;
        return false;
    }
}

short DisplayProgressDialog(const std::wstring& title, const std::wstring& text, long maximum, bool canCancel)
{
    KSAutoreleasePool pool;
    ForgetClosed();
    if (progressDialog)
        return kWindowOpen;
    progressDialog = [[ProgressDialogWindowController alloc] initWithWindowNibName:@"KSProgressDialog"];
    if (!progressDialog)
        return kNoWindow;
    NSString* titleString = NSStringFromWString(title);
    NSString* textString = NSStringFromWString(text);
    if ([NSThread isMainThread])
        return ShowHere(titleString, textString, maximum, canCancel) ? 0 : kNoWindow;
    NSArray* arguments = [NSArray arrayWithObjects:titleString, textString, [NSNumber numberWithDouble:maximum],
                                                   [NSNumber numberWithBool:canCancel], nil];
    [KSProgressWork performSelectorOnMainThread:@selector(show:) withObject:arguments waitUntilDone:NO];
    return 0;
}

short UpdateProgressDialog(long total)
{
    KSAutoreleasePool pool;
    if (!progressDialog)
        return kNoWindow;
    if ([NSThread isMainThread])
        [progressDialog updateProgressMax:total];
    else
        [KSProgressWork performSelectorOnMainThread:@selector(updateMax:)
                                         withObject:[NSNumber numberWithDouble:total]
                                      waitUntilDone:YES];
    ForgetClosed();
    return 0;
}

short UpdateProgressDialog(long value, const std::wstring& text)
{
    KSAutoreleasePool pool;
    if (!progressDialog)
        return kNoWindow;
    NSString* textString = text.empty() ? nil : NSStringFromWString(text);
    if ([NSThread isMainThread]) {
        [progressDialog update:value description:textString];
    } else {
        NSArray* arguments = [NSArray arrayWithObjects:[NSNumber numberWithDouble:value],
                                                       textString ? static_cast<id>(textString) : [NSNull null], nil];
        [KSProgressWork performSelectorOnMainThread:@selector(update:) withObject:arguments waitUntilDone:NO];
    }
    ForgetClosed();
    return 0;
}

short HideProgressDialog()
{
    KSAutoreleasePool pool;
    if (!progressDialog)
        return kNoWindow;
    if ([NSThread isMainThread])
        [KSProgressWork close:progressDialog];
    else
        [KSProgressWork performSelectorOnMainThread:@selector(close:) withObject:progressDialog waitUntilDone:NO];
    [progressDialog autorelease];
    progressDialog = nil;
    return 0;
}
