// NSAlert answered from the alert-answer setting, so that tests and the command-line host script
// the user's choice: an alert made while the setting is set shows nothing, answers as that user,
// and is written to the request record. Unset, the alert is GNUstep's own.
#import <AppKit/AppKit.h>

#include <cstdarg>
#include <string>

#include "KSMethodSwap.h"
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
    std::string buttons;
    for (int i = 0; i < 3; ++i)
        if (_titles[i])
            buttons += (buttons.empty() ? "" : "|") + Text(_titles[i]);
    RecordRequest("NSAlert title=" + OneLine(Text([self messageText])) + " message=" +
                  OneLine(Text([self informativeText])) + " buttons=" + buttons + " answer=" + std::to_string(code));
    return code;
}

@end

@implementation NSAlert (KSScriptedAnswers)

+ (void)load
{
    KSSwapClassMethods(self, @selector(alertWithMessageText:defaultButton:alternateButton:otherButton:informativeTextWithFormat:),
                       @selector(ks_alertWithMessageText:defaultButton:alternateButton:otherButton:informativeTextWithFormat:));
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
    if (AlertAnswer().empty()) {
        [NSApplication sharedApplication];  // a real alert needs the application object
        return [self ks_alertWithMessageText:title
                               defaultButton:defaultButton
                             alternateButton:alternateButton
                                 otherButton:otherButton
                   informativeTextWithFormat:@"%@", message];
    }
    NSString* const titles[3] = {defaultButton, alternateButton, otherButton};
    return [[[KSScriptedAlert alloc] initWithTitle:title message:message buttons:titles] autorelease];
}

@end
