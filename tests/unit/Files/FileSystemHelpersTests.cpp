// Path lists, sizes and counts, writing files, relative paths, and the folder copy's refusals.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <boost/filesystem/operations.hpp>

#include "KSFileSystemHelpers.h"
#include "KSLogger.h"
#include "KSPathConversion.h"
#include "Platform.h"
#include "UnitTestSupport.h"
#if !defined(_WIN32)
#include "KSUnprivileged.h"
#endif

namespace fs = std::filesystem;
namespace bfs = boost::filesystem;

namespace {

// Makes a symbolic link; false where the system has none.
bool Link(const fs::path& target, const fs::path& link, bool folder = false)
{
    std::error_code error;
    // Windows keeps separate kinds of link for files and folders, so the caller must say which;
    // POSIX makes the same link either way.
    if (folder)
        fs::create_directory_symlink(target, link, error);
    else
        fs::create_symlink(target, link, error);
    // symlink_status looks at the link itself, so a link to a missing target still counts as made.
    // The dangling links in the tests below depend on this.
    return !error && fs::is_symlink(fs::symlink_status(link));
}

// This build's host path text of a native path.
std::wstring HostText(const std::wstring& path)
{
    std::wstring text;
    EXPECT_TRUE(GetFilePathAsFileRef(text, path)) << LogText(path);
    return text;
}

std::string Contents(const fs::path& path)
{
    // Binary mode keeps CR LF as it lies in the file; text mode on Windows would turn it into LF
    // and hide what was written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileSystemHelpers : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        // Both files get MakeFile's default content, which CountsAndSizes expects to be one byte
        // long.
        a = MakeFile(dir / "a.txt").wstring();
        b = MakeFile(dir / "b.txt").wstring();
    }
    std::wstring a, b;
};

}  // namespace

TEST_F(FileSystemHelpers, PathLists)
{
    const std::wstring folder = dir.wstring();
    const std::wstring separator(1, fs::path::preferred_separator);
    // a host path text of the other build
    const std::wstring foreign = std::wstring(L"file") + OtherPlatformKindMark() + L":/C:/a.txt";
    // Pieces are converted in order and the first that fails ends the list: the answer is false,
    // but the paths before it stay, so a, an empty piece and b give {a}. One CR at the very end
    // adds no empty piece. isList tells only whether the text holds a CR, whatever the answer. A
    // folder's closing separator is dropped from its path.
    const struct {
        std::wstring text;
        bool answer;
        std::vector<std::wstring> paths;
        bool isList;
    } cases[] = {
        {a + L"\r" + b, true, {a, b}, true},
        {a, true, {a}, false},
        {a + L"\r", true, {a}, true},
        {a + L"\r\r" + b, false, {a}, true},
        {L"\r" + a, false, {}, true},
        {L"", false, {}, false},
        // the line feed stays at the start of the next piece, a relative path: with no database
        // folder to name it in, it does not convert
        {a + L"\r\n" + b, false, {a}, true},
        {HostText(a) + L"\r" + HostText(folder + separator), true, {a, folder}, true},
        {folder + separator + L"\r" + a, true, {folder, a}, true},
        {a + L"\r" + foreign + L"\r" + b, false, {a}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> paths;
        // Starts as the opposite of the expected value, so a call that leaves the flag untouched
        // fails the case.
        bool isList = !c.isList;
        EXPECT_EQ(GetFilePathListFromText(c.text, paths, isList), c.answer) << LogText(c.text);
        EXPECT_EQ(paths, c.paths) << LogText(c.text);
        EXPECT_EQ(isList, c.isList) << LogText(c.text);
    }
}

TEST_F(FileSystemHelpers, CountsAndSizes)
{
    fs::path tree = dir / "tree";
    MakeFile(tree / "one", "12345");
    MakeFile(tree / "two", "123");
    MakeFile(tree / "sub" / "three", "1234567");
    fs::create_directories(dir / "empty");
    // one, two, sub and three make 4; the folder asked about is not counted itself.
    EXPECT_EQ(GetFileAndFolderCount(tree.wstring()), 4);
    EXPECT_EQ(GetFileCount(tree.wstring()), 3);
    // 5 + 3 + 7 bytes, the file in the subfolder included.
    EXPECT_EQ(GetFileSize(tree.wstring()), 15);
    EXPECT_EQ(GetFileAndFolderCount((dir / "empty").wstring()), 0);
    EXPECT_EQ(GetFileSize((dir / "empty").wstring()), 0);
    // A missing path counts as one item, just as a single file does, while asking for its size
    // throws.
    EXPECT_EQ(GetFileAndFolderCount((dir / "missing").wstring()), 1);
    EXPECT_EQ(GetFileCount((dir / "missing").wstring()), 1);
    EXPECT_EQ(GetFileAndFolderCount(a), 1);
    EXPECT_EQ(GetFileSize(a), 1);
    EXPECT_THROW(GetFileSize((dir / "missing").wstring()), bfs::filesystem_error);
}

TEST_F(FileSystemHelpers, LinksInCountsAndSizes)
{
    fs::path tree = dir / "tree";
    MakeFile(tree / "file", "123");
    if (!Link(a, tree / "toFile"))  // a file: counted and sized through the link
        GTEST_SKIP() << "no symbolic links on this system";
    Link(dir / "outside", tree / "toFolder");  // not entered, not a file
    MakeFile(dir / "outside" / "big", "1234567890");
    // file, toFile and toFolder. Entering the linked folder would add big and give 4.
    EXPECT_EQ(GetFileAndFolderCount(tree.wstring()), 3);
    EXPECT_EQ(GetFileCount(tree.wstring()), 2);
    // 3 bytes of file and 1 of a.txt, reached through toFile; big would add 10 more.
    EXPECT_EQ(GetFileSize(tree.wstring()), 4);
    // A link that leads nowhere is not counted as a file, yet it makes the size of the whole tree
    // throw.
    Link(dir / "nowhere", tree / "dangling");
    EXPECT_EQ(GetFileCount(tree.wstring()), 2);
    EXPECT_THROW(GetFileSize(tree.wstring()), bfs::filesystem_error);
}

TEST_F(FileSystemHelpers, WriteToFile)
{
    fs::path file = dir / "new" / "deeper" / "out.txt";
    // Neither parent folder exists yet, so the call has to make both, and it makes the file even
    // with no bytes to write.
    EXPECT_EQ(write_to_file(BoostPath(file), {}, std::ios::trunc), 0);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(Contents(file), "");
    EXPECT_EQ(write_to_file(BoostPath(file), {'a', '\r', '\n'}, std::ios::app), 0);
    EXPECT_EQ(write_to_file(BoostPath(file), {'b'}, std::ios::app), 0);
    EXPECT_EQ(Contents(file), "a\r\nb");
    EXPECT_EQ(write_to_file(BoostPath(file), {'c'}, std::ios::trunc), 0);
    EXPECT_EQ(Contents(file), "c");
    // Truncating with no data empties a file that had content.
    EXPECT_EQ(write_to_file(BoostPath(file), {}, std::ios::trunc), 0);
    EXPECT_EQ(Contents(file), "");
}

TEST_F(FileSystemHelpers, WriteToFileFailuresAnswerTheSystemsNumber)
{
    short intoFolder = write_to_file(BoostPath(dir), {'x'}, std::ios::trunc);
    short belowFile = write_to_file(BoostPath(fs::path(a) / "below" / "x.txt"), {'x'}, std::ios::trunc);
    EXPECT_NE(intoFolder, 0);
    EXPECT_NE(belowFile, 0);
#if !defined(_WIN32)
    // On POSIX the answer is the errno value itself; elsewhere the test asks only for a number
    // other than 0.
    EXPECT_EQ(intoFolder, EISDIR);
    EXPECT_EQ(belowFile, ENOTDIR);
#endif
}

TEST(NaiveUncomplete, RelativePaths)
{
    // The shared start is dropped, each part left in the base becomes "..", and the rest of the
    // path follows: /a/x from /a/b shares /a, climbs once for b and gives ../x. Equal paths give
    // an empty one, and a rooted path with a relative base comes back unchanged.
    const struct {
        const char* path;
        const char* base;
        const char* relative;
    } cases[] = {
        {"/a/b/c", "/a", "b/c"}, {"/a/x", "/a/b", "../x"}, {"/a/b", "/a/b", ""},
        {"x/y", "x/z", "../y"},  {"/a", "b", "/a"},        {"/a/b", "/c/d", "../../a/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NaiveUncomplete(c.path, c.base).generic_string(), c.relative) << c.path << " from " << c.base;
}

TEST(NaiveUncomplete, ARelativePathFromARootedBaseThrowsAStandardException)
{
    // Caught by hand rather than with EXPECT_THROW, so that the text can be compared too.
    try {
        NaiveUncomplete("a/b", "/a");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot uncomplete a path relative path from a rooted base");
    }
}

TEST(PathInVector, ExactComparison)
{
    EXPECT_TRUE(pathInVector({"a/b", u8"Été"}, u8"Été"));
    EXPECT_FALSE(pathInVector({"a/b"}, "A/b"));
    EXPECT_FALSE(pathInVector({"a/b"}, "a/b/"));
    // An empty list holds nothing, not even the empty path.
    EXPECT_FALSE(pathInVector({}, ""));
}

using CopyFolderRefusals = FileSystemHelpers;

TEST_F(CopyFolderRefusals, CodesAndTexts)
{
    fs::create_directories(dir / "src" / "sub");
    fs::create_directories(dir / "existing");
    const bool linked = Link(dir / "src", dir / "srcLink") && Link(dir / "nowhere", dir / "danglingDestination");
    // The code is 2 when the source is missing or no folder, -75 when the destination's name is
    // taken, even by a dangling link, and -80 when the destination lies inside the source. The
    // last refusal writes no text.
    const struct {
        fs::path source, destination;
        int code;
        std::string error;
        bool needsLinks;
    } cases[] = {
        {dir / "missing", dir / "out1", 2,
         "Source directory " + (dir / "missing").string() + " does not exist or is not a directory.\n", false},
        {a, dir / "out2", 2, "Source directory " + fs::path(a).string() + " does not exist or is not a directory.\n",
         false},
        {dir / "src", dir / "existing", -75, "Destination directory " + (dir / "existing").string() + " already exists.\n",
         false},
        {dir / "src", dir / "danglingDestination", -75,
         "Destination directory " + (dir / "danglingDestination").string() + " already exists.\n", true},
        {dir / "src", dir / "src" / "sub" / "copy", -80, "", false},
        {dir / "src", dir / "srcLink" / "copy", -80, "", true},  // the same folder through a link
        {dir / "srcLink", dir / "src" / "copy", -80, "", true},
    };
    for (const auto& c : cases) {
        if (c.needsLinks && !linked)
            continue;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(CopyFolderRecursive(BoostPath(c.source), BoostPath(c.destination)), c.code) << c.destination;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.error) << c.destination;
    }
    EXPECT_FALSE(fs::exists(dir / "src" / "sub" / "copy"));
    // Both link cases would have made their copy here, since srcLink leads to src.
    EXPECT_FALSE(fs::exists(dir / "src" / "copy"));
    EXPECT_FALSE(fs::exists(dir / "out1"));
}

TEST_F(CopyFolderRefusals, ADestinationThatCannotBeMade)
{
    fs::create_directories(dir / "src");
    ::testing::internal::CaptureStderr();
    // a is a regular file, so no folder can be made below it.
    EXPECT_EQ(CopyFolderRecursive(BoostPath(dir / "src"), BoostPath(fs::path(a) / "copy")), -58);
    std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(error.empty());
#if !defined(_WIN32)
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
#endif
}

TEST_F(CopyFolderRefusals, FoldersOnlyTreeIsCopied)
{
    fs::create_directories(dir / "src" / "one" / "two");
    fs::create_directories(dir / "src" / "three");
    EXPECT_EQ(CopyFolderRecursive(BoostPath(dir / "src"), BoostPath(dir / "copy")), 0);
    EXPECT_TRUE(fs::is_directory(dir / "copy" / "one" / "two"));
    EXPECT_TRUE(fs::is_directory(dir / "copy" / "three"));
}

TEST_F(CopyFolderRefusals, ATreeIsCopiedWithTheSystemsCopyAndLinksBackAreNotFollowed)
{
    MakeFile(dir / "src" / "a.txt", "a");
    // (wine under the "C" locale has no such file names)
    const bool named = fs::exists(MakeFile(dir / "src" / "sub" / fs::u8path(u8"Été.txt"), "b"));
    // loop leads to src itself and up to its parent, so a copy that followed either would meet the
    // same folders again and again.
    const bool linked = Link(dir / "src", dir / "src" / "loop", true) && Link("..", dir / "src" / "sub" / "up", true);
    EXPECT_EQ(CopyFolderRecursive(BoostPath(dir / "src"), BoostPath(dir / "copy")), 0);
    EXPECT_EQ(Contents(dir / "copy" / "a.txt"), "a");
    if (named) {
        EXPECT_EQ(Contents(dir / "copy" / "sub" / fs::u8path(u8"Été.txt")), "b");
    }
    // The copy holds links, not the trees they lead to.
    EXPECT_EQ(fs::is_symlink(dir / "copy" / "loop"), linked);
    EXPECT_EQ(fs::is_symlink(dir / "copy" / "sub" / "up"), linked);
}

#if !defined(_WIN32)
// POSIX permissions
TEST_F(CopyFolderRefusals, AFileTheSystemRefusesGivesItsCode)
{
    MakeFile(dir / "src" / "a.txt", "a");
    MakeFile(dir / "src" / "locked.txt", "secret");
    fs::permissions(dir / "src" / "locked.txt", fs::perms::none);
    GiveToUnprivilegedUser(dir);
    // Set again so that the file is unreadable whatever the hand-over did to its permissions.
    fs::permissions(dir / "src" / "locked.txt", fs::perms::none);
    // Permission bits do not stop root, so the copies run as an ordinary user and report back as
    // text.
    UnprivilegedRun run = RunUnprivileged([&] {
        // Copying the locked file alone gives the code to expect, so no fixed number is needed;
        // the folder copy must answer the same and still bring a.txt across.
        short refused = FileCopy(MakeWStringPtr((dir / "src" / "locked.txt").wstring()),
                                 MakeWStringPtr((dir / "elsewhere.txt").wstring()));
        int code = CopyFolderRecursive(BoostPath(dir / "src"), BoostPath(dir / "copy"));
        return std::string(refused != 0 && code == refused ? "its code" : "another code") +
               (fs::exists(dir / "copy" / "a.txt") ? ", the rest copied" : ", the rest missing");
    });
    // Restored before the ASSERT, which leaves the test at once when it fails.
    fs::permissions(dir / "src" / "locked.txt", fs::perms::owner_all);
    ASSERT_TRUE(run.ran) << run.failure;
    EXPECT_EQ(run.output, "its code, the rest copied");
}
#endif
