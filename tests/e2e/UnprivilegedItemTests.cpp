// Item and text-file functions meeting permissions they may not pass (POSIX builds).
#include <fstream>

#include "UnprivilegedPluginTest.h"

namespace fs = std::filesystem;

using UnprivilegedItemTest = UnprivilegedPluginTest;

TEST_F(UnprivilegedItemTest, ATextFileThatCannotBeOpenedIsAFailure)
{
    std::ofstream(home / "locked.txt") << "secret";
    fs::permissions(home / "locked.txt", fs::perms::none);
    EXPECT_EQ(Unprivileged("Kestr_GetTextFile", {(home / "locked.txt").string()}),
              "(none)|-052 (Failed to open file)");
}

TEST_F(UnprivilegedItemTest, CreatingAFolderWithoutTheRightIsAccessDenied)
{
    fs::create_directory(home / "locked");
    fs::permissions(home / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(Unprivileged("Kestr_CreateFolder", {(home / "locked/new").string()}),
              "-058 (Access denied)|-058 (Access denied)");
    EXPECT_FALSE(fs::exists(home / "locked/new"));
}

TEST_F(UnprivilegedItemTest, WritingWhereTheUserMayNotFailsToOpen)
{
    fs::create_directory(home / "locked");
    std::ofstream(home / "locked/kept.txt") << "before";
    fs::permissions(home / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(home / "locked/kept.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Unprivileged("Kestr_WriteTextFile", {"x", (home / "locked/kept.txt").string()}),
              "-052 (Failed to open file)|-052 (Failed to open file)");
    EXPECT_EQ(Unprivileged("Kestr_WriteTextFile", {"x", (home / "locked/new/deeper.txt").string()}),
              "-052 (Failed to open file)|-052 (Failed to open file)");
    EXPECT_EQ(ReadFile(home / "locked/kept.txt"), "before");
}

TEST_F(UnprivilegedItemTest, AMovedItemWhoseSourceCannotBeRemovedIsListedAsFailed)
{
    fs::create_directory(home / "locked");
    std::ofstream(home / "locked/a.txt") << "a";
    fs::create_directory(home / "out");
    GiveToUnprivilegedUser(home);
    fs::permissions(home / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string source = (home / "locked/a.txt").string();
    const std::string destination = (home / "out/a.txt").string();
    const std::string report = "-058 (Access denied)\r" + HostReference(home / "locked/a.txt") +
                               "\r6 1 (Processed items) \r8 0 (Skipped items) \r9 1 (Replaced items) \r" +
                               HostReference(home / "locked/a.txt") + "\r\r\r" + HostReference(home / "out/a.txt") + "\r";
    EXPECT_EQ(Unprivileged("Kestr_Move", {source, destination}), report + "|" + report);
    EXPECT_EQ(ReadFile(home / "out/a.txt"), "a");
    EXPECT_EQ(ReadFile(home / "locked/a.txt"), "a");
    EXPECT_NE(Log().find("[error] - -58 - failed to remove source"), std::string::npos);
}
