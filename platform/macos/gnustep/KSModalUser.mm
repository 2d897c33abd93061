// The simulated user of the panels: while the panel-answer setting is set, every open, save and
// folder panel run modally is answered from it, through the panel's own controls, after the
// user's delay; each panel is written to the request record. GNUstep's modal loop notices a stop
// only after an event, so the user posts one on every tick until the loop has ended.
#import <AppKit/AppKit.h>

#include <string>

#include "KSMethodSwap.h"
#include "KSStandInSettings.h"

using namespace ksgnustep;

namespace {

const NSTimeInterval kTick = 0.05;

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

}  // namespace

@interface KSModalUser : NSObject {
    NSSavePanel* _panel;
    NSString* _answer;
    int _ticksToWait;
    BOOL _answered;
}
- (id)initWithPanel:(NSSavePanel*)panel answer:(NSString*)answer;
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

- (void)dealloc
{
    [_answer release];
    [super dealloc];
}

- (void)answer
{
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

- (NSInteger)ks_runModalForWindow:(NSWindow*)window
{
    std::string answer = PanelAnswer();
    if (answer.empty() || ![window isKindOfClass:[NSSavePanel class]])
        return [self ks_runModalForWindow:window];
    NSSavePanel* panel = static_cast<NSSavePanel*>(window);
    KSModalUser* user = [[KSModalUser alloc] initWithPanel:panel answer:[NSString stringWithUTF8String:answer.c_str()]];
    NSTimer* timer = [NSTimer timerWithTimeInterval:kTick target:user selector:@selector(tick:) userInfo:nil repeats:YES];
    [[NSRunLoop currentRunLoop] addTimer:timer forMode:NSModalPanelRunLoopMode];
    NSInteger code = [self ks_runModalForWindow:window];
    [timer invalidate];
    [user release];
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
