// A folder's entries as one read gives them: names, the types the read tells, failures.
#include <algorithm>
#include <map>
#include <system_error>

#include <gtest/gtest.h>

#include "Platform.h"
#include "UnitTestSupport.h"

namespace fs = boost::filesystem;

namespace {

class FolderEntriesTest : public PluginUnitTest {};

// Each entry's name and the type of its symlink status, where the read gave one.
std::map<std::string, fs::file_type> Types(const std::vector<fs::directory_entry>& entries)
{
    std::map<std::string, fs::file_type> types;
    for (const fs::directory_entry& entry : entries)
        types[entry.path().filename().string()] = entry.symlink_status().type();
    return types;
}

}  // namespace

TEST_F(FolderEntriesTest, EveryEntryOnceWithItsTypeAndPath)
{
    MakeFile(dir / "f.txt");
    MakeFile(dir / "sub" / "inner.txt");
    std::error_code linkError;
    std::filesystem::create_symlink(dir / "missing", dir / "dangling", linkError);

    std::vector<fs::directory_entry> entries;
    boost::system::error_code error;
    ReadFolderEntries(BoostPath(dir), entries, error);
    EXPECT_FALSE(error);
    std::map<std::string, fs::file_type> types = Types(entries);
    EXPECT_EQ(entries.size(), linkError ? 2u : 3u);
    EXPECT_EQ(types["f.txt"], fs::regular_file);
    EXPECT_EQ(types["sub"], fs::directory_file);
    if (!linkError) {
        EXPECT_EQ(types["dangling"], fs::symlink_file);
    }
    for (const fs::directory_entry& entry : entries)
        EXPECT_EQ(entry.path().parent_path(), BoostPath(dir));
}

TEST_F(FolderEntriesTest, AppendsToWhatIsThere)
{
    MakeFile(dir / "a.txt");
    std::vector<fs::directory_entry> entries(1, fs::directory_entry(BoostPath(dir / "before")));
    boost::system::error_code error;
    ReadFolderEntries(BoostPath(dir), entries, error);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path().filename().string(), "before");
    EXPECT_EQ(entries[1].path().filename().string(), "a.txt");
}

TEST_F(FolderEntriesTest, AFolderThatCannotBeOpenedIsAnErrorWithoutEntries)
{
    MakeFile(dir / "file.txt");
    for (const char* name : {"missing", "file.txt"}) {
        std::vector<fs::directory_entry> entries;
        boost::system::error_code error;
        ReadFolderEntries(BoostPath(dir / name), entries, error);
        EXPECT_TRUE(error) << name;
        EXPECT_TRUE(entries.empty()) << name;
    }
}

TEST_F(FolderEntriesTest, AnyPathTheSystemTakesIsReadAndALongerOneIsTooLong)
{
    // beyond the 260 characters of the Windows calls' short form
    const std::filesystem::path top = dir / std::string(50, 'f');
    std::filesystem::path deep = top;
    while (deep.native().size() < 300)
        deep /= std::string(50, 'f');
    MakeFile(deep / "inside.txt");
    std::vector<fs::directory_entry> entries;
    boost::system::error_code error;
    ReadFolderEntries(BoostPath(deep), entries, error);
    // the platform's erasing takes any length (the C++ library's may not)
    EXPECT_EQ(FileDelete(MakeWStringPtr(top.wstring()), false), 0);
    EXPECT_FALSE(error) << error.message();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path().filename().string(), "inside.txt");

    // longer than any path the system takes
    std::filesystem::path tooLong = dir;
    while (tooLong.native().size() < 40000)
        tooLong /= std::string(200, 'f');
    entries.clear();
    ReadFolderEntries(BoostPath(tooLong), entries, error);
    EXPECT_EQ(error, boost::system::errc::filename_too_long) << error.message();
    EXPECT_TRUE(entries.empty());
}
