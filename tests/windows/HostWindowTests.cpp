// The host's main window found by its class, and the layout's scroll offset read from the scroll
// bars of its layout view (the host simulator's window).
#include <gtest/gtest.h>

#include "KSHostFacts.h"
#include "KSWinHostWindow.h"
#include "Platform.h"
#include "kshost/WinHostWindow.h"

TEST(HostWindowClasses, FollowTheApiLevel)
{
    // The two functions are pinned separately because they can differ: at 52.5 the application
    // class is that of 11.0 and the runtime class that of 19.0. Level 85 answers with the 19.0
    // names, not with those of 79, the nearest level below it in the table.
    const struct {
        float level;
        const wchar_t* application;
        const wchar_t* runtime;
    } cases[] = {
        {51, L"FMPRO7APP", L"FMPRO7RUNTIME"},         {52, L"FMPRO11.0APP", L"FMPRO11.0RUNTIME"},
        {52.5f, L"FMPRO11.0APP", L"FMPRO19.0RUNTIME"}, {57, L"FMPRO16.0APP", L"FMPRO16.0RUNTIME"},
        {58, L"FMPRO19.0APP", L"FMPRO19.0RUNTIME"},    {61, L"FMPRO19.0APP", L"FMPRO19.0RUNTIME"},
        {68, L"FMPRO19.0APP", L"FMPRO19.0RUNTIME"},    {73, L"FMPRO20.0APP", L"FMPRO20.0RUNTIME"},
        {79, L"FMPRO26.0APP", L"FMPRO26.0RUNTIME"},    {85, L"FMPRO19.0APP", L"FMPRO19.0RUNTIME"},
        {92, L"FMPRO40.0APP", L"FMPRO40.0RUNTIME"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(GetFileMakerAppWindowClass(c.level), c.application) << c.level;
        EXPECT_STREQ(GetFileMakerRuntimeWindowClass(c.level), c.runtime) << c.level;
    }
}

TEST(HostWindowLookup, TheRuntimeHostsWindowIsFoundByTheRuntimeClass)
{
    // Both windows exist at once, so only the class name can decide which one is found.
    kshost::WinHostWindow runtime(L"FMPRO20.0RUNTIME");
    kshost::WinHostWindow application(L"FMPRO20.0APP");
    // Level 70 leads to the 20.0 classes in both lookups; the second value alone switches from
    // runtime (2) to application (1).
    SetHostFacts(70, 2);
    EXPECT_EQ(GetFileMakerMainWindow(), runtime.Window());
    SetHostFacts(70, 1);
    EXPECT_EQ(GetFileMakerMainWindow(), application.Window());
    // The facts outlast this test, so they are set back to zero for the tests that follow.
    SetHostFacts(0, 0);
}

TEST(LayoutOffset, ScrollBarsOfTheLayoutViewShiftTheDropPoint)
{
    kshost::WinHostWindow host;
    // Values other than zero show that the call overwrites the offset and does not add to it.
    Point offset{5, 6};
    ASSERT_TRUE(GetLayoutOffset(host.Window(), kFMModeBrowse, offset));
    EXPECT_EQ(offset.h, 0);
    EXPECT_EQ(offset.v, 0);

    host.SetScrollBar(true, 400, 999, 400, 0);  // at the top
    ASSERT_TRUE(GetLayoutOffset(host.Window(), kFMModeBrowse, offset));
    EXPECT_EQ(offset.v, 0);
    // Scrolling down moves the content up, hence the negative offset; position 300 gives -299.
    host.SetScrollBar(true, 400, 999, 400, 300);
    ASSERT_TRUE(GetLayoutOffset(host.Window(), kFMModeBrowse, offset));
    EXPECT_EQ(offset.h, 0);
    EXPECT_EQ(offset.v, -299);
    host.SetScrollBar(false, 600, 1199, 600, 200);
    ASSERT_TRUE(GetLayoutOffset(host.Window(), kFMModeBrowse, offset));
    // The expected value comes from the correction function itself, so this checks which numbers
    // are passed and the sign. The next line rules out that both sides are zero.
    EXPECT_EQ(offset.h, ScrollBarCorrection(1199, 600, 200, 600) * -1);
    EXPECT_LT(offset.h, 0);
    EXPECT_EQ(offset.v, -299);
}

TEST(LayoutOffset, ABarWithoutRangeOrPageAddsNothing)
{
    // The arguments are the range's maximum, the page, the position and the view's length. A
    // maximum of 399 spans 400 units, which a page of 400 covers whole.
    EXPECT_EQ(ScrollBarCorrection(999, 400, 300, 400), 299);
    EXPECT_EQ(ScrollBarCorrection(0, 400, 0, 400), 0);
    EXPECT_EQ(ScrollBarCorrection(999, 0, 300, 400), 0);
    EXPECT_EQ(ScrollBarCorrection(399, 400, 0, 400), 0);  // the page covers the range
}

TEST(LayoutOffset, AWindowWithoutChildrenOrNoWindow)
{
    kshost::WinHostWindow bare(L"FMPRO19.0APP", 300, 200, false);
    Point offset{5, 6};
    EXPECT_TRUE(GetLayoutOffset(bare.Window(), kFMModeBrowse, offset));
    EXPECT_EQ(offset.h, 0);
    EXPECT_EQ(offset.v, 0);
    // Set again because the call above left zeros, which would hide a failing call that never
    // writes the offset.
    offset = Point{5, 6};
    EXPECT_FALSE(GetLayoutOffset(KSHostWindow(), kFMModeBrowse, offset));
    EXPECT_EQ(offset.h, 0);
    EXPECT_EQ(offset.v, 0);
}
