// The progress window on a display: shown, stepped, closed, its button; a picture of it is kept
// in the build's screenshots folder.
#import <AppKit/AppKit.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <thread>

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

class ProgressWindow : public ::testing::Test {
protected:
    void TearDown() override { HideProgressDialog(); }
    KSAutoreleasePool pool;
};

}  // namespace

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
    // the work reaches the main thread later than the answers: run its loop until what is looked
    // for is there, within a bound (a loaded machine is slow)
    auto spinUntil = [](const std::function<bool()>& condition) {
        NSDate* limit = [NSDate dateWithTimeIntervalSinceNow:kHangGuardMilliseconds / 1000.0];
        while (!condition() && [limit timeIntervalSinceNow] > 0)
            [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.01]];
    };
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
    spinUntil([&] { return done.load(); });
    host.join();
    spinUntil(stepped);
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
    spinUntil([&] { return done.load(); });
    closer.join();
    spinUntil([] { return WindowTitled(@"Elsewhere") == nil; });
    EXPECT_EQ(answers[3], 0);
    EXPECT_EQ(WindowTitled(@"Elsewhere"), nil);
}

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
