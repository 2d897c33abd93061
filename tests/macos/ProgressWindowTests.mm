// The progress window on a display: shown, stepped, closed, its button; a picture of it is kept
// in the build's screenshots folder.
#import <AppKit/AppKit.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "KSAutoreleasePool.h"
#include "MacTestSupport.h"
#include "Platform.h"
#include "TestPlatform.h"

namespace {

NSWindow* WindowTitled(NSString* title)
{
    for (NSWindow* window in [NSApp windows])
        if ([window isVisible] && [[window title] isEqualToString:title])
            return window;
    return nil;
}

template <class Kind>
Kind* Control(NSView* view)
{
    for (NSView* child in [view subviews]) {
        if ([child isKindOfClass:[Kind class]])
            return static_cast<Kind*>(child);
        if (Kind* inner = Control<Kind>(child))
            return inner;
    }
    return nil;
}

// The window's work reaches the main thread later than the answers: its loop runs until what is
// looked for is there, within a bound (a loaded machine is slow).
bool SpinUntil(const std::function<bool()>& condition)
{
    NSDate* limit = [NSDate dateWithTimeIntervalSinceNow:kHangGuardMilliseconds / 1000.0];
    while (!condition() && [limit timeIntervalSinceNow] > 0)
        [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.01]];
    return condition();
}

std::string Text(NSString* text)
{
    return text ? std::string([text UTF8String]) : std::string("(none)");
}

// What the window titled so shows, for a failure's message.
std::string Shown(NSString* title)
{
    NSWindow* window = WindowTitled(title);
    if (!window)
        return "no window";
    NSProgressIndicator* bar = Control<NSProgressIndicator>([window contentView]);
    return "text \"" + Text([Control<NSTextField>([window contentView]) stringValue]) + "\", value " +
           std::to_string([bar doubleValue]) + " of " + std::to_string([bar maxValue]);
}

class ProgressWindow : public ::testing::Test {
protected:
    void TearDown() override { HideProgressDialog(); }
    KSAutoreleasePool pool;
};

// Done once, on the main thread, by the next window that becomes key.
std::function<void()> onNextKeyWindow;
std::atomic<bool> markerArrived{false};

}  // namespace

@interface KSKeyWindowProbe : NSObject
- (void)windowBecameKey:(NSNotification*)notification;
@end

@implementation KSKeyWindowProbe
- (void)windowBecameKey:(NSNotification*)notification
{
    (void)notification;
    std::function<void()> action;
    action.swap(onNextKeyWindow);
    if (action)
        action();
}
@end

// Sent to the main thread after other work: once it has arrived, the main thread's loop has had
// what was sent before it in hand.
@interface KSMarker : NSObject
+ (void)arrive;
@end

@implementation KSMarker
+ (void)arrive
{
    markerArrived = true;
}
@end

TEST_F(ProgressWindow, IsShownSteppedAndClosedPastItsMaximum)
{
    ASSERT_EQ(DisplayProgressDialog(L"Copying", L"Preparing", 10, true), 0);
    NSWindow* window = WindowTitled(@"Copying");
    ASSERT_NE(window, nil);
    NSProgressIndicator* bar = Control<NSProgressIndicator>([window contentView]);
    NSTextField* text = Control<NSTextField>([window contentView]);
    EXPECT_EQ(std::string([[text stringValue] UTF8String]), "Preparing");
    EXPECT_FALSE([bar isIndeterminate]);
    EXPECT_EQ([bar maxValue], 10);
    EXPECT_EQ(UpdateProgressDialog(4, L"Copying a.txt"), 0);
    EXPECT_EQ(UpdateProgressDialog(10, L""), 0);
    EXPECT_EQ([bar doubleValue], 10);
    EXPECT_EQ(std::string([[text stringValue] UTF8String]), "Copying a.txt");
    EXPECT_EQ(UpdateProgressDialog(11, L"done"), 0);
    EXPECT_EQ(WindowTitled(@"Copying"), nil);
    EXPECT_EQ(UpdateProgressDialog(12, L""), 112);
    EXPECT_EQ(HideProgressDialog(), 112);
}

TEST_F(ProgressWindow, ASecondShowIsRefusedAndHideAnswersOnce)
{
    ASSERT_EQ(DisplayProgressDialog(L"First", L"", 0, true), 0);
    EXPECT_TRUE([Control<NSProgressIndicator>([WindowTitled(@"First") contentView]) isIndeterminate]);
    EXPECT_EQ(DisplayProgressDialog(L"Second", L"", 0, true), 13);
    EXPECT_EQ(WindowTitled(@"Second"), nil);
    EXPECT_EQ(UpdateProgressDialog(5), 0);
    EXPECT_EQ(HideProgressDialog(), 0);
    EXPECT_EQ(WindowTitled(@"First"), nil);
    EXPECT_EQ(HideProgressDialog(), 112);
    EXPECT_EQ(UpdateProgressDialog(5), 112);
}

TEST_F(ProgressWindow, TheCancelButtonClosesTheWindowOnly)
{
    ASSERT_EQ(DisplayProgressDialog(L"No cancel", L"", 3, false), 0);
    EXPECT_TRUE([Control<NSButton>([WindowTitled(@"No cancel") contentView]) isHidden]);
    EXPECT_EQ(HideProgressDialog(), 0);

    ASSERT_EQ(DisplayProgressDialog(L"With cancel", L"", 3, true), 0);
    NSButton* button = Control<NSButton>([WindowTitled(@"With cancel") contentView]);
    ASSERT_NE(button, nil);
    EXPECT_FALSE([button isHidden]);
    EXPECT_EQ(std::string([[button title] UTF8String]), "Cancel");
    [button performClick:nil];
    EXPECT_EQ(WindowTitled(@"With cancel"), nil);
    EXPECT_EQ(UpdateProgressDialog(1, L"next"), 0);
    EXPECT_EQ(UpdateProgressDialog(2, L"next"), 112);
}

// The host's own thread: the window's work is handed to the main thread, which runs its loop.
TEST_F(ProgressWindow, WorkFromAnotherThreadIsDoneOnTheMainThread)
{
    short answers[4] = {-1, -1, -1, -1};
    std::atomic<bool> done{false};
    auto stepped = [] {
        NSWindow* window = WindowTitled(@"Elsewhere");
        NSProgressIndicator* bar = window ? Control<NSProgressIndicator>([window contentView]) : nil;
        return bar && [bar maxValue] == 20 && [bar doubleValue] == 5;
    };
    std::thread host([&] {
        answers[0] = DisplayProgressDialog(L"Elsewhere", L"from the host's thread", 10, true);
        answers[1] = UpdateProgressDialog(20);
        answers[2] = UpdateProgressDialog(5, L"five");
        done = true;
    });
    SpinUntil([&] { return done.load(); });
    host.join();
    SpinUntil(stepped);
    EXPECT_EQ(answers[0], 0);
    EXPECT_EQ(answers[1], 0);
    EXPECT_EQ(answers[2], 0);
    NSWindow* window = WindowTitled(@"Elsewhere");
    ASSERT_NE(window, nil);
    NSProgressIndicator* bar = Control<NSProgressIndicator>([window contentView]);
    EXPECT_EQ([bar maxValue], 20);
    EXPECT_EQ([bar doubleValue], 5);
    EXPECT_EQ(std::string([[Control<NSTextField>([window contentView]) stringValue] UTF8String]), "five");
    done = false;
    std::thread closer([&] {
        answers[3] = HideProgressDialog();
        done = true;
    });
    SpinUntil([&] { return done.load(); });
    closer.join();
    SpinUntil([] { return WindowTitled(@"Elsewhere") == nil; });
    EXPECT_EQ(answers[3], 0);
    EXPECT_EQ(WindowTitled(@"Elsewhere"), nil);
}

// A call on the main thread comes after the work another thread sent before it.
TEST_F(ProgressWindow, AStepOnTheMainThreadFollowsWhatWasSentBefore)
{
    short answers[2] = {-1, -1};
    std::thread host([&] {
        answers[0] = DisplayProgressDialog(L"Aside", L"as shown", 10, true);
        answers[1] = UpdateProgressDialog(3, L"three");
    });
    host.join();
    EXPECT_EQ(UpdateProgressDialog(5, L"five"), 0);
    EXPECT_EQ(answers[0], 0);
    EXPECT_EQ(answers[1], 0);
    NSWindow* window = WindowTitled(@"Aside");
    ASSERT_NE(window, nil);
    NSProgressIndicator* bar = Control<NSProgressIndicator>([window contentView]);
    EXPECT_EQ(Text([Control<NSTextField>([window contentView]) stringValue]), "five");
    EXPECT_EQ([bar doubleValue], 5);
    EXPECT_EQ([bar maxValue], 10);
}

// Work the host's thread sends while the main thread is still inside the show (the window turns
// the run loop as it appears) and what the window shows once all of it is done.
struct SentDuringTheShow {
    const char* name;
    std::vector<std::pair<long, std::wstring>> updates;
    bool thenHide;
    std::function<bool()> settled;
};

void PrintTo(const SentDuringTheShow& sent, std::ostream* out)
{
    *out << sent.name;
}

class WorkSentDuringTheShow : public ProgressWindow, public ::testing::WithParamInterface<SentDuringTheShow> {};

TEST_P(WorkSentDuringTheShow, TakesEffectAfterTheShow)
{
    const SentDuringTheShow& sent = GetParam();
    std::promise<void> inside;
    std::future<void> insideTheShow = inside.get_future();
    markerArrived = false;
    onNextKeyWindow = [&inside] {
        inside.set_value();
        SpinUntil([] { return markerArrived.load(); });
    };
    KSKeyWindowProbe* probe = [[KSKeyWindowProbe alloc] init];
    [[NSNotificationCenter defaultCenter] addObserver:probe
                                             selector:@selector(windowBecameKey:)
                                                 name:NSWindowDidBecomeKeyNotification
                                               object:nil];
    std::vector<short> answers;
    bool sentInside = false;
    std::atomic<bool> done{false};
    std::thread host([&] {
        KSAutoreleasePool threadPool;
        answers.push_back(DisplayProgressDialog(L"Meanwhile", L"as shown", 10, true));
        sentInside = insideTheShow.wait_for(std::chrono::milliseconds(kHangGuardMilliseconds)) == std::future_status::ready;
        for (const auto& update : sent.updates)
            answers.push_back(UpdateProgressDialog(update.first, update.second));
        if (sent.thenHide)
            answers.push_back(HideProgressDialog());
        [KSMarker performSelectorOnMainThread:@selector(arrive) withObject:nil waitUntilDone:NO];
        done = true;
    });
    SpinUntil([&] { return done.load(); });
    host.join();
    [[NSNotificationCenter defaultCenter] removeObserver:probe];
    [probe release];
    onNextKeyWindow = nullptr;
    EXPECT_TRUE(sentInside);
    EXPECT_TRUE(SpinUntil(sent.settled)) << Shown(@"Meanwhile");
    EXPECT_EQ(answers, std::vector<short>(sent.updates.size() + (sent.thenHide ? 2 : 1), 0));
}

INSTANTIATE_TEST_SUITE_P(
    ProgressWindow, WorkSentDuringTheShow,
    ::testing::Values(
        SentDuringTheShow{"TheLastTextAndValueStay",
                          {{5, L"five"}, {7, L"seven"}},
                          false,
                          [] {
                              NSWindow* window = WindowTitled(@"Meanwhile");
                              NSProgressIndicator* bar = window ? Control<NSProgressIndicator>([window contentView]) : nil;
                              return bar && Text([Control<NSTextField>([window contentView]) stringValue]) == "seven" &&
                                     [bar doubleValue] == 7 && [bar maxValue] == 10;
                          }},
        SentDuringTheShow{"AValuePastTheMaximumClosesTheWindow",
                          {{4, L"four"}, {11, L"past"}},
                          false,
                          [] { return WindowTitled(@"Meanwhile") == nil; }},
        SentDuringTheShow{"AHideLeavesNoWindow",
                          {{3, L"three"}},
                          true,
                          [] { return WindowTitled(@"Meanwhile") == nil; }}),
    [](const ::testing::TestParamInfo<SentDuringTheShow>& info) { return std::string(info.param.name); });

TEST_F(ProgressWindow, APictureOfTheWindowIsTaken)
{
    // without a window manager on the display, the windows draw their own title bars
    [[NSUserDefaults standardUserDefaults] setBool:NO forKey:@"GSX11HandlesWindowDecorations"];
    ASSERT_EQ(DisplayProgressDialog(L"Copying items", L"Copying report.pdf", 10, true), 0);
    EXPECT_EQ(UpdateProgressDialog(4, L"Copying report.pdf"), 0);
    [[NSRunLoop currentRunLoop] runUntilDate:[NSDate dateWithTimeIntervalSinceNow:0.1]];
    std::filesystem::create_directories(KS_SCREENSHOT_FOLDER);
    const std::string picture = std::string(KS_SCREENSHOT_FOLDER) + "/progress-window.png";
    std::filesystem::remove(picture);
    ASSERT_EQ(std::system(("import -window root " + picture).c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}
