// The simulated user of the modal windows: while the panel-answer setting is set, every open, save
// and folder panel run modally is answered from it, through the panel's own controls, after the
// user's delay; each panel is written to the request record. An alert is answered by pressing the
// button its caller names (PressInNextModalWindow). GNUstep's modal loop notices a stop only after
// an event, so the user posts one on every tick until the loop has ended.
#import <AppKit/AppKit.h>

#include <string>

#include "KSMethodSwap.h"
#include "KSModalUser.h"
#include "KSStandInSettings.h"

using namespace ksgnustep;

namespace {

const NSTimeInterval kTick = 0.05;

bool pressPending = false;
std::string pressTitle;

std::string Text(NSString* string)
{
    return string ? std::string([string UTF8String]) : std::string();
}

std::string Joined(NSArray* texts)
{
    std::string joined;
    for (NSString* text in texts)
        joined += (joined.empty() ? "" : "|") + Text(text);
    return joined;
}

void PostWakeUpEvent()
{
    NSEvent* event = [NSEvent otherEventWithType:NSApplicationDefined
                                        location:NSZeroPoint
                                   modifierFlags:0
                                       timestamp:0
                                    windowNumber:0
                                         context:nil
                                         subtype:0
                                           data1:0
                                           data2:0];
    [NSApp postEvent:event atStart:NO];
}

NSButton* ButtonTitled(NSView* view, NSString* title)
{
    for (NSView* child in [view subviews]) {
        if ([child isKindOfClass:[NSButton class]] && [[static_cast<NSButton*>(child) title] isEqualToString:title])
            return static_cast<NSButton*>(child);
        if (NSButton* inner = ButtonTitled(child, title))
            return inner;
    }
    return nil;
}

}  // namespace

void ksgnustep::PressInNextModalWindow(const std::string& title)
{
    pressPending = true;
    pressTitle = title;
}

@interface KSModalUser : NSObject {
    NSWindow* _window;
    NSSavePanel* _panel;
    NSString* _answer;
    int _ticksToWait;
    BOOL _answered;
}
- (id)initWithPanel:(NSSavePanel*)panel answer:(NSString*)answer;
- (id)initWithWindow:(NSWindow*)window button:(NSString*)title;
- (void)tick:(NSTimer*)timer;
@end

@implementation KSModalUser

- (id)initWithPanel:(NSSavePanel*)panel answer:(NSString*)answer
{
    if (!(self = [super init]))
        return nil;
    _panel = panel;
    _answer = [answer copy];
    _ticksToWait = SettingNumber(kUserDelaySetting, 300) / static_cast<int>(kTick * 1000);
    return self;
}

- (id)initWithWindow:(NSWindow*)window button:(NSString*)title
{
    if (!(self = [self initWithPanel:nil answer:title]))
        return nil;
    _window = window;
    return self;
}

- (void)dealloc
{
    [_answer release];
    [super dealloc];
}

- (void)answer
{
    if (_window) {
        NSButton* button = [_answer length] ? ButtonTitled([_window contentView], _answer) : nil;
        if (button)
            [button performClick:nil];
        else
            [NSApp stopModalWithCode:NSAlertErrorReturn];
        return;
    }
    if ([_answer isEqualToString:@"cancel"]) {
        [_panel cancel:nil];
        return;
    }
    if ([_panel isKindOfClass:[NSOpenPanel class]]) {
        NSBrowser* browser = [_panel valueForKey:@"browser"];
        [browser setPath:_answer];
    } else {
        [_panel setNameFieldStringValue:_answer];
    }
    [_panel ok:nil];
}

- (void)tick:(NSTimer*)timer
{
    (void)timer;
    if (!_answered && _ticksToWait-- > 0)
        return;
    if (!_answered) {
        _answered = YES;
        [self answer];
    }
    PostWakeUpEvent();
}

@end

@implementation NSApplication (KSModalUser)

+ (void)load
{
    KSSwapMethods(self, @selector(runModalForWindow:), @selector(ks_runModalForWindow:));
}

// Runs the loop with `user` answering, then lets it go.
- (NSInteger)ks_runModalForWindow:(NSWindow*)window answeredBy:(KSModalUser*)user
{
    NSTimer* timer = [NSTimer timerWithTimeInterval:kTick target:user selector:@selector(tick:) userInfo:nil repeats:YES];
    [[NSRunLoop currentRunLoop] addTimer:timer forMode:NSModalPanelRunLoopMode];
    NSInteger code = [self ks_runModalForWindow:window];
    [timer invalidate];
    [user release];
    return code;
}

- (NSInteger)ks_runModalForWindow:(NSWindow*)window
{
    if (pressPending && ![window isKindOfClass:[NSSavePanel class]]) {
        pressPending = false;
        NSString* title = [NSString stringWithUTF8String:pressTitle.c_str()];
        return [self ks_runModalForWindow:window answeredBy:[[KSModalUser alloc] initWithWindow:window button:title]];
    }
    std::string answer = PanelAnswer();
    if (answer.empty() || ![window isKindOfClass:[NSSavePanel class]])
        return [self ks_runModalForWindow:window];
    NSSavePanel* panel = static_cast<NSSavePanel*>(window);
    KSModalUser* user = [[KSModalUser alloc] initWithPanel:panel answer:[NSString stringWithUTF8String:answer.c_str()]];
    NSInteger code = [self ks_runModalForWindow:window answeredBy:user];
    std::string line = std::string(object_getClassName(panel)) + " title=" + Text([panel title]) +
                       " message=" + Text([panel message]) + " directory=" + Text([[panel directoryURL] path]) +
                       " types=" + Joined([panel allowedFileTypes]);
    if ([panel isKindOfClass:[NSOpenPanel class]]) {
        NSOpenPanel* open = static_cast<NSOpenPanel*>(panel);
        line += std::string(" files=") + ([open canChooseFiles] ? "1" : "0") +
                " folders=" + ([open canChooseDirectories] ? "1" : "0") +
                " multiple=" + ([open allowsMultipleSelection] ? "1" : "0");
    } else {
        line += " name=" + Text([panel nameFieldStringValue]);
    }
    RecordRequest(line + " answer=" + std::to_string(code));
    return code;
}

@end
