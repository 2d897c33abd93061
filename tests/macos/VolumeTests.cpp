// Volumes: the boot volume's name, the mounted volumes, finding, mounting and unmounting them.
#include "KSStandInSettings.h"
#include "MacTestSupport.h"
#include "Platform.h"

using VolumeTest = MacPlatformTest;

TEST_F(VolumeTest, BootVolumeNameIsTheDesktopName)
{
    EXPECT_EQ(GetHDNameW(), L"Macintosh HD");
    EXPECT_EQ(GetHDName(), "Macintosh HD");
}

TEST_F(VolumeTest, BootVolumeNameFollowsTheSetting)
{
    Set(ksgnustep::kBootVolumeNameSetting, "Donn\xC3\xA9" "es");
    EXPECT_EQ(GetHDNameW(), L"Donn\u00E9es");
    EXPECT_EQ(GetHDName(), "Donn\xC3\xA9" "es");
}
