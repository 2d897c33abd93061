// The tables and formats of the GNUstep stand-ins.
#include <sys/vfs.h>

#include <cerrno>
#include <sstream>

#include <stb/stb_image.h>

#include "KSCocoaErrors.h"
#include "KSFileKinds.h"
#include "KSJPEGEncoder.h"
#include "KSMountTable.h"
#include "KSSearchPaths.h"
#include "KSStatfs.h"
#include "MacTestSupport.h"

using namespace ksgnustep;

// Checks the ksgnustep helpers one by one as plain functions: error codes, file system names, kind
// texts, mount table parsing, search paths and JPEG encoding. The inputs are made up in memory, so
// nothing has to be mounted and no folder is prepared. The tests share no state and can run in any
// order.
TEST(CocoaErrors, ErrnoValuesBecomeTheCodesFoundationGives)
{
    const struct {
        int error;
        FileAccess access;
        int cocoa;
    } cases[] = {
        {ENOENT, FileAccess::kRead, 4},    {ENOENT, FileAccess::kWrite, 4},   {ENOTDIR, FileAccess::kWrite, 4},
        {EACCES, FileAccess::kWrite, 513}, {EPERM, FileAccess::kWrite, 513},  {EACCES, FileAccess::kRead, 257},
        {EEXIST, FileAccess::kWrite, 516}, {ENOSPC, FileAccess::kWrite, 640}, {EROFS, FileAccess::kWrite, 642},
        {ENAMETOOLONG, FileAccess::kWrite, 514}, {EIO, FileAccess::kWrite, 512}, {0, FileAccess::kWrite, 512},
        {0, FileAccess::kRead, 256},
    };
    // The access matters as well as the errno: EACCES is 513 for a write but 257 for a read, while
    // ENOENT is 4 for both. An errno of 0 gets the general code, 512 for a write and 256 for a
    // read.
    for (const auto& c : cases)
        EXPECT_EQ(CocoaErrorFromErrno(c.error, c.access), c.cocoa) << c.error;
}

TEST(FileSystemTypes, NamedAsAMacNamesThem)
{
    const struct {
        unsigned long magic;
        const char* name;
    } cases[] = {{0xFF534D42, "smbfs"}, {0x6969, "nfs"}, {0x4d44, "msdos"}, {0x482b, "hfs"},
                 {0xEF53, "ext4"},     {0x01021994, "tmpfs"}, {0x12345678, "unknown"}};
    for (const auto& c : cases) {
        struct statfs info = {};
        // The type of f_type differs between platforms. Where it is a signed 32-bit number,
        // 0xFF534D42 becomes negative, and the lookup has to recognise it in that form too.
        info.f_type = static_cast<decltype(info.f_type)>(c.magic);
        EXPECT_EQ(FileSystemTypeName(info), c.name) << std::hex << c.magic;
    }
}

// The extension counts only within the item's class: "Mail.app" as a folder is an application, but
// a link named "a.txt" stays an alias. Case is ignored, as "photo.JPEG" shows, and a file without
// a known extension is a plain document.
TEST(FileKinds, ByWhatTheItemIsAndItsExtension)
{
    EXPECT_EQ(KindText(ItemClass::kFolder, "Photos"), "Folder");
    EXPECT_EQ(KindText(ItemClass::kFolder, "Mail.app"), "Application");
    EXPECT_EQ(KindText(ItemClass::kVolume, "Share"), "Volume");
    EXPECT_EQ(KindText(ItemClass::kLink, "a.txt"), "Alias");
    EXPECT_EQ(KindText(ItemClass::kExecutable, "tool"), "Unix Executable File");
    EXPECT_EQ(KindText(ItemClass::kExecutable, "run.sh"), "Shell Script");
    EXPECT_EQ(KindText(ItemClass::kFile, "photo.JPEG"), "JPEG image");
    EXPECT_EQ(KindText(ItemClass::kFile, "README"), "Document");
    EXPECT_EQ(KindText(ItemClass::kFile, ".profile"), "Document");
}

TEST(MountTable, TheBootVolumeAndWhatIsMountedRightInsideTheVolumesFolder)
{
    std::istringstream table("/dev/vda / ext4 rw 0 0\n"
                             "proc /proc proc rw 0 0\n"
                             "//srv/a /Volumes/Share cifs rw 0 0\n"
                             "/dev/sdb1 /Volumes/Share/inner ext4 rw 0 0\n"
                             "/dev/sdc1 /Volumes/My\\040Disk msdos rw 0 0\n"
                             "/dev/sdd1 /Volumesque ext4 rw 0 0\n"
                             "//srv/a /Volumes/Share cifs rw 0 0\n"
                             "broken line\n");
    // Eight rows leave three volumes. "/proc" and "/Volumesque" are not inside "/Volumes/",
    // "inner" lies one level too deep, the second Share row is a repeat and the last row has no
    // usable fields. In a mount table \040 is the octal escape for a space, hence "My Disk".
    std::vector<MountedVolume> volumes = VolumesFromMountTable(table, "/Volumes/");
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[0].root, "/");
    EXPECT_EQ(volumes[0].fileSystem, "ext4");
    EXPECT_EQ(volumes[1].root, "/Volumes/Share");
    EXPECT_EQ(volumes[1].fileSystem, "cifs");
    EXPECT_EQ(volumes[2].root, "/Volumes/My Disk");
}

TEST(SearchPaths, WhatGNUstepDoesNotKnow)
{
    std::vector<SearchPathPlace> places;
    // The second argument is a mask of domains: 1 | 8 asks for two and gives one place for each,
    // in that order.
    ASSERT_TRUE(MissingSearchPath(16, 1 | 8, places));
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].domain, 1u);
    EXPECT_EQ(places[1].domain, 8u);
    EXPECT_EQ(places[0].folder, "Input Methods");
    // places still holds the two entries from the call before, so the result must replace them.
    // True with an empty list differs from the false for 12 at the end.
    ASSERT_TRUE(MissingSearchPath(20, 1, places));
    EXPECT_TRUE(places.empty());  // no printer descriptions of the user
    ASSERT_TRUE(MissingSearchPath(102, 1, places));
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].base, SearchPathBase::kTrash);
    EXPECT_FALSE(MissingSearchPath(12, 1, places));
}

TEST(JPEGEncoder, SmallImagesOfEveryLayout)
{
    for (int samples : {1, 2, 3, 4}) {
        // Rows are packed without padding: four samples make 64 bytes a row and 1024 in all. Two
        // and four samples are the layouts with alpha.
        std::vector<unsigned char> pixels(16 * 16 * samples, 200);
        PixelRows rows;
        rows.data = pixels.data();
        rows.width = 16;
        rows.height = 16;
        rows.bytesPerRow = 16 * samples;
        rows.samplesPerPixel = samples;
        rows.hasAlpha = samples == 2 || samples == 4;
        std::vector<unsigned char> jpeg;
        ASSERT_TRUE(EncodeJPEG(rows, 100, jpeg)) << samples;
        int width = 0, height = 0, components = 0;
        ASSERT_TRUE(stbi_info_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &width, &height, &components));
        EXPECT_EQ(width, 16);
        EXPECT_EQ(height, 16);
    }
    PixelRows none;
    std::vector<unsigned char> jpeg;
    // A default PixelRows describes no picture, and the encoder has to refuse it with false.
    EXPECT_FALSE(EncodeJPEG(none, 90, jpeg));
}
