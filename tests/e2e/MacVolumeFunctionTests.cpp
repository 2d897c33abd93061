// System folders, volumes, mounting and unmounting in the macOS build, with the GNUstep stand-ins
// of the volume list and of the mount call answering as the test chooses.
#include <pwd.h>
#include <unistd.h>

#include <fstream>

#include "VolumeFunctionTest.h"

namespace fs = std::filesystem;

namespace {

class MacVolumeFunctionTest : public VolumeFunctionTest {
protected:
    void BeforeStart() override
    {
        // Links in the path are resolved here because the expected references are built from root
        // and compared as plain text.
        root = fs::canonical(home);
        SetEnvironment("KESTRUNE_STANDIN_RECORD", (root / "requests").string());
    }
    void TearDown() override
    {
        // The environment belongs to the process and not to the fixture, so a status of 53 left
        // behind would still be there for the next test's mounts.
        for (const char* setting : {"KESTRUNE_STANDIN_RECORD", "KESTRUNE_NETFS_STATUS", "KESTRUNE_MOUNT_TABLE",
                                    "KESTRUNE_VOLUMES_FOLDER"})
            SetEnvironment(setting, "");
        VolumeFunctionTest::TearDown();
    }
    // Two volumes mounted in the test's own volumes folder.
    void MountTwoVolumes()
    {
        fs::create_directories(root / "Volumes/Share");
        fs::create_directories(root / "Volumes/My Disk");
        // Fields of the table are parted by spaces, so the space in "My Disk" is written as the
        // octal escape \040 (32 in decimal). A plain space would end the mount point at "My" and
        // shift the fields after it.
        std::ofstream(root / "mounts") << "/dev/vda / ext4 rw 0 0\n"
                                       << "//server/share " << (root / "Volumes/Share").string() << " cifs rw 0 0\n"
                                       << "/dev/sdc1 " << (root / "Volumes").string() << "/My\\040Disk msdos rw 0 0\n";
        SetEnvironment("KESTRUNE_MOUNT_TABLE", (root / "mounts").string());
        SetEnvironment("KESTRUNE_VOLUMES_FOLDER", (root / "Volumes").string());
    }

    fs::path root;
};

}  // namespace

TEST_F(MacVolumeFunctionTest, EverySystemFolderKeywordOfTheBuild)
{
    const char* const keywords[] = {
        "desktop", "applications", "system", "temp", "root", "documents", "fonts", "userRoot", "preferences",
        "movies", "music", "pictures", "trash", "devApplications", "systemApplications", "userApplications",
        "userApplicationsUtilities", "systemApplicationsUtilities", "userLibrary", "systemLibrary", "developer",
        "coreServices", "autosaved", "userCaches", "systemCaches", "userApplicationSupport",
        "systemApplicationSupport", "downloads", "inputMethods", "ppd", "public", "scriptsDirectory"};
    for (const char* keyword : keywords) {
        kshost::CallResult r = Call("Kestr_GetSystemFolder", {keyword});
        std::string last = LastResult().text;
        // A folder may be absent on the machine that runs the test. No result is accepted then,
        // but only together with the -053 text; a result must come with 000.
        if (r.nativeType == 0) {
            EXPECT_EQ(last, "-053 (Item not found)") << keyword;
            continue;
        }
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // prefix test.
        EXPECT_EQ(r.text.rfind("filemac:/Macintosh HD/", 0), 0u) << keyword << ": " << r.text;
        EXPECT_EQ(last, "000 (OK)") << keyword;
    }
    // The user's home folder as the system knows it, not as HOME says.
    const fs::path userHome = fs::canonical(::getpwuid(::getuid())->pw_dir);
    // The flag given with this folder and with the fonts folder is read from the disk, since
    // either may be absent here.
    const fs::path preferences = userHome / "Library/Preferences";
    const struct {
        const char* keyword;
        std::string reference;
    } fixed[] = {
        {"root", "filemac:/Macintosh HD/"},
        {"userRoot", HostReference(userHome, true)},
        {"preferences", HostReference(preferences, fs::is_directory(preferences))},
        {"fonts", HostReference("/System/Library/Fonts", fs::is_directory("/System/Library/Fonts"))},
    };
    for (const auto& f : fixed)
        EXPECT_EQ(Call("Kestr_GetSystemFolder", {f.keyword}).text, f.reference) << f.keyword;
}

TEST_F(MacVolumeFunctionTest, EveryMountedVolume)
{
    MountTwoVolumes();
    kshost::CallResult r = Call("Kestr_GetVolumes");
    // The order is that of the mount table, a carriage return stands between the entries with none
    // after the last, and \040 has become a space again.
    EXPECT_EQ(r.text, "filemac:/Macintosh HD/\r" + HostReference(root / "Volumes/Share/") + "\r" +
                          HostReference(root / "Volumes/My Disk/"));
}

TEST_F(MacVolumeFunctionTest, MountAnswersTheStatusOfTheMountCall)
{
    const struct {
        const char* status;
        std::string text;
    } cases[] = {
        {"53", "-099 (Error unknown, system code: 53)"},
        {"-5000", "-099 (Error unknown, system code: -5000)"},
        {"0", "000 (OK)"},
    };
    for (const auto& c : cases) {
        // Set anew before the calls of each case, so both the direct call and the script step
        // below meet the same status.
        SetEnvironment("KESTRUNE_NETFS_STATUS", c.status);
        kshost::CallResult r =
            Call("Kestr_Mount", {"smb://server/share", "someone", kMountPassword, "/Volumes/share"});
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(LastResult().text, c.text);
        // The same mount without a mount point, asked for its number this time: status 53 gives
        // -99, not 53, because the system's code appears in the text alone.
        double code = LastCodeAfterScriptStep("Kestr_Mount", {"smb://server/share", "someone", kMountPassword});
        EXPECT_EQ(code, c.text == "000 (OK)" ? 0 : -99) << c.status;
    }
    // The mount call was asked with the user's name; the password went nowhere else.
    std::string requests = ReadFile(root / "requests");
    // Finding the user's name shows that the record was really written; without it the search for
    // the password below would pass on an empty file.
    EXPECT_NE(requests.find("someone"), std::string::npos) << requests;
    EXPECT_EQ(requests.find(kMountPassword), std::string::npos) << requests;
    EXPECT_EQ(Log().find(kMountPassword), std::string::npos);
}

TEST_F(MacVolumeFunctionTest, UnmountAMountedVolume)
{
    MountTwoVolumes();
    kshost::CallResult r = Call("Kestr_Unmount", {(root / "Volumes/Share/").string()});
    EXPECT_EQ(r.text, "000 (OK)");
    EXPECT_EQ(LastResult().text, "000 (OK)");
    // Without its trailing "/" the mount point is not found.
    r = Call("Kestr_Unmount", {(root / "Volumes/Share").string()});
    // The -53 is the system code quoted inside -099, which differs from an answer of -053 (Item
    // not found).
    EXPECT_EQ(r.text, "-099 (Error unknown, system code: -53)");
}
