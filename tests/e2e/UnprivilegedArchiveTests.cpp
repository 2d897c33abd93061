// The zip functions meeting permissions they may not pass (POSIX builds): an archive that cannot be
// replaced or written keeps what it held, and an entry that cannot be written is reported.
#include <algorithm>

#include "ArchiveTestSupport.h"
#include "UnprivilegedPluginTest.h"

namespace fs = std::filesystem;

namespace {

const fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

class UnprivilegedArchiveTest : public UnprivilegedPluginTest {
protected:
    void SetUp() override
    {
        UnprivilegedPluginTest::SetUp();
        root = fs::canonical(home);
        WriteBytes(root / "new.txt", "new");
    }
    std::string P(const std::string& name) const { return (root / name).string(); }

    fs::path root;
};

}  // namespace

TEST_F(UnprivilegedArchiveTest, AnArchiveThatCannotBeReplacedStaysAsItWas)
{
    WriteArchive(root / "locked" / "a.zip", {{"old.txt", "old"}});
    fs::permissions(root / "locked", kReadOnlyFolder);
    const std::string failure = "-059 (File read only - " + P("locked/a.zip") + ")";
    EXPECT_EQ(Unprivileged("Kestr_Zip", {P("new.txt"), P("locked/a.zip"), "", "replaceSilently"}), failure + "|" + failure);
    EXPECT_EQ(EntryNames(root / "locked" / "a.zip"), std::vector<std::string>{"old.txt"});
}

TEST_F(UnprivilegedArchiveTest, AReplacementThatFailsToBeWrittenKeepsTheOldArchive)
{
    WriteBytes(root / "secret.txt", "secret");
    fs::permissions(root / "secret.txt", fs::perms::none);
    const std::string failure = "-062 (Can't write zip archive - " + P("a.zip") + ")";
    // the file cannot be read when the new archive is written: the old one stays whole, replaced
    // or extended
    for (const char* word : {"replaceSilently", "append"}) {
        WriteArchive(root / "a.zip", {{"old.txt", "old"}});
        GiveToUnprivilegedUser(root / "a.zip");
        EXPECT_EQ(Unprivileged("Kestr_Zip", {P("new.txt") + "\r" + P("secret.txt"), P("a.zip"), "", word}),
                  failure + "|" + failure)
            << word;
        EXPECT_EQ(EntryNames(root / "a.zip"), std::vector<std::string>{"old.txt"}) << word;
        std::vector<std::string> left = TreeOf(root);
        EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const std::string& item) { return item.rfind("a.zip", 0) == 0; }),
                  1)
            << word << ": no temporary archive stays";
    }
}

TEST_F(UnprivilegedArchiveTest, AFolderThatCannotBeWalkedIsAnUnknownErrorAndWritesNothing)
{
    WriteBytes(root / "tree" / "a.txt", "a");
    WriteBytes(root / "tree" / "closed" / "b.txt", "b");
    fs::permissions(root / "tree" / "closed", fs::perms::none);
    EXPECT_EQ(Unprivileged("Kestr_Zip", {P("tree")}), "(none)|-099 (Unknown Error)");
    EXPECT_FALSE(fs::exists(root / "tree.zip"));
}

TEST_F(UnprivilegedArchiveTest, AnEntryThatCannotBeWrittenStopsTheRun)
{
    WriteArchive(root / "a.zip", {{"first.txt", "1"}, {"locked/b.txt", "b"}, {"last.txt", "3"}});
    fs::create_directories(root / "out" / "locked");
    GiveToUnprivilegedUser(root / "out");
    fs::permissions(root / "out" / "locked", kReadOnlyFolder);
    const std::string text = "-062 (Can't write file - " + P("out/locked/b.txt") + ")\r" +
                             ReportLines({HostReference(root / "out/locked/b.txt")}, {HostReference(root / "out/first.txt")},
                                    {}, {});
    EXPECT_EQ(Unprivileged("Kestr_Unzip", {P("a.zip"), P("out")}), text + "|" + text);
    EXPECT_FALSE(fs::exists(root / "out" / "last.txt"));
}
