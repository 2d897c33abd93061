// The zip functions meeting permissions they may not pass (POSIX builds): an archive that cannot be
// replaced or written keeps what it held, an entry that cannot be written is reported, and another
// user reads no half-written entry.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ArchiveTestSupport.h"
#include "UnprivilegedPluginTest.h"

namespace fs = std::filesystem;

namespace {

// Mode 0555: entries can be listed and reached, but adding, renaming or removing one needs write
// permission on the folder, which nobody but root can do without.
const fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

class UnprivilegedArchiveTest : public UnprivilegedPluginTest {
protected:
    void SetUp() override
    {
        // The base set-up hands over the home folder as it is at this point. Files made later
        // belong to the user running the test, which is why tests hand over again what the
        // unprivileged user must own.
        UnprivilegedPluginTest::SetUp();
        // Links in the path are resolved, so the messages and references the tests build from root
        // use the canonical spelling.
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
    // The folder is closed only after the archive is in it; a test run without root could not
    // create a.zip the other way round.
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
        // Both rounds start from a fresh archive, so the append round does not depend on what the
        // replace round left. The rewritten file is handed over again, leaving secret.txt as the
        // obstacle rather than the ownership of a.zip.
        WriteArchive(root / "a.zip", {{"old.txt", "old"}});
        GiveToUnprivilegedUser(root / "a.zip");
        EXPECT_EQ(Unprivileged("Kestr_Zip", {P("new.txt") + "\r" + P("secret.txt"), P("a.zip"), "", word}),
                  failure + "|" + failure)
            << word;
        EXPECT_EQ(EntryNames(root / "a.zip"), std::vector<std::string>{"old.txt"}) << word;
        std::vector<std::string> left = TreeOf(root);
        // TreeOf gives paths relative to root, so the count of names starting with "a.zip" is 1
        // for the archive alone; a leftover such as a.zip.tmp would make it 2.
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
    // No archive path is given, and the call sets no result at all, unlike the failures above,
    // which appear both as the result and as the last error.
    EXPECT_EQ(Unprivileged("Kestr_Zip", {P("tree")}), "(none)|-099 (Unknown Error)");
    EXPECT_FALSE(fs::exists(root / "tree.zip"));
}

TEST_F(UnprivilegedArchiveTest, AnEntryThatCannotBeWrittenStopsTheRun)
{
    // The order of the entries matters: one that succeeds, the one that fails, then one that must
    // not be reached.
    WriteArchive(root / "a.zip", {{"first.txt", "1"}, {"locked/b.txt", "b"}, {"last.txt", "3"}});
    fs::create_directories(root / "out" / "locked");
    GiveToUnprivilegedUser(root / "out");
    // Only the subfolder is closed, and it exists beforehand, so first.txt can still be written to
    // out and the failure comes from writing b.txt, not from creating its folder.
    fs::permissions(root / "out" / "locked", kReadOnlyFolder);
    const std::string text = "-062 (Can't write file - " + P("out/locked/b.txt") + ")\r" +
                             ReportLines({HostReference(root / "out/locked/b.txt")}, {HostReference(root / "out/first.txt")},
                                    {}, {});
    EXPECT_EQ(Unprivileged("Kestr_Unzip", {P("a.zip"), P("out")}), text + "|" + text);
    EXPECT_FALSE(fs::exists(root / "out" / "last.txt"));
}

// A half-written entry is its writer's alone: another user can open no part of it. The whole file
// takes the final mode (0644 less the creation mask) just before its name.
TEST_F(UnprivilegedArchiveTest, AHalfWrittenEntryIsTheWritersAloneAndTheWholeFileTakesTheFinalMode)
{
    const uint64_t size = 256ull << 20;
    uint32_t crc = 0;
    // Braced initialisers are evaluated left to right, so DeflatedZeros has filled crc before the
    // last field reads it. Zeros pack small, yet unpacking them writes 256 MiB, long enough to be
    // observed halfway.
    WriteRawArchive(root / "big.zip", {{"big.bin", DeflatedZeros(size, crc), 8, size, crc}});
    fs::create_directories(root / "out");
    StartedProgram unzip(BuildPath(KESTRUNE_HOST_PROGRAM), {"Kestr_Unzip", P("big.zip"), P("out")});
    fs::path partial;
    // Finds a non-empty regular file under a name other than big.bin, so the test need not know
    // the temporary name, and leaves its path in partial.
    const auto growing = [&] {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(root / "out", error))
            if (entry.path().filename() != "big.bin" && entry.is_regular_file(error) && entry.file_size(error) > 0) {
                partial = entry.path();
                return true;
            }
        return false;
    };
    // The wait also ends when the program exits, so an early failure does not use up the whole
    // time limit. The second growing() then tells the two endings apart.
    ASSERT_TRUE(Eventually([&] { return growing() || !unzip.Running(); }) && growing())
        << "the unfinished file was never seen growing";
    const fs::perms whileWritten = fs::status(partial).permissions() & fs::perms::all;
    const UnprivilegedRun reading = RunUnprivileged([&] {
        const int descriptor = ::open(partial.c_str(), O_RDONLY);
        if (descriptor >= 0)
            ::close(descriptor);
        // close runs only after a successful open, so errno still holds the reason open failed.
        return std::string(::getuid() == 0 ? "root " : "other ") +
               (descriptor >= 0 ? "opened" : errno == EACCES ? "denied" : std::strerror(errno));
    });
    ASSERT_TRUE(Eventually([&] { return !unzip.Running(); }));
    EXPECT_EQ(whileWritten, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(reading.ran) << reading.failure;
    // Only root can switch to another user. Otherwise the reader is the writer itself, and its
    // access proves nothing.
    if (::geteuid() == 0)
        EXPECT_EQ(reading.output, "other denied");
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // expected mode is 0644, with 077 it is 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_TRUE(IsZeros(root / "out" / "big.bin", size));
    EXPECT_EQ(fs::status(root / "out" / "big.bin").permissions() & fs::perms::all, fs::perms(0644 & ~mask));
    EXPECT_EQ(TreeOf(root / "out"), std::vector<std::string>{"big.bin"});
}
