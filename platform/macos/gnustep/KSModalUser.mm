// The simulated user of the modal windows: while the panel-answer setting is set, every open, save
// and folder panel run modally is answered from it, through the panel's own controls, after the
// user's delay (and while a hold file is set, once the test has removed it); each panel is written
// to the request record. An alert is answered by pressing the button its caller names
// (PressInNextModalWindow). GNUstep's modal loop notices a stop only after an event, so the user
// posts one on every tick until the loop has ended.
#import <AppKit/AppKit.h>

#include <fstream>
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

// What the user sees of a panel: its kind, texts, folder, file types, and what it lets choose or
// the name it offers.
std::string PanelLine(NSSavePanel* panel)
{
    std::string line = std::string(object_getClassName(panel)) + " title=" + Text([panel title]) +
                       " message=" + Text([panel message]) + " directory=" + Text([[panel directoryURL] path]) +
                       " types=" + Joined([panel allowedFileTypes]);
    if (![panel isKindOfClass:[NSOpenPanel class]])
        return line + " name=" + Text([panel nameFieldStringValue]);
    NSOpenPanel* open = static_cast<NSOpenPanel*>(panel);
    return line + " files=" + ([open canChooseFiles] ? "1" : "0") + " folders=" +
           ([open canChooseDirectories] ? "1" : "0") + " multiple=" + ([open allowsMultipleSelection] ? "1" : "0");
}

// Adds the items at `paths`, beside the one selected in the browser's last column, to the selection
// of that column, as a click with the command key held does; false when one is not offered there.
bool SelectAlso(NSBrowser* browser, NSArray* paths)
{
    NSMatrix* matrix = [browser matrixInColumn:[browser selectedColumn]];
    NSArray* cells = [matrix cells];
    for (NSString* path in paths) {
        NSUInteger row = 0;
        while (row < [cells count] && ![[[cells objectAtIndex:row] stringValue] isEqualToString:[path lastPathComponent]])
            ++row;
        if (row == [cells count] || ![[cells objectAtIndex:row] isEnabled])
            return false;
        [matrix selectCellAtRow:static_cast<NSInteger>(row) column:0];
    }
    return true;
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
    NSString* _hold;
    BOOL _holdMade;
    BOOL _answered;
    NSString* _seen;
}
- (id)initWithPanel:(NSSavePanel*)panel answer:(NSString*)answer;
- (id)initWithWindow:(NSWindow*)window button:(NSString*)title;
- (void)tick:(NSTimer*)timer;
- (NSString*)seen;
@end

@implementation KSModalUser

- (id)initWithPanel:(NSSavePanel*)panel answer:(NSString*)answer
{
    if (!(self = [super init]))
        return nil;
    _panel = panel;
    _answer = [answer copy];
    _ticksToWait = SettingNumber(kUserDelaySetting, 300) / static_cast<int>(kTick * 1000);
    _hold = [[NSString alloc] initWithUTF8String:UserHoldFile().c_str()];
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
    [_hold release];
    [_seen release];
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
    _seen = [[NSString alloc] initWithUTF8String:PanelLine(_panel).c_str()];
    if ([_answer isEqualToString:@"cancel"]) {
        [_panel cancel:nil];
        return;
    }
    if ([_panel isKindOfClass:[NSOpenPanel class]]) {
        NSArray* paths = [_answer componentsSeparatedByString:@"\n"];
        NSBrowser* browser = [_panel valueForKey:@"browser"];
        // an item the panel does not offer cannot be chosen: the user gives up
        if (![browser setPath:[paths objectAtIndex:0]] ||
            !SelectAlso(browser, [paths subarrayWithRange:NSMakeRange(1, [paths count] - 1)])) {
            [_panel cancel:nil];
            return;
        }
    } else {
        [_panel setNameFieldStringValue:_answer];
    }
    [_panel ok:nil];
}

// Whether the test holds the answer back: the hold file is made once, and held while it exists.
- (BOOL)held
{
    if (![_hold length])
        return NO;
    if (!_holdMade) {
        _holdMade = YES;
        std::ofstream([_hold UTF8String]).put('\n');
        return YES;
    }
    return [[NSFileManager defaultManager] fileExistsAtPath:_hold];
}

- (void)tick:(NSTimer*)timer
{
    (void)timer;
    if (!_answered && (_ticksToWait-- > 0 || [self held]))
        return;
    if (!_answered) {
        _answered = YES;
        [self answer];
    }
    PostWakeUpEvent();
}

// What the user saw of its panel before answering.
- (NSString*)seen
{
    return _seen;
}

@end

@implementation NSApplication (KSModalUser)

+ (void)load
{
    KSSwapMethods(self, @selector(runModalForWindow:), @selector(ks_runModalForWindow:));
}

// Runs the loop with `user` answering.
- (NSInteger)ks_runModalForWindow:(NSWindow*)window answeredBy:(KSModalUser*)user
{
    NSTimer* timer = [NSTimer timerWithTimeInterval:kTick target:user selector:@selector(tick:) userInfo:nil repeats:YES];
    [[NSRunLoop currentRunLoop] addTimer:timer forMode:NSModalPanelRunLoopMode];
    NSInteger code = [self ks_runModalForWindow:window];
    [timer invalidate];
    return code;
}

- (NSInteger)ks_runModalForWindow:(NSWindow*)window
{
    if (pressPending && ![window isKindOfClass:[NSSavePanel class]]) {
        pressPending = false;
        NSString* title = [NSString stringWithUTF8String:pressTitle.c_str()];
        KSModalUser* user = [[KSModalUser alloc] initWithWindow:window button:title];
        NSInteger code = [self ks_runModalForWindow:window answeredBy:user];
        [user release];
        return code;
    }
    std::string answer = PanelAnswer();
    if (answer.empty() || ![window isKindOfClass:[NSSavePanel class]])
        return [self ks_runModalForWindow:window];
    NSSavePanel* panel = static_cast<NSSavePanel*>(window);
    KSModalUser* user = [[KSModalUser alloc] initWithPanel:panel answer:[NSString stringWithUTF8String:answer.c_str()]];
    NSInteger code = [self ks_runModalForWindow:window answeredBy:user];
    RecordRequest(Text([user seen]) + " answer=" + std::to_string(code));
    [user release];
    return code;
}

@end
