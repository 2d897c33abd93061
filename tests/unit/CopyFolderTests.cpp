// The folder copy with the platform's file copy and progress window replaced by recording fakes.
#include <algorithm>
#include <filesystem>

#include "FakePlatformOperations.h"
#include "KSFileSystemHelpers.h"
#include "KSStatusDialog.h"
#include "UnitTestSupport.h"
#include "KSUnprivileged.h"

namespace fs = std::filesystem;

namespace {

// Builds a small tree under src, runs CopyFolderRecursive on it and checks the answer, the items
// found under copy and what the fakes recorded. The tests steer the fakes through fake::Record():
// copyFailures gives a file name an error code, updateAnswers gives a numbered progress step its
// answer. The record and the status dialog are shared between tests, so SetUp resets the first and
// TearDown hides the second.
class CopyFolder : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        src = dir / "src";
        copy = dir / "copy";
        fake::Reset();
        MakeFile(src / "a.txt", "a");
        MakeFile(src / "sub" / "b.txt", "b");
        fs::create_directories(src / "sub" / "deeper");
    }
    void TearDown() override
    {
        // The dialog is a single instance; left shown, it would be stepped by the next test's copy
        // too.
        KSStatusDialog::Instance().HideStatus();
        PluginUnitTest::TearDown();
    }

    int Copy() { return CopyFolderRecursive(BoostPath(src), BoostPath(copy)); }
    // The file names FileCopy was asked for, in the order asked.
    std::vector<std::string> CopiedNames() const
    {
        std::vector<std::string> names;
        for (const auto& c : fake::Record().copies)
            names.push_back(fs::path(c.first).filename().string());
        return names;
    }

    fs::path src;
    fs::path copy;
};

}  // namespace

TEST_F(CopyFolder, CopiesTheTreeAndStepsOncePerItem)
{
    fs::create_symlink(src / "a.txt", src / "link");
    KSStatusDialog::Instance().CreateStatus();
    EXPECT_EQ(Copy(), 0);
    EXPECT_TRUE(fs::is_regular_file(copy / "a.txt"));
    EXPECT_TRUE(fs::is_regular_file(copy / "sub" / "b.txt"));
    EXPECT_TRUE(fs::is_directory(copy / "sub" / "deeper"));
    EXPECT_TRUE(fs::is_symlink(copy / "link"));
    // three folders and three other items
    const auto& updates = fake::Record().updates;
    ASSERT_EQ(updates.size(), 6u);
    for (size_t i = 0; i < updates.size(); ++i) {
        // The position counts on through the subfolders, from 1 to 6, and does not start again in
        // each folder.
        EXPECT_EQ(updates[i].position, static_cast<long>(i + 1));
        EXPECT_EQ(updates[i].text, L"");
    }
}

TEST_F(CopyFolder, TheDialogIsSteppedOnlyWhenShownAndNotOnAServer)
{
    EXPECT_EQ(Copy(), 0);
    EXPECT_TRUE(fake::Record().updates.empty());
    KSStatusDialog::Instance().CreateStatus();
    // The dialog is still shown from the line above, so only the application type can keep the
    // updates empty now.
    SetApplicationType(kFMXT_Server);
    fs::remove_all(copy);
    EXPECT_EQ(Copy(), 0);
    EXPECT_TRUE(fake::Record().updates.empty());
}

TEST_F(CopyFolder, AFileThatFailsDoesNotStopTheOthers)
{
    MakeFile(src / "bad1.txt");
    MakeFile(src / "bad2.txt");
    MakeFile(src / "z.txt");
    // Failures are matched by file name, and the two codes differ so that the answer tells which
    // file it came from.
    fake::Record().copyFailures = {{L"bad1.txt", -36}, {L"bad2.txt", -43}};
    int code = Copy();
    std::vector<std::string> names = CopiedNames();
    auto bad1 = std::find(names.begin(), names.end(), "bad1.txt");
    auto bad2 = std::find(names.begin(), names.end(), "bad2.txt");
    ASSERT_TRUE(bad1 != names.end() && bad2 != names.end());
    // The order in which a folder lists its files is not fixed, so the expected code is that of
    // whichever bad file was asked for first: the first failure is kept, not the last.
    EXPECT_EQ(code, bad1 < bad2 ? -36 : -43);
    EXPECT_TRUE(fs::exists(copy / "a.txt"));
    EXPECT_TRUE(fs::exists(copy / "z.txt"));
    EXPECT_TRUE(fs::exists(copy / "sub" / "b.txt"));
}

TEST_F(CopyFolder, ANestedFailureIsPassedUp)
{
    // b.txt lies in sub, so its code has to come back up through the copy of the subfolder.
    fake::Record().copyFailures = {{L"b.txt", -36}};
    EXPECT_EQ(Copy(), -36);
}

TEST_F(CopyFolder, ACancelEndsTheCopy)
{
    KSStatusDialog::Instance().CreateStatus();
    // The first step gets the answer 1, which cancels. No file has been copied by then, and no
    // second step follows.
    fake::Record().updateAnswers = {{1, 1}};
    EXPECT_EQ(Copy(), -81);
    EXPECT_TRUE(fake::Record().copies.empty());
    EXPECT_EQ(fake::Record().updates.size(), 1u);

    // Clears the recorded updates as well, so the count of 2 below belongs to the second copy
    // alone.
    fake::Reset();
    fs::remove_all(copy);
    fake::Record().updateAnswers = {{2, 1}};
    EXPECT_EQ(Copy(), -81);
    EXPECT_EQ(fake::Record().updates.size(), 2u);
}

TEST_F(CopyFolder, OtherProgressAnswersLetTheCopyGoOn)
{
    KSStatusDialog::Instance().CreateStatus();
    // The answers 112, 13 and 0 do not cancel, unlike the 1 in the test above.
    fake::Record().updateAnswers = {{1, 112}, {2, 13}, {3, 0}};
    EXPECT_EQ(Copy(), 0);
    EXPECT_TRUE(fs::exists(copy / "sub" / "b.txt"));
}

TEST_F(CopyFolder, ALinkBackIntoTheCopyIsNotFollowed)
{
    // Each of the three links leads to a folder that contains the link itself: src, src again by
    // the relative "..", and the root. Following one would come back to the same link without end,
    // so they are kept as links.
    fs::create_symlink(src, src / "loop");
    fs::create_directory_symlink("..", src / "sub" / "up");
    fs::create_directory_symlink("/", src / "sub" / "deeper" / "root");
    EXPECT_EQ(Copy(), 0);
    EXPECT_TRUE(fs::is_symlink(copy / "loop"));
    EXPECT_TRUE(fs::is_symlink(copy / "sub" / "up"));
    EXPECT_TRUE(fs::is_symlink(copy / "sub" / "deeper" / "root"));
    EXPECT_TRUE(fs::is_regular_file(copy / "sub" / "b.txt"));
}

TEST_F(CopyFolder, ALinkToAnotherFolderIsCopiedAsAFolder)
{
    // This folder lies outside src and does not contain it, so its link can be followed and
    // becomes a real folder in the copy.
    MakeFile(dir / "elsewhere" / "c.txt", "c");
    fs::create_directory_symlink(dir / "elsewhere", src / "linked");
    EXPECT_EQ(Copy(), 0);
    EXPECT_FALSE(fs::is_symlink(copy / "linked"));
    EXPECT_TRUE(fs::is_regular_file(copy / "linked" / "c.txt"));
}

TEST_F(CopyFolder, AFolderThatCannotBeReadMakesTheAnswerAFailure)
{
    MakeFile(src / "sub" / "locked" / "secret.txt");
    fs::permissions(src / "sub" / "locked", fs::perms::none);
    GiveToUnprivilegedUser(dir);
    // Permission bits do not hold back a superuser, so the copy runs as an unprivileged user; its
    // code comes back as text, hence the comparison with "-58".
    UnprivilegedRun run = RunUnprivileged([&] { return std::to_string(Copy()); });
    // Comes before the ASSERT, which can leave the test early, so the folder is open again in
    // either case.
    fs::permissions(src / "sub" / "locked", fs::perms::owner_all);
    ASSERT_TRUE(run.ran) << run.failure;
    EXPECT_EQ(run.output, "-58");
}
