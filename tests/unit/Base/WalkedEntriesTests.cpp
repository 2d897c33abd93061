// What a folder walk asks of the entries it meets (hidden flag, kind, size, modification time)
// answers as the same questions asked of each item by its path.
#include <ctime>
#include <system_error>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "Platform.h"
#include "UnitTestSupport.h"

namespace fs = boost::filesystem;

namespace {

// Fills a folder with files, links and other items, reads the entries with ReadFolderEntries and
// puts the same questions to each entry twice: through the GetWalkedEntry functions, and by its
// path through the GetFileAttribute functions or Boost. The two answers have to agree, errors
// included. Each entry is asked once with the facts of ReadWalkFacts and once with a null walk.
class WalkedEntriesTest : public PluginUnitTest {};

// The entries of the folders, taken in turn from each, so that a walk's questions move between them.
std::vector<fs::directory_entry> Interleaved(const std::vector<std::filesystem::path>& folders)
{
    std::vector<std::vector<fs::directory_entry>> read(folders.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        boost::system::error_code error;
        ReadFolderEntries(nullptr, BoostPath(folders[i]), read[i], error);
        EXPECT_FALSE(error) << error.message();
    }
    std::vector<fs::directory_entry> entries;
    // left starts at 1 only to enter the first pass; after that it counts the folders that have
    // entries beyond at. With folders of three and one entries the order is a0, b0, a1, a2: left
    // is 1 after the first and second pass and 0 after the third, which ends the loop.
    for (size_t at = 0, left = 1; left; ++at) {
        left = 0;
        for (const auto& folder : read) {
            if (at < folder.size())
                entries.push_back(folder[at]);
            // Written as at + 1 < size because size - 1 would wrap around for an empty folder,
            // whose size is an unsigned 0.
            left += at + 1 < folder.size();
        }
    }
    return entries;
}

// What GetWalkedEntryAttributes reads of an entry, where it reads it, is what the operations on
// its path answer; an out value whose read fails stays as it was in both.
void ExpectAttributesAsByPath(void* walk, const fs::directory_entry& entry)
{
    const std::string name = entry.path().filename().string();
    bool hidden = false;
    std::wstring kind = L"before";
    int64_t dates[3] = {-1, -1, -1};
    // A false answer means the entry is left to the operations on its path, so there is nothing to
    // compare.
    if (!GetWalkedEntryAttributes(walk, entry, &hidden, &kind, &dates[0], &dates[1], &dates[2]))
        return;
    const std::wstring path = entry.path().wstring();
    bool pathHidden = false;
    std::wstring pathKind = L"before";
    GetFileAttributeHidden(MakeWStringPtr(path), pathHidden);
    GetFileAttributeKind(MakeWStringPtr(path), pathKind);
    EXPECT_EQ(hidden, pathHidden) << name;
    EXPECT_EQ(kind, pathKind) << name;
    const char* const selectors[] = {"created", "modified", "accessed"};
    for (int which = 0; which < 3; ++which) {
        // Starts at the same -1 as dates, so a time that neither side can read still compares
        // equal.
        int64_t pathDate = -1;
        GetFileAttributeDataTime(MakeWStringPtr(path), MakeStringPtr(selectors[which]), pathDate);
        EXPECT_EQ(dates[which], pathDate) << name << " " << selectors[which];
    }
}

}  // namespace

TEST_F(WalkedEntriesTest, AnEntryBeyondThePathLimitIsLeftToItsPath)
{
    const std::shared_ptr<void> facts = ReadWalkFacts();
    // The entry is built from a path alone; no file with this name of 40000 characters is made.
    const fs::directory_entry entry(BoostPath(dir / std::string(40000, 'n')));
    bool hidden = false;
    EXPECT_FALSE(GetWalkedEntryAttributes(facts.get(), entry, &hidden, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(WalkedEntriesTest, EveryEntryAnswersAsItsPathDoes)
{
    MakeFile(dir / "report.txt", "12345");
    MakeFile(dir / "noext", "1");
    MakeFile(dir / "tool", "22");
    MakeFile(dir / "run.sh", "333");
    MakeFile(dir / ".dotted", "4");
    MakeFile(dir / "flagged.txt", "55");
    MakeFile(dir / "folder" / "inside.txt", "666");
    MakeFile(dir / "folder" / "inner tool", "7");
    MakeFile(dir / "Bundle.app" / "contents");
    // Executable files come with and without an extension and in both folders, next to plain files
    // of the same forms, since the kind may depend on either.
    for (const char* executable : {"tool", "run.sh", "folder/inner tool"})
        std::filesystem::permissions(dir / executable, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    // This name has no leading dot, so here only the flag can make the file hidden, unlike
    // .dotted.
    ASSERT_EQ(SetFileAttributeHidden(MakeWStringPtr((dir / "flagged.txt").wstring()), true), 0);
    // The error is not looked at, so a system that refuses links just has fewer entries to
    // compare.
    std::error_code linkError;
    std::filesystem::create_symlink(dir / "report.txt", dir / "link-to-file", linkError);
    std::filesystem::create_directory_symlink(dir / "folder", dir / "link-to-folder", linkError);
    // The target does not exist, so size and time fail here, and the two sides have to report the
    // same error.
    std::filesystem::create_symlink(dir / "missing", dir / "dangling", linkError);
#if !defined(_WIN32)
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
#endif
    const std::vector<fs::directory_entry> entries = Interleaved({dir, dir / "folder"});
    // Eight items in dir and two in folder make 10 without counting the links and the fifo.
    ASSERT_GE(entries.size(), 10u);
    const std::shared_ptr<void> facts = ReadWalkFacts();
    // The null walk has no facts to draw on and must still give the same answers.
    for (void* walk : {facts.get(), static_cast<void*>(nullptr)}) {
        for (const fs::directory_entry& entry : entries) {
            const std::string name = entry.path().filename().string();
            bool walkedHidden = false, hidden = false;
            std::wstring walkedKind, kind;
            EXPECT_EQ(GetWalkedEntryHiddenAndKind(walk, entry, &walkedHidden, &walkedKind),
                      GetFileAttributeHiddenAndKind(MakeWStringPtr(entry.path().wstring()), &hidden, &kind))
                << name;
            EXPECT_EQ(walkedHidden, hidden) << name;
            EXPECT_EQ(walkedKind, kind) << name;

            boost::system::error_code walkedError, error;
            int64_t size = -1;
            // Size and time are asked for separately, with a null pointer for the one not wanted,
            // so each error can be compared with that of the matching library call.
            GetWalkedEntrySizeAndTime(walk, entry, &size, nullptr, walkedError);
            const uintmax_t librarySize = fs::file_size(entry.path(), error);
            EXPECT_EQ(walkedError, error) << name;
            // Without this check the -1 in size would be compared with the error value of
            // file_size.
            if (!error) {
                EXPECT_EQ(size, static_cast<int64_t>(librarySize)) << name;
            }
            int64_t modified = -1;
            GetWalkedEntrySizeAndTime(walk, entry, nullptr, &modified, walkedError);
            const std::time_t libraryTime = fs::last_write_time(entry.path(), error);
            EXPECT_EQ(walkedError, error) << name;
            if (!error) {
                EXPECT_EQ(modified, static_cast<int64_t>(libraryTime)) << name;
            }
            ExpectAttributesAsByPath(walk, entry);
        }
    }
    // Shows that the flag was really set; otherwise both sides could have agreed on false for
    // every entry above.
    bool hidden = false;
    EXPECT_EQ(GetFileAttributeHidden(MakeWStringPtr((dir / "flagged.txt").wstring()), hidden), 0);
    EXPECT_TRUE(hidden);
}
