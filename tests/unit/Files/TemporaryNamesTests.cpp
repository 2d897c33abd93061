// The naming rule of unfinished files: fresh names follow it, names beside an item are free,
// and only names that follow it are recognised.
#include <set>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "KSTemporaryNames.h"

namespace fs = boost::filesystem;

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
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("ks-tempnames-%%%%%%%%");
    fs::create_directories(folder);
    const fs::path item = folder / "target.bin";
    for (int i = 0; i < 20; ++i) {
        const fs::path beside = KSTemporaryPathBeside(item);
        EXPECT_EQ(beside.parent_path(), folder);
        EXPECT_TRUE(KSIsTemporaryName(beside.filename().wstring()));
        EXPECT_FALSE(fs::exists(fs::symlink_status(beside)));
        fs::ofstream(beside) << "taken";
    }
    fs::remove_all(folder);
}
