// The helper that runs a piece of a test as an unprivileged user.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "KSUnprivileged.h"

namespace fs = std::filesystem;

// Gives each test a fresh folder. mkdtemp makes it with mode 0700, so it is opened to 0755:
// another user can then enter and read it, but not write in it.
class UnprivilegedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kestrune-unprivileged-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so root is taken from the pattern only
        // after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ::chmod(root.c_str(), 0755);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(UnprivilegedTest, RunsThePieceAsAnotherUserAndReturnsItsOutput)
{
    UnprivilegedRun run = RunUnprivileged([] { return std::to_string(::geteuid()); });
    ASSERT_TRUE(run.ran) << run.failure;
    // User id 0 is root, which the piece must not be even when the test is.
    EXPECT_NE(run.output, "0");
}

TEST_F(UnprivilegedTest, MeetsPermissionsTheTestItselfMayIgnore)
{
    fs::create_directory(root / "locked");
    ::chmod((root / "locked").c_str(), 0555);
    // Mode 0555 stops ordinary users from adding files, but root passes over it; hence the run as
    // another user.
    UnprivilegedRun run = RunUnprivileged([&] {
        std::ofstream file(root / "locked" / "new.txt");
        return std::string(file ? "written" : "refused");
    });
    ASSERT_TRUE(run.ran) << run.failure;
    EXPECT_EQ(run.output, "refused");
    EXPECT_FALSE(fs::exists(root / "locked" / "new.txt"));
}

TEST_F(UnprivilegedTest, GivenFoldersAreWritable)
{
    fs::create_directories(root / "given" / "inner");
    // Given only once the inner folder exists: the file is written there, so the gift must reach
    // subfolders too.
    GiveToUnprivilegedUser(root / "given");
    UnprivilegedRun run = RunUnprivileged([&] {
        std::ofstream file(root / "given" / "inner" / "new.txt");
        return std::string(file ? "written" : "refused");
    });
    ASSERT_TRUE(run.ran) << run.failure;
    EXPECT_EQ(run.output, "written");
}

TEST_F(UnprivilegedTest, ReportsAPieceThatThrows)
{
    UnprivilegedRun run = RunUnprivileged([]() -> std::string { throw std::runtime_error("boom"); });
    // A piece that throws counts as not run, and the exception's own message ends the failure
    // text.
    EXPECT_FALSE(run.ran);
    EXPECT_EQ(run.failure, "the piece threw: boom");
}
