// Overwriting a text file that is not the writer's own, or that lies in a folder the writer may not
// change (POSIX builds): the file keeps its owner, group and mode, and takes the new text.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "UnprivilegedPluginTest.h"

namespace fs = std::filesystem;

namespace {

class UnprivilegedTextFileTest : public UnprivilegedPluginTest {
protected:
    std::string Path(const std::string& name) const { return (home / name).string(); }
    void MakeFile(const std::string& name, fs::perms permissions) const
    {
        std::ofstream(home / name, std::ios::binary) << "the old text";
        fs::permissions(home / name, permissions);
    }
    std::string Bytes(const std::string& name) const { return ReadFile(home / name); }
    static struct stat Status(const fs::path& path)
    {
        struct stat status = {};
        stat(path.c_str(), &status);
        return status;
    }

    static constexpr fs::perms kEveryoneWrites = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                 fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
};

}  // namespace

TEST_F(UnprivilegedTextFileTest, AnotherUsersFileKeepsItsOwnerGroupAndMode)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser makes files of other users";
    const struct passwd* nobody = getpwnam("nobody");
    const struct group* other = getgrnam("nogroup");
    ASSERT_TRUE(nobody);
    // the superuser's file, written by the unprivileged user; the unprivileged user's file, and a
    // file of the superuser in another group, written by the superuser
    MakeFile("root.txt", kEveryoneWrites);
    MakeFile("nobody.txt", kEveryoneWrites);
    ASSERT_EQ(chown(Path("nobody.txt").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    MakeFile("group.txt", kEveryoneWrites);
    if (other)
        ASSERT_EQ(chown(Path("group.txt").c_str(), 0, other->gr_gid), 0);
    const struct stat root = Status(home / "root.txt"), own = Status(home / "nobody.txt"),
                      grouped = Status(home / "group.txt");

    EXPECT_EQ(Unprivileged("Kestr_WriteTextFile", {"new", Path("root.txt"), "overwrite"}), "000 (OK)|000 (OK)");
    EXPECT_EQ(Call("Kestr_WriteTextFile", {"new", Path("nobody.txt"), "overwrite"}).text, "000 (OK)");
    EXPECT_EQ(Call("Kestr_WriteTextFile", {"new", Path("group.txt"), "overwrite"}).text, "000 (OK)");

    const struct {
        std::string name;
        struct stat before;
    } files[] = {{"root.txt", root}, {"nobody.txt", own}, {"group.txt", grouped}};
    for (const auto& f : files) {
        struct stat after = Status(home / f.name);
        EXPECT_EQ(Bytes(f.name), "new") << f.name;
        EXPECT_EQ(after.st_uid, f.before.st_uid) << f.name;
        EXPECT_EQ(after.st_gid, f.before.st_gid) << f.name;
        EXPECT_EQ(after.st_mode, f.before.st_mode) << f.name;
    }
}

TEST_F(UnprivilegedTextFileTest, AWritableFileInAFolderThatIsNotIsOverwritten)
{
    fs::create_directory(home / "closed");
    MakeFile("closed/a.txt", kEveryoneWrites);
    GiveToUnprivilegedUser(home / "closed");
    fs::permissions(home / "closed", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(Unprivileged("Kestr_WriteTextFile", {"new", Path("closed/a.txt"), "overwrite"}), "000 (OK)|000 (OK)");
    EXPECT_EQ(Bytes("closed/a.txt"), "new");
    EXPECT_EQ(Unprivileged("Kestr_WriteTextFile", {"er", Path("closed/a.txt"), "append"}), "000 (OK)|000 (OK)");
    EXPECT_EQ(Bytes("closed/a.txt"), "newer");
    fs::permissions(home / "closed", fs::perms::owner_all);
}
