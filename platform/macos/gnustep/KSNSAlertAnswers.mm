// NSAlert answered from the alert-answer setting, so that tests and the command-line host script
// the user's choice: an alert made while the setting is set is written to the request record and
// answers as that user; on a display it is GNUstep's own alert, whose button the simulated user
// presses (KSModalUser.mm), without one it shows nothing. Unset, the alert waits for a real user.
#import <AppKit/AppKit.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "KSMethodSwap.h"
#include "KSModalUser.h"
#include "KSStandInSettings.h"

using namespace ksgnustep;

static std::string Text(NSString* string)
{
    return string ? std::string([string UTF8String]) : std::string();
}

// Carriage returns and line feeds written as \r and \n, so one alert makes one record line.
static std::string OneLine(const std::string& text)
{
    std::string line;
    for (char c : text) {
        if (c == '\r')
            line += "\\r";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

// The titles of an alert's buttons by role (default, alternate, other), nil for one it lacks.
struct KSAlertButtons {
    NSString* titles[3];
};

// "default", "alternate", "other", or the title of one of the buttons; the title of the button
// that answer presses, empty for none.
static std::string TitleToPress(const KSAlertButtons& buttons, const std::string& answer)
{
    static const char* const roles[] = {"default", "alternate", "other"};
    for (int i = 0; i < 3; ++i)
        if (buttons.titles[i] && (answer == roles[i] || answer == Text(buttons.titles[i])))
            return Text(buttons.titles[i]);
    return std::string();
}

static std::string ButtonList(const KSAlertButtons& buttons)
{
    std::string list;
    for (int i = 0; i < 3; ++i)
        if (buttons.titles[i])
            list += (list.empty() ? "" : "|") + Text(buttons.titles[i]);
    return list;
}

static void RecordAlert(NSAlert* alert, const KSAlertButtons& buttons, NSInteger code)
{
    RecordRequest("NSAlert title=" + OneLine(Text([alert messageText])) + " message=" +
                  OneLine(Text([alert informativeText])) + " buttons=" + ButtonList(buttons) +
                  " answer=" + std::to_string(code));
}

// The real alert that the simulated user answers, and its buttons; one at a time.
static NSAlert* answeredAlert = nil;
static KSAlertButtons answeredButtons;

// An alert that draws nothing: it keeps its texts and answers runModal from the setting.
@interface KSScriptedAlert : NSAlert {
    NSString* _titles[3];  // default, alternate, other; nil for a button the alert does not have
}
- (id)initWithTitle:(NSString*)title message:(NSString*)message buttons:(NSString* const*)titles;
@end

@implementation KSScriptedAlert

- (id)initWithTitle:(NSString*)title message:(NSString*)message buttons:(NSString* const*)titles
{
    if (!(self = [super init]))
        return nil;
    [self setMessageText:title ? title : @""];
    [self setInformativeText:message ? message : @""];
    for (int i = 0; i < 3; ++i)
        _titles[i] = [titles[i] copy];
    if (!_titles[0])
        _titles[0] = [@"OK" copy];
    return self;
}

- (void)dealloc
{
    for (int i = 0; i < 3; ++i)
        [_titles[i] release];
    [super dealloc];
}

// "default", "alternate", "other", or the title of one of the alert's buttons; anything else
// closes the alert without a button.
- (NSInteger)answerTo:(const std::string&)answer
{
    static const char* const roles[] = {"default", "alternate", "other"};
    static const NSInteger answers[] = {NSAlertDefaultReturn, NSAlertAlternateReturn, NSAlertOtherReturn};
    for (int i = 0; i < 3; ++i)
        if (_titles[i] && (answer == roles[i] || answer == Text(_titles[i])))
            return answers[i];
    return NSAlertErrorReturn;
}

- (NSInteger)runModal
{
    NSInteger code = [self answerTo:AlertAnswer()];
    KSAlertButtons buttons = {{_titles[0], _titles[1], _titles[2]}};
    RecordAlert(self, buttons, code);
    return code;
}

@end

@implementation NSAlert (KSScriptedAnswers)

+ (void)load
{
    KSSwapClassMethods(self, @selector(alertWithMessageText:defaultButton:alternateButton:otherButton:informativeTextWithFormat:),
                       @selector(ks_alertWithMessageText:defaultButton:alternateButton:otherButton:informativeTextWithFormat:));
    KSSwapMethods(self, @selector(runModal), @selector(ks_runModal));
}

- (NSInteger)ks_runModal
{
    if (self != answeredAlert)
        return [self ks_runModal];
    answeredAlert = nil;
    PressInNextModalWindow(TitleToPress(answeredButtons, AlertAnswer()));
    NSInteger code = [self ks_runModal];
    RecordAlert(self, answeredButtons, code);
    return code;
}

+ (NSAlert*)ks_alertWithMessageText:(NSString*)title
                      defaultButton:(NSString*)defaultButton
                    alternateButton:(NSString*)alternateButton
                        otherButton:(NSString*)otherButton
          informativeTextWithFormat:(NSString*)format, ...
{
    va_list arguments;
    va_start(arguments, format);
    NSString* message = [[[NSString alloc] initWithFormat:format arguments:arguments] autorelease];
    va_end(arguments);
    const char* display = std::getenv("DISPLAY");
    if (AlertAnswer().empty() || (display && *display)) {
        [NSApplication sharedApplication];  // a real alert needs the application object
        NSAlert* alert = [self ks_alertWithMessageText:title
                                         defaultButton:defaultButton
                                       alternateButton:alternateButton
                                           otherButton:otherButton
                             informativeTextWithFormat:@"%@", message];
        if (!AlertAnswer().empty()) {
            answeredAlert = alert;
            answeredButtons = {{defaultButton ? defaultButton : @"OK", alternateButton, otherButton}};
        }
        return alert;
    }
    NSString* const titles[3] = {defaultButton, alternateButton, otherButton};
    return [[[KSScriptedAlert alloc] initWithTitle:title message:message buttons:titles] autorelease];
}

@end
