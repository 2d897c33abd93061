// Bounds texts of the host's layouts.
#include <gtest/gtest.h>

#include "KSHostRecords.h"

// Feeds texts of up to four numbers to GetRectFromBoundsString, checking both its answer and the
// Rect it fills, then texts it turns down as too short, and the values of the window mode
// constants.
TEST(HostRecords, BoundsTexts)
{
    const struct {
        const char* text;
        bool answer;
        // The edges are what 16 bits keep: 70000 comes back as 70000 - 65536 = 4464 on both sides,
        // so that row still counts as ordered.
        int left, top, right, bottom;
    } cases[] = {
        {"10 20 300 120", true, 10, 20, 300, 120},
        {"0 0 0 0", true, 0, 0, 0, 0},
        {"10 20 5 30", false, 10, 20, 5, 30},   // left right of right
        {"10 40 20 30", false, 10, 40, 20, 30}, // top below bottom
        {"1 2 3", false, 1, 2, 3, 0},           // a missing bottom reads as 0
        {"0 0 0", true, 0, 0, 0, 0},
        {"a b c d", true, 0, 0, 0, 0},          // no digits: zeros, nothing consumed
        {"70000 0 70000 0", true, 4464, 0, 4464, 0},
        {"-5 -6 -1 -2", true, -5, -6, -1, -2},
        {"  7   8 9 10", true, 7, 8, 9, 10},
    };
    for (const auto& c : cases) {
        Rect bounds{};
        EXPECT_EQ(GetRectFromBoundsString(c.text, bounds), c.answer) << c.text;
        // Refused texts are compared too: 10 20 5 30 answers false and still leaves its four
        // numbers in bounds.
        EXPECT_EQ(bounds.left, c.left) << c.text;
        EXPECT_EQ(bounds.top, c.top) << c.text;
        EXPECT_EQ(bounds.right, c.right) << c.text;
        EXPECT_EQ(bounds.bottom, c.bottom) << c.text;
    }
}

TEST(HostRecords, TooShortBoundsTextsAreRefused)
{
    // Two numbers are refused, while the three of 0 0 0 pass above.
    for (const char* text : {"", "5", "5 6"}) {
        Rect bounds{};
        EXPECT_FALSE(GetRectFromBoundsString(text, bounds)) << text;
    }
    Rect bounds{};
    EXPECT_FALSE(GetRectFromBoundsString(nullptr, bounds));
}

TEST(HostRecords, WindowModes)
{
    EXPECT_EQ(kFMModeBrowse, 1);
    EXPECT_EQ(kFMModeFind, 2);
    EXPECT_EQ(kFMModePreview, 3);
    EXPECT_EQ(kFMModeAny, 5);
}
