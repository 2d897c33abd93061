// The naming rule of unfinished files and of copies of old text: fresh names follow it, names in
// a folder or beside an item are free, and only names that follow it are recognised.
#include <set>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "KSTemporaryNames.h"

namespace fs = boost::filesystem;

// Holds the makers of names and their recogniser against each other, then asks for paths in a real
// folder while it fills up. A name is the fixed prefix, sixteen lowercase hex digits and an
// ending. Only the ending .partial is recognised as an unfinished file; a .backup name shares the
// rest but must not be.
TEST(TemporaryNames, FreshNamesFollowTheRuleAndDiffer)
{
    std::set<std::wstring> seen;
    for (int i = 0; i < 200; ++i) {
        const std::wstring name = KSTemporaryName();
        EXPECT_TRUE(KSIsTemporaryName(name)) << fs::path(name).string();
        EXPECT_EQ(name.rfind(L".kestrune-", 0), 0u);
        EXPECT_TRUE(seen.insert(name).second);
    }
}

TEST(TemporaryNames, OnlyNamesOfTheRuleAreRecognised)
{
    // Most rows break the rule in one place: capitals, 15 digits, 17 digits, a letter that is no
    // hex digit, no leading dot, text after the ending. The whole name has to match, not a part of
    // it.
    const struct {
        const wchar_t* name;
        bool ours;
    } cases[] = {
        {L".kestrune-0123456789abcdef.partial", true},
        {L".kestrune-0123456789ABCDEF.partial", false},
        {L".kestrune-0123456789abcde.partial", false},
        {L".kestrune-0123456789abcdefg.partial", false},
        {L".kestrune-0123456789abcdeg.partial", false},
        {L"kestrune-0123456789abcdef.partial", false},
        {L".kestrune-0123456789abcdef.partial.x", false},
        {L".kestrune-0123-4567-89ab-cdef", false},
        {L"report.txt", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KSIsTemporaryName(c.name), c.ours) << fs::path(c.name).string();
}

TEST(TemporaryNames, ANameBesideAnItemLiesInItsFolderAndIsFree)
{
    // A random folder name keeps runs that share the temporary folder apart.
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("ks-tempnames-%%%%%%%%");
    fs::create_directories(folder);
    const fs::path item = folder / "target.bin";
    for (int i = 0; i < 20; ++i) {
        const fs::path beside = KSTemporaryPathBeside(item);
        EXPECT_EQ(beside.parent_path(), folder);
        EXPECT_TRUE(KSIsTemporaryName(beside.filename().wstring()));
        // Asks for the status of the link itself, so that a link without a target would also count
        // as taken.
        EXPECT_FALSE(fs::exists(fs::symlink_status(beside)));
        // Creates the file, so the next rounds must find a free name among those already used.
        fs::ofstream(beside) << "taken";
    }
    fs::remove_all(folder);
}

// A copy of a file's old text has a name of the family that is no unfinished file's.
TEST(TemporaryNames, ABackupNameInAFolderIsFreeAndNoUnfinishedFilesName)
{
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("ks-tempnames-%%%%%%%%");
    fs::create_directories(folder);
    for (int i = 0; i < 20; ++i) {
        // Both paths are asked for before either file exists; only the backup is then created.
        const fs::path backup = KSBackupPathIn(folder), partial = KSTemporaryPathIn(folder);
        EXPECT_EQ(backup.parent_path(), folder);
        EXPECT_EQ(partial.parent_path(), folder);
        const std::wstring name = backup.filename().wstring();
        EXPECT_EQ(name.rfind(L".kestrune-", 0), 0u);
        EXPECT_EQ(name.size(), std::wstring(L".kestrune-0123456789abcdef.backup").size());
        // 7 is the length of ".backup".
        EXPECT_EQ(name.substr(name.size() - 7), L".backup");
        // A backup holds a file's old text, so code that picks out unfinished files by this call
        // must pass it over.
        EXPECT_FALSE(KSIsTemporaryName(name));
        EXPECT_TRUE(KSIsTemporaryName(partial.filename().wstring()));
        EXPECT_FALSE(fs::exists(fs::symlink_status(backup)));
        fs::ofstream(backup) << "taken";
    }
    // A failed EXPECT does not end the test, so the folder is still removed here.
    fs::remove_all(folder);
}
