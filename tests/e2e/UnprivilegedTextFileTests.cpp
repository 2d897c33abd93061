// Overwriting a text file that is not the writer's own, or that lies in a folder the writer may not
// change (POSIX builds): the file keeps its owner, group and mode, and takes the new text; what is
// written beside it meanwhile is the writer's alone.
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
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
    // An item of `folder` whose name ends in `suffix`; empty when there is none.
    static fs::path ItemEndingIn(const fs::path& folder, const std::string& suffix)
    {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return it->path();
        }
        return fs::path();
    }
    // closed/a.txt, writable by everyone, in a folder the unprivileged user owns but may not make a
    // file in, and a temporary folder of the user's own; answers the temporary folder named before.
    std::string MakeClosedFolderWithAFile() const
    {
        fs::create_directory(home / "closed");
        fs::create_directory(home / "temp");
        const std::string saved = SetTemporaryFolder(home / "temp");
        MakeFile("closed/a.txt", kEveryoneWrites);
        GiveToUnprivilegedUser(home / "closed");
        GiveToUnprivilegedUser(home / "temp");
        fs::permissions(home / "closed", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        return saved;
    }
    void ReopenClosedFolder(const std::string& savedTemporaryFolder) const
    {
        fs::permissions(home / "closed", fs::perms::owner_all);
        RestoreTemporaryFolder(savedTemporaryFolder);
    }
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
    const std::string saved = MakeClosedFolderWithAFile();
    EXPECT_EQ(Unprivileged("Kestr_WriteTextFile", {"new", Path("closed/a.txt"), "overwrite"}), "000 (OK)|000 (OK)");
    EXPECT_EQ(Bytes("closed/a.txt"), "new");
    EXPECT_EQ(Unprivileged("Kestr_WriteTextFile", {"er", Path("closed/a.txt"), "append"}), "000 (OK)|000 (OK)");
    EXPECT_EQ(Bytes("closed/a.txt"), "newer");
    // the old text's copy was kept in the temporary folder meanwhile
    EXPECT_NE(Log().find("[info] - Old content kept while the file is written in place: "), std::string::npos);
    EXPECT_TRUE(fs::is_empty(home / "temp"));
    ReopenClosedFolder(saved);
}

// In a folder that takes no new file, a write that fails part way gets the old text back from its
// copy in the temporary folder.
TEST_F(UnprivilegedTextFileTest, AFailedWriteInAFolderThatTakesNoNewFileGetsItsTextBack)
{
    const std::string saved = MakeClosedFolderWithAFile();
    UnprivilegedRun run = RunUnprivileged([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16 << 10;
        setrlimit(RLIMIT_FSIZE, &limit);
        return Call("Kestr_WriteTextFile", {std::string(64 << 10, 'n'), Path("closed/a.txt"), "overwrite"}).text;
    });
    ASSERT_TRUE(run.ran) << run.failure;
    EXPECT_EQ(run.output, "-052 (Failed to open file)");
    EXPECT_EQ(Bytes("closed/a.txt"), "the old text");
    EXPECT_TRUE(fs::is_empty(home / "temp"));
    EXPECT_NE(Log().find("[error] - Cannot write in place "), std::string::npos);
    ReopenClosedFolder(saved);
}

// While a secret file of mode 0600 is overwritten, what lies beside it (the new text being written,
// the old text's copy) is this user's alone, and stays so when the writer is killed: another user
// cannot read it. So is a new file until it is whole.
TEST_F(UnprivilegedTextFileTest, WhatLiesBesideASecretWhileItIsWrittenIsThisUsersAlone)
{
    std::string secret;
    for (int line = 0; secret.size() < (8u << 20); ++line)
        secret += "secret " + std::to_string(line) + "|";
    const fs::path folder = home / "w";
    const struct {
        const char* what;
        const char* name;     // the file written
        bool exists, secondName;
        const char* suffix;   // of the item looked at once it appears
    } cases[] = {
        {"the new text of a file with one name", "a.txt", true, false, ".partial"},
        {"the old text while it is copied", "a.txt", true, true, ".partial"},
        {"the old text once copied", "a.txt", true, true, ".backup"},
        {"a new file", "new.txt", false, false, ".partial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path script = home / "write.script";
        std::ofstream(script, std::ios::binary) << "Kestr_WriteTextFile " << ScriptWord(secret) << " "
                                                << ScriptWord((folder / c.name).string()) << " overwrite\n";
        std::string seen;
        // a look that came too late (the item had gone on to its name, or taken its final mode) is
        // made again
        for (int attempt = 0; attempt < 10 && seen.empty(); ++attempt) {
            fs::remove_all(folder);
            fs::create_directories(folder);
            GiveToUnprivilegedUser(folder);
            if (c.exists) {
                std::ofstream(folder / "a.txt", std::ios::binary) << secret;
                fs::permissions(folder / "a.txt", fs::perms::owner_read | fs::perms::owner_write);
                if (c.secondName)
                    fs::create_hard_link(folder / "a.txt", folder / "b.txt");
            }
            StartedProgram host(BuildPath(KESTRUNE_HOST_PROGRAM), {"--script", script.string()});
            ASSERT_TRUE(host.Started());
            fs::path item;
            const auto guard = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMilliseconds);
            while (host.Running() && item.empty() && std::chrono::steady_clock::now() < guard)
                item = ItemEndingIn(folder, c.suffix);
            host.Kill();
            // seen too late: gone (a copy takes its name once whole), or a new file already whole
            struct stat status = {};
            if (item.empty() || stat(item.c_str(), &status) != 0 ||
                (!c.exists && static_cast<size_t>(status.st_size) >= secret.size()))
                continue;
            UnprivilegedRun run = RunUnprivileged([&] { return std::to_string(std::ifstream(item).is_open()); });
            EXPECT_TRUE(run.ran) << run.failure;
            seen = std::to_string(status.st_mode & 07777) + (geteuid() == 0 ? "|" + run.output : "");
        }
        EXPECT_EQ(seen, std::to_string(0600) + (geteuid() == 0 ? "|0" : ""));
    }
}
