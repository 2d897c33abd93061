// The progress window of the status dialog: a window controller of our own, kept in one
// process-wide reference while a window is open. The window's work runs on the main thread, in
// the order the calls sent it.
#import <AppKit/AppKit.h>

#include <memory>

#include "KSAutoreleasePool.h"
#include "KSMacConversions.h"
#include "KSMacProgressWindow.h"
#include "KSMainThreadWork.h"
#include "KSRetained.h"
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

@interface ProgressDialogWindowController (KSShowFailure)
- (void)showFailed;
@end

@implementation ProgressDialogWindowController (KSShowFailure)

// The window could not be made here (no display to show it on): the controller counts as closed.
- (void)showFailed
{
    [self setWindow:nil];
    closedFlag = YES;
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

// Shows the window on the main thread; false when it cannot be made.
bool Show(ProgressDialogWindowController* controller, NSString* title, NSString* text, double maximum, BOOL canCancel)
{
    @try {
        [NSApplication sharedApplication];
        [controller show:title description:text maximumValue:maximum canCancel:canCancel];
        return true;
    } @catch (NSException* exception) {
        (void)exception;
        [controller showFailed];
        return false;
    }
}

}  // namespace

// Every operation's window work goes through one ordered line to the main thread (see
// KSMainThreadWork): the window takes the show, the maximum, the steps and the close in the order
// they were sent, and each piece goes to the controller that was open when it was sent.
short DisplayProgressDialog(const std::wstring& title, const std::wstring& text, long maximum, bool canCancel)
{
    KSAutoreleasePool pool;
    ForgetClosed();
    if (progressDialog)
        return kWindowOpen;
    progressDialog = [[ProgressDialogWindowController alloc] initWithWindowNibName:@"KSProgressDialog"];
    if (!progressDialog)
        return kNoWindow;
    KSRetained<ProgressDialogWindowController> controller(progressDialog);
    KSRetained<NSString> titleString(NSStringFromWString(title));
    KSRetained<NSString> textString(NSStringFromWString(text));
    auto shown = std::make_shared<bool>(true);
    const double maximumValue = maximum;
    const BOOL cancel = canCancel ? YES : NO;
    const bool ran = KSMainThreadWork::Perform(
        [=] { *shown = Show(controller.get(), titleString.get(), textString.get(), maximumValue, cancel); }, false);
    if (ran && !*shown) {
        ForgetClosed();
        return kNoWindow;
    }
    return 0;
}

short UpdateProgressDialog(long total)
{
    KSAutoreleasePool pool;
    if (!progressDialog)
        return kNoWindow;
    KSRetained<ProgressDialogWindowController> controller(progressDialog);
    const double maximum = total;
    KSMainThreadWork::Perform([=] { [controller.get() updateProgressMax:maximum]; }, true);
    ForgetClosed();
    return 0;
}

short UpdateProgressDialog(long value, const std::wstring& text)
{
    KSAutoreleasePool pool;
    if (!progressDialog)
        return kNoWindow;
    KSRetained<ProgressDialogWindowController> controller(progressDialog);
    KSRetained<NSString> textString(text.empty() ? nil : NSStringFromWString(text));
    const double position = value;
    KSMainThreadWork::Perform([=] { [controller.get() update:position description:textString.get()]; }, false);
    ForgetClosed();
    return 0;
}

short HideProgressDialog()
{
    KSAutoreleasePool pool;
    if (!progressDialog)
        return kNoWindow;
    KSRetained<ProgressDialogWindowController> controller(progressDialog);
    KSMainThreadWork::Perform(
        [=] {
            [controller.get() close];
            [controller.get() closeWindow];
        },
        false);
    [progressDialog autorelease];
    progressDialog = nil;
    return 0;
}
