// A folder's entries as one read gives them, alone or in a walk: names, the types the read tells,
// failures.
#include <algorithm>
#include <map>
#include <system_error>

#include <gtest/gtest.h>

#include "Platform.h"
#include "UnitTestSupport.h"

namespace fs = boost::filesystem;

namespace {

class FolderEntriesTest : public PluginUnitTest {};

// Reads a folder alone, and in a walk that read its parent before it: both reads must answer the same.
struct TwoReads {
    std::vector<fs::directory_entry> alone, walked;
    boost::system::error_code aloneError, walkedError;
};

TwoReads ReadBothWays(const fs::path& folder)
{
    TwoReads reads;
    ReadFolderEntries(nullptr, folder, reads.alone, reads.aloneError);
    const std::shared_ptr<void> walk = ReadWalkFacts();
    std::vector<fs::directory_entry> parent;
    boost::system::error_code ignored;
    ReadFolderEntries(walk.get(), folder.parent_path(), parent, ignored);
    ReadFolderEntries(walk.get(), folder, reads.walked, reads.walkedError);
    EXPECT_EQ(reads.aloneError, reads.walkedError) << folder;
    EXPECT_EQ(reads.alone.size(), reads.walked.size()) << folder;
    for (size_t i = 0; i < std::min(reads.alone.size(), reads.walked.size()); ++i) {
        EXPECT_EQ(reads.alone[i].path(), reads.walked[i].path());
        EXPECT_EQ(reads.alone[i].symlink_status().type(), reads.walked[i].symlink_status().type());
    }
    return reads;
}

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

    const TwoReads reads = ReadBothWays(BoostPath(dir));
    const std::vector<fs::directory_entry>& entries = reads.walked;
    EXPECT_FALSE(reads.walkedError);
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
    ReadFolderEntries(nullptr, BoostPath(dir), entries, error);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path().filename().string(), "before");
    EXPECT_EQ(entries[1].path().filename().string(), "a.txt");
}

TEST_F(FolderEntriesTest, AFolderThatCannotBeOpenedIsAnErrorWithoutEntries)
{
    MakeFile(dir / "file.txt");
    for (const char* name : {"missing", "file.txt"}) {
        const TwoReads reads = ReadBothWays(BoostPath(dir / name));
        EXPECT_TRUE(reads.walkedError) << name;
        EXPECT_TRUE(reads.walked.empty()) << name;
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
    const TwoReads reads = ReadBothWays(BoostPath(deep));
    // the platform's erasing takes any length (the C++ library's may not)
    EXPECT_EQ(FileDelete(MakeWStringPtr(top.wstring()), false), 0);
    EXPECT_FALSE(reads.walkedError) << reads.walkedError.message();
    ASSERT_EQ(reads.walked.size(), 1u);
    EXPECT_EQ(reads.walked[0].path().filename().string(), "inside.txt");

    // longer than any path the system takes
    std::filesystem::path tooLong = dir;
    while (tooLong.native().size() < 40000)
        tooLong /= std::string(200, 'f');
    const TwoReads tooLongReads = ReadBothWays(BoostPath(tooLong));
    EXPECT_EQ(tooLongReads.walkedError, boost::system::errc::filename_too_long) << tooLongReads.walkedError.message();
    EXPECT_TRUE(tooLongReads.walked.empty());
}
