// Volumes: the boot volume's name, the mounted volumes, finding, mounting and unmounting them.
#include <fstream>

#include "KSMacVolumes.h"
#include "KSStandInSettings.h"
#include "MacTestSupport.h"
#include "StartedPlugin.h"
#include "Platform.h"

using VolumeTest = MacPlatformTest;

// Runs the volume operations against a written mount table and preset statuses instead of real
// mounts. A test sets what the system calls shall answer, makes one or more calls, then compares
// the status, the requests recorded in a file and the lines in the log. Volume roots carry a
// closing slash when they are listed or looked up, while the recorded requests name them without
// it.
TEST_F(VolumeTest, BootVolumeNameIsTheDesktopName)
{
    EXPECT_EQ(GetHDNameW(), L"Macintosh HD");
    EXPECT_EQ(GetHDName(), "Macintosh HD");
}

TEST_F(VolumeTest, BootVolumeNameFollowsTheSetting)
{
    // The literal is split because "e" is a hex digit and would otherwise be read as part of \xA9.
    // The two bytes C3 A9 are one wide character, U+00E9.
    Set(ksgnustep::kBootVolumeNameSetting, "Donn\xC3\xA9" "es");
    EXPECT_EQ(GetHDNameW(), L"Donn\u00E9es");
    EXPECT_EQ(GetHDName(), "Donn\xC3\xA9" "es");
}

namespace fs = std::filesystem;

// A mount table with two volumes in the test's own volumes folder, and the plug-in started for
// its log.
class MountedVolumeTest : public VolumeTest {
protected:
    void SetUp() override
    {
        // Must come first: it makes the folder used below and clears settings, so running it later
        // would undo some of those set here.
        VolumeTest::SetUp();
        volumes = MakeFolder("Volumes");
        // Only Share and My Disk lie directly in the volumes folder; "inner" is one level too deep
        // and "/proc" is outside. The doubled backslash writes \040 into the file, the table's
        // escape for a space.
        std::ofstream(Path("mounts")) << "/dev/vda / ext4 rw 0 0\n"
                                      << "proc /proc proc rw 0 0\n"
                                      << "//server/share " << (volumes / "Share").string() << " cifs rw 0 0\n"
                                      << "/dev/sdb1 " << (volumes / "Share/inner").string() << " ext4 rw 0 0\n"
                                      << "/dev/sdc1 " << volumes.string() << "/My\\040Disk msdos rw 0 0\n";
        Set(ksgnustep::kMountTableSetting, Path("mounts").string());
        Set(ksgnustep::kVolumesFolderSetting, volumes.string());
        Set(ksgnustep::kRequestRecordSetting, Path("requests").string());
        StartPluginOnce();
    }

    std::string Share() const { return (volumes / "Share").string() + "/"; }
    // A file that was never written reads as empty text, so "" means that no request was recorded.
    std::string Requests() const { return ReadText(Path("requests")); }

    fs::path volumes;
};

TEST_F(VolumeTest, OnlyTheBootVolumeWhenNothingIsMountedInVolumes)
{
    // The entry already in the list has to stay: the roots are appended, not put in its place.
    std::vector<std::wstring> roots = {L"kept"};
    EXPECT_EQ(GetMountedDrives(roots), 0);
    EXPECT_EQ(roots, (std::vector<std::wstring>{L"kept", L"/"}));
}

TEST_F(MountedVolumeTest, TheBootVolumeFirstThenEachVolumeWithASlash)
{
    std::vector<std::wstring> roots;
    EXPECT_EQ(GetMountedDrives(roots), 0);
    EXPECT_EQ(roots, (std::vector<std::wstring>{L"/", Wide(volumes / "Share") + L"/", Wide(volumes / "My Disk") + L"/"}));
}

TEST_F(MountedVolumeTest, FindsAVolumeByItsExactRootPath)
{
    StringPtr path = MakeStringPtr(Share());
    short volume = 0;
    EXPECT_EQ(FindVolumeByName(path, volume), 0);
    // The boot volume has the number -100, and Share, the next in the list, has -101.
    EXPECT_EQ(volume, -101);
    EXPECT_EQ(*path, Share());

    path = MakeStringPtr("/");
    EXPECT_EQ(FindVolumeByName(path, volume), 0);
    EXPECT_EQ(volume, -100);

    path = MakeStringPtr((volumes / "Share").string());
    // The same folder without its closing slash does not match, since the whole root path is
    // compared.
    EXPECT_EQ(FindVolumeByName(path, volume), -53);
    EXPECT_EQ(VolumeRootPath("/Volumes/X"), "/Volumes/X/");
    // The boot volume's path already ends in a slash and must not get a second one.
    EXPECT_EQ(VolumeRootPath("/"), "/");
}

TEST_F(MountedVolumeTest, UnmountsTheVolumeAtItsRootPath)
{
    EXPECT_EQ(UnMountVolume(MakeWStringPtr(utf8_to_wstring(Share()))), 0);
    // The slash used for matching is gone by the time the request is made.
    EXPECT_EQ(Requests(), "FSUnmountVolumeSync volume=" + (volumes / "Share").string() + " options=1\n");
    std::string log = ReadLog();
    EXPECT_NE(log.find("[debug] - Unmount Volume by path: " + Share() + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[debug] - Mounted Volume:\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[debug] -  - /\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[debug] -  - " + Share() + "\r\n"), std::string::npos) << log;
    // An unmount that works at once must leave no error line behind.
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST_F(MountedVolumeTest, APathWithoutTheSlashIsNoMountPoint)
{
    const std::string path = (volumes / "Share").string();
    EXPECT_EQ(UnMountVolume(MakeWStringPtr(utf8_to_wstring(path))), -53);
    // The path is turned down before anything is asked of the system, so no request is recorded.
    EXPECT_EQ(Requests(), "");
    EXPECT_NE(ReadLog().find("[error] - Mount point not found: " + path + "\r\n"), std::string::npos) << ReadLog();
}

TEST_F(MountedVolumeTest, AFailedUnmountEjects)
{
    // Only the unmount is made to fail; the eject status was cleared by SetUp. The answer is then
    // the eject's 0, though the failed unmount still leaves its error line.
    Set(ksgnustep::kUnmountStatusSetting, "-47");
    EXPECT_EQ(UnMountVolume(MakeWStringPtr(utf8_to_wstring(Share()))), 0);
    const std::string root = (volumes / "Share").string();
    EXPECT_EQ(Requests(), "FSUnmountVolumeSync volume=" + root + " options=1\nFSEjectVolumeSync volume=" + root +
                              " options=1\n");
    std::string log = ReadLog();
    EXPECT_NE(log.find("[error] - Unmount system error code: -47\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Eject Volume system error code"), std::string::npos) << log;
}

TEST_F(MountedVolumeTest, AFailedEjectIsTheAnswerAndTheRefusingProcessIsNamed)
{
    // Both steps fail with the same -47, so it is the two log lines, not the answer, that show
    // each of them ran.
    Set(ksgnustep::kUnmountStatusSetting, "-47");
    Set(ksgnustep::kEjectStatusSetting, "-47");
    Set(ksgnustep::kUnmountDissenterSetting, "321");
    EXPECT_EQ(UnMountVolume(MakeWStringPtr(utf8_to_wstring(Share()))), -47);
    std::string log = ReadLog();
    EXPECT_NE(log.find("[error] - Unmount system error code: -47\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[error] - Eject Volume system error code: -47\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[error] - Unmount is denied, pid of the process which denied the unmount: 321\r\n"),
              std::string::npos)
        << log;
}

TEST_F(MountedVolumeTest, APositiveUnmountStatusIsAnsweredAsItIs)
{
    // Unlike -47, a positive status does not lead to an eject: the single recorded request shows
    // that the call ended after the unmount.
    Set(ksgnustep::kUnmountStatusSetting, "16");
    EXPECT_EQ(UnMountVolume(MakeWStringPtr(utf8_to_wstring(Share()))), 16);
    EXPECT_EQ(Requests(), "FSUnmountVolumeSync volume=" + (volumes / "Share").string() + " options=1\n");
}

TEST_F(MountedVolumeTest, MountHandsEverythingToTheNetworkMountButTheLogNeverSeesThePassword)
{
    // Success has to be set, because without this setting the mount answers 45, as the next test
    // shows.
    Set(ksgnustep::kMountStatusSetting, "0");
    std::string stderrText = CaptureOutput([&] {
        EXPECT_EQ(MountVolume(MakeWStringPtr(L"smb://server/share"), MakeWStringPtr(L"bob"),
                              MakeWStringPtr(L"s3cr\u00E9t!"), MakeWStringPtr(Wide(volumes / "Share"))),
                  0);
    });
    // The record holds only the password's length. It counts characters, not bytes: the accented
    // letter is two bytes in UTF-8 but counts once, which gives 7.
    EXPECT_EQ(Requests(), "NetFSMountURLSync url=smb://server/share mountpath=" + (volumes / "Share").string() +
                              " user=bob password=7 characters open_options=(none)"
                              " mount_options=MountAtMountDir:MountAtMountDir\n");
    // Only the plain ASCII start of the password is searched for, so the check works whatever
    // encoding the accented letter would be written in.
    EXPECT_EQ(ReadLog().find("s3cr"), std::string::npos);
    EXPECT_EQ(stderrText.find("s3cr"), std::string::npos);
}

TEST_F(MountedVolumeTest, MountAnswersTheNetworkMountStatusUnmapped)
{
    // No mount status is set here, so this is the answer given by default; the second call gets
    // the one set in between.
    EXPECT_EQ(MountVolume(MakeWStringPtr(L"smb://server/share"), MakeWStringPtr(L""), MakeWStringPtr(L""),
                          MakeWStringPtr(L"")),
              45);
    Set(ksgnustep::kMountStatusSetting, "-6600");
    EXPECT_EQ(MountVolume(MakeWStringPtr(L"afp://server/x"), MakeWStringPtr(L""), MakeWStringPtr(L""),
                          MakeWStringPtr(L"")),
              -6600);
    // Requests are added to the file in the order of the calls. An empty mount path is recorded as
    // (none), while an empty user stays empty and the password counts 0 characters.
    EXPECT_EQ(Requests(), "NetFSMountURLSync url=smb://server/share mountpath=(none) user= password=0 characters"
                          " open_options=(none) mount_options=MountAtMountDir:MountAtMountDir\n"
                          "NetFSMountURLSync url=afp://server/x mountpath=(none) user= password=0 characters"
                          " open_options=(none) mount_options=MountAtMountDir:MountAtMountDir\n");
}
