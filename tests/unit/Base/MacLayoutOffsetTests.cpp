// The host window's layout offset in the macOS build.
#include <gtest/gtest.h>

#include "Platform.h"

TEST(MacLayoutOffset, LayoutIsNotScrolled)
{
    Point offset{7, 9};
    EXPECT_TRUE(GetLayoutOffset(KSHostWindow(), kFMModeBrowse, offset));
    EXPECT_EQ(offset.h, 0);
    EXPECT_EQ(offset.v, 0);
}
