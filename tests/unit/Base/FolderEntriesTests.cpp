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
