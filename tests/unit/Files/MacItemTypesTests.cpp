// The host's item types of items in the macOS build.
#include <filesystem>

#include <boost/filesystem/operations.hpp>

#include "UnitTestSupport.h"
#include "KSUnprivileged.h"
#include "KSMediaTypes.h"

namespace fs = std::filesystem;

using ItemTypes = PluginUnitTest;

// Asks for the host's type of paths that lie on disk and of paths that are only text. What is on
// disk wins over the name, so a folder called pictures.jpg stays a folder; a missing item is
// judged by its extension or ending slash. The path goes in by reference and may come back
// changed, a folder gaining its slash.
TEST_F(ItemTypes, FoldersVolumesAndFiles)
{
    fs::create_directories(dir / "pictures.jpg");
    for (const char* name : {"clip.mov", "photo.jpg", "photo.JPG", "a.txt", "movie.MOV"})
        MakeFile(dir / name);
    // Each row is the path given, the type and the path expected back. Where a volume ignores
    // case, photo.jpg and photo.JPG are one file, yet the types differ because the extension is
    // compared as written.
    ExpectItemTypes({
        {L"/", kFMTypeVolume, L"/"},
        {dir.wstring(), kFMTypeFolder, dir.wstring() + L"/"},
        {(dir / "pictures.jpg").wstring(), kFMTypeFolder, (dir / "pictures.jpg/").wstring()},
        {(dir / "clip.mov").wstring(), kFMTypeMovie, (dir / "clip.mov").wstring()},
        {(dir / "photo.jpg").wstring(), kFMTypeImage, (dir / "photo.jpg").wstring()},
        {(dir / "photo.JPG").wstring(), kFMTypeFile, (dir / "photo.JPG").wstring()},
        {(dir / "movie.MOV").wstring(), kFMTypeFile, (dir / "movie.MOV").wstring()},
        {(dir / "a.txt").wstring(), kFMTypeFile, (dir / "a.txt").wstring()},
        // items that do not exist: by their text
        {(dir / "missing.mpg").wstring(), kFMTypeMovie, (dir / "missing.mpg").wstring()},
        {(dir / "missing/").wstring(), kFMTypeFolder, (dir / "missing/").wstring()},
        // another volume keeps its name in its reference (filemac:/Data/): the root of a volume
        {L"/Volumes/Data/", kFMTypeVolume, L"/Volumes/Data/"},
        {L"/Volumes/Data/Plans/", kFMTypeFolder, L"/Volumes/Data/Plans/"},
    });
}

TEST_F(ItemTypes, AFolderWithoutAHostPathText)
{
    std::wstring path = L"imagewin:/C:/x/";
    // 99 is a mark: finding it afterwards shows that a failed call leaves the type alone.
    unsigned long type = 99;
    EXPECT_EQ(GetFMType(path, type), -71);
    EXPECT_EQ(type, 99u);
}

TEST_F(ItemTypes, AnUnreadableItemThrows)
{
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::none);
    // Permission bits do not hold back root, so the lookup has to run without those rights to be
    // refused.
    UnprivilegedRun run = RunUnprivileged([&] {
        std::wstring path = (dir / "locked" / "inside").wstring();
        unsigned long type = 0;
        try {
            GetFMType(path, type);
        } catch (const boost::filesystem::filesystem_error&) {
            return std::string("thrown");
        }
        return std::string("answered");
    });
    // Comes before the ASSERT, which would leave the test at once with a folder that cannot be
    // cleaned up.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    ASSERT_TRUE(run.ran) << run.failure;
    EXPECT_EQ(run.output, "thrown");
}
