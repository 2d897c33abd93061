// The folder copy with the platform's file copy and progress window replaced by recording fakes.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include <boost/filesystem/operations.hpp>

#include "FakePlatform.h"
#include "KSFileSystemHelpers.h"
#include "KSStatusDialog.h"
#include "UnitTestSupport.h"
#if !defined(_WIN32)
#include "KSUnprivileged.h"
#endif

namespace fs = std::filesystem;

namespace {

// Copies small folder trees with CopyFolderRecursive and checks the resulting files, the requests
// made to FileCopy, the steps of the status dialog and the answer code. The fakes record their
// calls and can be told to fail for a file name or to give a certain answer to the n-th progress
// update, so errors and cancels can be placed exactly. Each test starts from a.txt, sub/b.txt and
// the empty folder sub/deeper, and adds what it needs.
class CopyFolder : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        src = dir / "src";
        copy = dir / "copy";
        fake::Reset();
        fake::AnswerTheUser();
        MakeFile(src / "a.txt", "a");
        MakeFile(src / "sub" / "b.txt", "b");
        // An empty folder shows whether folders are created for their own sake and not only to
        // hold files.
        fs::create_directories(src / "sub" / "deeper");
    }
    void TearDown() override
    {
        // Some tests leave the shared dialog open. If it stayed so, copies in a later test would
        // step it although that test never showed it.
        KSStatusDialog::Instance().HideStatus();
        PluginUnitTest::TearDown();
    }

    int Copy() { return CopyFolderRecursive(BoostPath(src), BoostPath(copy)); }
    // The file names FileCopy was asked for, in the order asked.
    static std::vector<std::string> CopiedNames()
    {
        std::vector<std::string> names;
        for (const fake::Call& c : fake::CallsOf("FileCopy"))
            names.push_back(fs::path(c.arguments[0]).filename().string());
        return names;
    }
    // The progress updates: position and text.
    static std::vector<fake::Call> Updates() { return fake::CallsOf("UpdateProgressDialog"); }
    // Makes a symbolic link; false where the system has none.
    static bool Link(const fs::path& target, const fs::path& link, bool folder = false)
    {
        // The error-code forms do not throw, so a system that refuses links leads to a false
        // answer and not to a failed test.
        std::error_code error;
        if (folder)
            fs::create_directory_symlink(target, link, error);
        else
            fs::create_symlink(target, link, error);
        // symlink_status looks at the link itself and does not follow it, so links in a loop are
        // recognised too.
        return !error && fs::is_symlink(fs::symlink_status(link));
    }

    fs::path src;
    fs::path copy;
};

}  // namespace

TEST_F(CopyFolder, CopiesTheTreeAndStepsOncePerItem)
{
    bool linked = Link(src / "a.txt", src / "link");
    // An ordinary file takes the link's place, so there are six items either way: src, sub and
    // deeper, then a.txt, b.txt and link.
    if (!linked)
        MakeFile(src / "link");
    KSStatusDialog::Instance().CreateStatus();
    EXPECT_EQ(Copy(), 0);
    EXPECT_TRUE(fs::is_regular_file(copy / "a.txt"));
    EXPECT_TRUE(fs::is_regular_file(copy / "sub" / "b.txt"));
    EXPECT_TRUE(fs::is_directory(copy / "sub" / "deeper"));
    EXPECT_EQ(fs::is_symlink(copy / "link"), linked);
    // three folders and three other items
    std::vector<fake::Call> updates = Updates();
    ASSERT_EQ(updates.size(), 6u);
    for (size_t i = 0; i < updates.size(); ++i)
        EXPECT_EQ(updates[i].arguments, (std::vector<std::wstring>{std::to_wstring(i + 1), L""}));
}

// Each file is handed to the platform's copy by its whole path and its target's as the file-system
// library writes them in a walk of the tree, as text, whatever its names hold and however the source
// folder was written; an item whose path is no text is copied without it.
TEST_F(CopyFolder, EachFileIsHandedOnByItsWholePathAsText)
{
    // The names cover accents, another script, a character beyond 16 bits and, in the fourth, an e
    // followed by a separate accent, which must not be merged into one letter.
    const char* const names[] = {u8"\u00c9t\u00e9.txt", u8"\u65e5\u672c\u8a9e.txt", u8"\U0001F600 smile.txt",
                                 u8"e\u0301.txt", "plain name.txt"};
    const fs::path inner = src / fs::u8path(u8"\u00dcn\u00efc\u00f6d\u00e9") / fs::u8path(u8"\U0001F600");
    for (const char* name : names) {
        MakeFile(src / fs::u8path(name), name);
        MakeFile(inner / fs::u8path(name), name);
    }
#if !defined(_WIN32)
    // The bytes FF and FE never occur in UTF-8, so these names cannot become wide text. The second
    // one sits in a folder name and so affects the path of a file whose own name is plain.
    MakeFile(src / "\xff-not-text.txt", "odd");
    MakeFile(src / "\xfe-folder" / "inner.txt", "inner");
#endif
    // the source written with separators at its end, as a user may write it
    const fs::path::string_type separators(2, '/');
    const boost::filesystem::path source = BoostPath(src.native() + separators), destination = BoostPath(copy);
    std::vector<std::vector<std::wstring>> expected;
    // Collects the expected paths with the same library the paths are written by, before the copy
    // runs. Taking the order from its directory iterator avoids assuming that entries come sorted.
    std::function<void(const boost::filesystem::path&, const boost::filesystem::path&)> walk =
        [&](const boost::filesystem::path& folder, const boost::filesystem::path& target) {
            for (boost::filesystem::directory_iterator it(folder), end; it != end; ++it) {
                const boost::filesystem::path entry = it->path(), into = target / entry.filename();
                if (boost::filesystem::is_directory(it->symlink_status())) {
                    walk(entry, into);
                    continue;
                }
                try {
                    // Both conversions are done before anything is added, so a path that throws
                    // leaves no half-filled entry.
                    expected.push_back({entry.wstring(), into.wstring()});
                } catch (const boost::system::system_error&) {
                    // no text: not handed on
                }
            }
        };
    walk(source, destination);

    EXPECT_EQ(CopyFolderRecursive(source, destination), 0);
    std::vector<std::vector<std::wstring>> handed;
    for (const fake::Call& c : fake::CallsOf("FileCopy"))
        handed.push_back(c.arguments);
    // Compares the order as well as the paths, so each file must also be asked for exactly once.
    EXPECT_EQ(handed, expected);
    for (const char* name : names) {
        // Passes over a name that cannot be found in the source under this spelling.
        if (fs::exists(inner / fs::u8path(name))) {
            EXPECT_TRUE(fs::is_regular_file(copy / inner.lexically_relative(src) / fs::u8path(name))) << name;
        }
    }
#if !defined(_WIN32)
    EXPECT_TRUE(fs::is_regular_file(copy / "\xff-not-text.txt"));
    EXPECT_TRUE(fs::is_regular_file(copy / "\xfe-folder" / "inner.txt"));
#endif
}

TEST_F(CopyFolder, TheDialogIsSteppedOnlyWhenShownAndNotOnAServer)
{
    EXPECT_EQ(Copy(), 0);
    EXPECT_TRUE(Updates().empty());
    KSStatusDialog::Instance().CreateStatus();
    // The type changes only once the dialog is shown, so it is the server type and not a hidden
    // dialog that keeps the updates away.
    SetApplicationType(kFMXT_Server);
    fs::remove_all(copy);
    EXPECT_EQ(Copy(), 0);
    EXPECT_TRUE(Updates().empty());
}

TEST_F(CopyFolder, AFileThatFailsDoesNotStopTheOthers)
{
    MakeFile(src / "bad1.txt");
    MakeFile(src / "bad2.txt");
    MakeFile(src / "z.txt");
    fake::On("FileCopy").answerForName = {{L"bad1.txt", -36}, {L"bad2.txt", -43}};
    int code = Copy();
    std::vector<std::string> names = CopiedNames();
    auto bad1 = std::find(names.begin(), names.end(), "bad1.txt");
    auto bad2 = std::find(names.begin(), names.end(), "bad2.txt");
    ASSERT_TRUE(bad1 != names.end() && bad2 != names.end());
    // The order in which a folder lists its files is not fixed, so the test reads it from the
    // recorded calls. The answer is the code of the first failure; the later one does not replace
    // it.
    EXPECT_EQ(code, bad1 < bad2 ? -36 : -43);
    EXPECT_TRUE(fs::exists(copy / "a.txt"));
    EXPECT_TRUE(fs::exists(copy / "z.txt"));
    EXPECT_TRUE(fs::exists(copy / "sub" / "b.txt"));
}

TEST_F(CopyFolder, ANestedFailureIsPassedUp)
{
    // b.txt lies in sub, so its code has to come back through the call for that folder.
    fake::On("FileCopy").answerForName = {{L"b.txt", -36}};
    EXPECT_EQ(Copy(), -36);
}

TEST_F(CopyFolder, ACancelEndsTheCopy)
{
    KSStatusDialog::Instance().CreateStatus();
    // The pair is the number of the call and its answer, and 1 means cancel. The source folder is
    // itself the first step, so a cancel there ends the copy before any file is asked for.
    fake::On("UpdateProgressDialog").answerOfCall = {{1, 1}};
    EXPECT_EQ(Copy(), -81);
    EXPECT_TRUE(fake::CallsOf("FileCopy").empty());
    EXPECT_EQ(Updates().size(), 1u);

    // Clears the recorded calls, so that the updates of the second run are counted from 1 again;
    // the dialog stays shown.
    fake::Reset();

    fake::AnswerTheUser();
    fs::remove_all(copy);
    fake::On("UpdateProgressDialog").answerOfCall = {{2, 1}};
    EXPECT_EQ(Copy(), -81);
    EXPECT_EQ(Updates().size(), 2u);
}

TEST_F(CopyFolder, OtherProgressAnswersLetTheCopyGoOn)
{
    KSStatusDialog::Instance().CreateStatus();
    // None of these answers is the 1 that cancels, so the copy must run to its end.
    fake::On("UpdateProgressDialog").answerOfCall = {{1, 112}, {2, 13}, {3, 0}};
    EXPECT_EQ(Copy(), 0);
    EXPECT_TRUE(fs::exists(copy / "sub" / "b.txt"));
}

TEST_F(CopyFolder, ALinkBackIntoTheCopyIsNotFollowed)
{
    // Following this link would lead from src into src again without end.
    if (!Link(src, src / "loop"))
        GTEST_SKIP() << "no symbolic links on this system";
    // A relative target is read from the link's own folder, so ".." inside sub is src once more.
    Link("..", src / "sub" / "up", true);
    // The root also contains the source, so following this link would come back to it by a longer
    // way.
    Link("/", src / "sub" / "deeper" / "root", true);
    EXPECT_EQ(Copy(), 0);
    EXPECT_TRUE(fs::is_symlink(copy / "loop"));
    EXPECT_TRUE(fs::is_symlink(copy / "sub" / "up"));
    EXPECT_TRUE(fs::is_symlink(copy / "sub" / "deeper" / "root"));
    EXPECT_TRUE(fs::is_regular_file(copy / "sub" / "b.txt"));
}

TEST_F(CopyFolder, ALinkToAnotherFolderIsCopiedAsAFolder)
{
    MakeFile(dir / "elsewhere" / "c.txt", "c");
    if (!Link(dir / "elsewhere", src / "linked", true))
        GTEST_SKIP() << "no symbolic links on this system";
    EXPECT_EQ(Copy(), 0);
    // The target lies beside src and does not contain it, so the link can be followed to an end,
    // and the copy holds a real folder with its own c.txt.
    EXPECT_FALSE(fs::is_symlink(copy / "linked"));
    EXPECT_TRUE(fs::is_regular_file(copy / "linked" / "c.txt"));
}

#if !defined(_WIN32)
// POSIX permissions
TEST_F(CopyFolder, AFolderThatCannotBeReadMakesTheAnswerAFailure)
{
    MakeFile(src / "sub" / "locked" / "secret.txt");
    fs::permissions(src / "sub" / "locked", fs::perms::none);
    // Permissions do not hold back a superuser, so the copy runs as another user, who needs the
    // test folder to be able to write the result.
    GiveToUnprivilegedUser(dir);
    // The answer is handed back as text, which is why it is compared with "-58" below.
    UnprivilegedRun run = RunUnprivileged([&] { return std::to_string(Copy()); });
    // Gives the rights back before the first assertion, which may leave the test, so that the
    // folder can still be cleared away.
    fs::permissions(src / "sub" / "locked", fs::perms::owner_all);
    ASSERT_TRUE(run.ran) << run.failure;
    EXPECT_EQ(run.output, "-58");
}
#endif
