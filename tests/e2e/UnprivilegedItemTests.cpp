// Item and text-file functions meeting permissions they may not pass (POSIX builds).
#include <fstream>

#include "UnprivilegedPluginTest.h"

namespace fs = std::filesystem;

using UnprivilegedItemTest = UnprivilegedPluginTest;

TEST_F(UnprivilegedItemTest, ATextFileThatCannotBeOpenedIsAFailure)
{
    // The temporary stream is destroyed at the end of the statement, so the text is written and
    // the file closed before its permissions go.
    std::ofstream(home / "locked.txt") << "secret";
    fs::permissions(home / "locked.txt", fs::perms::none);
    EXPECT_EQ(Unprivileged("Kestr_GetTextFile", {(home / "locked.txt").string()}),
              "(none)|-052 (Failed to open file)");
}

TEST_F(UnprivilegedItemTest, CreatingAFolderWithoutTheRightIsAccessDenied)
{
    fs::create_directory(home / "locked");
    // The folder can still be searched, so looking up "new" works and it is the creation that is
    // refused.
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
    // A read-only folder does not stop writes to a file already in it, so the file needs its own
    // read-only mode.
    fs::permissions(home / "locked/kept.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Unprivileged("Kestr_WriteTextFile", {"x", (home / "locked/kept.txt").string()}),
              "-052 (Failed to open file)|-052 (Failed to open file)");
    // Here nothing exists yet: the missing folder "new" would have to be created inside the closed
    // one. The answer is the same as for the file that refuses writing.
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
    // Removing a.txt needs write permission on its folder, while reading it does not. The move can
    // therefore copy the file but not take the source away.
    fs::permissions(home / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string source = (home / "locked/a.txt").string();
    const std::string destination = (home / "out/a.txt").string();
    // The source is named twice, after the error and in the list following the counts; the
    // destination comes after two empty lines, because the copy did arrive.
    const std::string report = "-058 (Access denied)\r" + HostReference(home / "locked/a.txt") +
                               "\r6 1 (Processed items) \r8 0 (Skipped items) \r9 1 (Replaced items) \r" +
                               HostReference(home / "locked/a.txt") + "\r\r\r" + HostReference(home / "out/a.txt") + "\r";
    EXPECT_EQ(Unprivileged("Kestr_Move", {source, destination}), report + "|" + report);
    // The item now exists in both places: a failed removal does not undo the copy.
    EXPECT_EQ(ReadFile(home / "out/a.txt"), "a");
    EXPECT_EQ(ReadFile(home / "locked/a.txt"), "a");
    EXPECT_NE(Log().find("[error] - -58 - failed to remove source"), std::string::npos);
}

// A folder that cannot be emptied deep in a chain (beyond the folders an erasure keeps open):
// everything else is erased, the call answers the failure, and it ends.
TEST_F(UnprivilegedItemTest, ADeepFolderThatCannotBeEmptiedFailsTheErasureOfItsChainAlone)
{
    // Gives the folder that many levels below top: chain(2) is top/d/d.
    auto chain = [this](int depth) {
        fs::path folder = home / "top";
        for (int level = 0; level < depth; ++level)
            folder /= "d";
        return folder;
    };
    fs::create_directories(chain(200));
    // Depths 10 and 100 lie above the locked folder at 150 and depth 180 lies below it, so the
    // checks cover what is erased on both sides of the obstacle.
    for (int depth : {10, 100, 180}) {
        std::ofstream(chain(depth) / "file.txt") << "f";
        fs::create_directory(chain(depth) / "folder");
        std::ofstream(chain(depth) / "folder/inner.txt") << "i";
    }
    fs::create_directory(chain(150) / "locked");
    std::ofstream(chain(150) / "locked/kept.txt") << "kept";
    GiveToUnprivilegedUser(home);
    // The owner may list and enter the folder but not remove kept.txt from it. This follows the
    // handover, so the unprivileged user is that owner.
    fs::permissions(chain(150) / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string answer = Unprivileged("Kestr_Delete", {(home / "top").string(), "eraseSilently"});
    // Only the first line of the answer is compared; the report after it is left open.
    EXPECT_EQ(answer.substr(0, answer.find('\r')), "-058 (Access denied)");
    EXPECT_EQ(ReadFile(chain(150) / "locked/kept.txt"), "kept");
    for (int depth : {10, 100, 180})
        EXPECT_FALSE(fs::exists(chain(depth) / "file.txt") || fs::exists(chain(depth) / "folder")) << depth;
    // The branch going down from level 150 is gone although its sibling "locked" stays. Level 150
    // itself and the folders above it must remain, since they lead to kept.txt.
    EXPECT_FALSE(fs::exists(chain(151)));
    // Write permission is given back so that the tree can be cleared away even without root.
    fs::permissions(chain(150) / "locked", fs::perms::owner_all);
}
