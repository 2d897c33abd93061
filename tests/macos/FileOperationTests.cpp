// Copying, deleting and trashing items, with the error codes a Mac gives; reading a whole file,
// and replacing one by a whole new one that keeps what it is.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "KSErrorCodes.h"
#include "KSFreedesktopTrash.h"
#include "KSUnprivileged.h"
#include "MacTestSupport.h"
#include "Platform.h"

namespace fs = std::filesystem;

// Copies, deletes, trashes, reads and replaces real files, and checks the answer code together
// with what is left on disk. The operations on whole items take path pointers made by P and answer
// with short codes: -53 when something is not there, -58 when access is refused, -99 for failures
// without a code of their own. The functions for open files work on a descriptor and report
// through an error_code. Their order matters: a descriptor is made or opened, used, and then
// closed by the caller.
class FileOperationTest : public MacPlatformTest {
protected:
    static WStringPtr P(const fs::path& path) { return MakeWStringPtr(Wide(path)); }
    // The place under the test's home folder, valid as long as XDG_DATA_HOME does not name
    // another.
    fs::path Trash() const { return Path("home/.local/share/Trash"); }

    // A folder nobody but root may write to, holding one file and one folder.
    fs::path LockedFolder()
    {
        // Filled first and locked last. Removing an item needs write access to the folder that
        // holds it, so mode 0555 protects the file and the inner folder whatever their own modes
        // are.
        fs::path locked = MakeFolder("locked");
        MakeFile("locked/file.txt", "keep");
        MakeFile("locked/folder/inner.txt", "keep");
        ::chmod(locked.c_str(), 0555);
        return locked;
    }
};

TEST_F(FileOperationTest, CopiesAFileAndAFolderWithItsContents)
{
    MakeFile("source/a.txt", "alpha");
    MakeFile("source/inner/b.txt", "beta");
    EXPECT_EQ(FileCopy(P(Path("source/a.txt")), P(Path("copy.txt"))), 0);
    EXPECT_EQ(ReadText(Path("copy.txt")), "alpha");
    // The target is the new folder's own name, not a folder to copy into: a.txt ends up in copied,
    // not in copied/source.
    EXPECT_EQ(FileCopy(P(Path("source")), P(Path("copied"))), 0);
    EXPECT_EQ(ReadText(Path("copied/a.txt")), "alpha");
    EXPECT_EQ(ReadText(Path("copied/inner/b.txt")), "beta");
    EXPECT_EQ(ReadText(Path("source/inner/b.txt")), "beta");
}

// Names beyond ASCII, of both planes, with a combining mark and a byte order mark among them: the
// item is found and copied whole, its permissions and times to the nanosecond.
TEST_F(FileOperationTest, CopiesItemsWhateverTheirNamesHold)
{
    // The fourth name is an e followed by a combining accent. Turning it into the single letter
    // would give a name that is not on disk, and so would dropping the byte order mark that opens
    // the last one.
    const std::string names[] = {u8"caf\u00e9", u8"\u65e5\u672c\u8a9e", u8"\U0001F600", u8"e\u0301",
                                 "\xef\xbb\xbf-mark"};
    for (const std::string& name : names) {
        const fs::path file = MakeFile("source/" + name + ".txt", name);
        ::chmod(file.c_str(), 0640);
        // The first entry is the access time, the second the modification time, which is the one
        // compared below. They are set after the content and the mode, as writing would change
        // them again.
        const struct timespec times[2] = {{1500000000, 123456789}, {1600000000, 987654321}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        const fs::path copy = Path(name + " copy.txt");
        EXPECT_EQ(FileCopy(P(file), P(copy)), 0) << name;
        EXPECT_EQ(ReadText(copy), name);
        struct stat copied {};
        ASSERT_EQ(::stat(copy.c_str(), &copied), 0) << name;
        EXPECT_EQ(copied.st_mode & 07777, 0640u);
        EXPECT_EQ(copied.st_mtim.tv_sec, 1600000000);
        // Seconds kept in a double would not pass: near 1600000000 its steps are about 0.00000024,
        // so the last digits would be lost.
        EXPECT_EQ(copied.st_mtim.tv_nsec, 987654321);
    }
    const std::string folder = u8"\u00fcber \U0001F600";
    EXPECT_EQ(FileCopy(P(Path("source")), P(Path(folder))), 0);
    // The folder holds all five files by now, so this also covers such names inside a copied tree.
    for (const std::string& name : names)
        EXPECT_EQ(ReadText(Path(folder + "/" + name + ".txt")), name);
}

// A path given as no text, or as an empty one, names nothing.
TEST_F(FileOperationTest, AnEmptyOrMissingPathNamesNothing)
{
    MakeFile("here.txt");
    EXPECT_EQ(FileCopy(MakeWStringPtr(L""), P(Path("copy.txt"))), -53);
    EXPECT_EQ(FileCopy(WStringPtr(), P(Path("copy.txt"))), -53);
    EXPECT_EQ(FileCopy(P(Path("here.txt")), MakeWStringPtr(L"")), -53);
    EXPECT_EQ(FileCopy(P(Path("here.txt")), WStringPtr()), -53);
    EXPECT_FALSE(fs::exists(Path("copy.txt")));
}

TEST_F(FileOperationTest, CopiesLinksAsLinksAndLeavesTheirTargetsAlone)
{
    fs::path target = MakeFile("source/target.txt", "t");
    ::chmod(target.c_str(), 0640);
    fs::create_symlink(target, Path("source/absolute"));
    fs::create_symlink("target.txt", Path("source/relative"));
    EXPECT_EQ(FileCopy(P(Path("source")), P(Path("copied"))), 0);
    // The link itself is the source here, not an item found inside a folder.
    EXPECT_EQ(FileCopy(P(Path("source/absolute")), P(Path("one-link"))), 0);
    // Setting a copied link's mode must not reach through the link. A link on Linux has mode 0777,
    // which would otherwise land on the target in place of 0640.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(fs::read_symlink(Path("copied/absolute")), target);
    // The link's text is copied word for word, so the relative link now leads to the target.txt
    // beside it in the copy, while the absolute one still leads to the source.
    EXPECT_EQ(fs::read_symlink(Path("copied/relative")), "target.txt");
    EXPECT_EQ(fs::read_symlink(Path("one-link")), target);
    EXPECT_EQ(fs::status(Path("copied/target.txt")).permissions() & fs::perms::all, fs::perms(0640));
}

TEST_F(FileOperationTest, CopyOntoAnExistingItemFailsAndChangesNothing)
{
    MakeFile("new.txt", "new");
    MakeFile("old.txt", "old");
    // An existing target is neither replaced nor merged; a caller who wants to replace it has to
    // remove it first.
    EXPECT_EQ(FileCopy(P(Path("new.txt")), P(Path("old.txt"))), -99);
    EXPECT_EQ(ReadText(Path("old.txt")), "old");
}

TEST_F(FileOperationTest, MissingItemsAreNotFound)
{
    MakeFile("here.txt");
    EXPECT_EQ(FileCopy(P(Path("missing.txt")), P(Path("copy.txt"))), -53);
    // The source exists here, but the target's folder does not. Folders on the way are not made,
    // and the answer is the same -53 as for a missing source.
    EXPECT_EQ(FileCopy(P(Path("here.txt")), P(Path("no/such/folder/copy.txt"))), -53);
    EXPECT_EQ(FileDelete(P(Path("missing.txt")), false), -53);
    EXPECT_EQ(FileMoveToTrash(P(Path("missing.txt")), true), -53);
    EXPECT_FALSE(fs::exists(Path("copy.txt")));
}

TEST_F(FileOperationTest, DeletesAFileAndAWholeFolderForGood)
{
    MakeFile("gone.txt");
    MakeFile("tree/inner/deep.txt");
    EXPECT_EQ(FileDelete(P(Path("gone.txt")), true), 0);
    EXPECT_EQ(FileDelete(P(Path("tree")), false), 0);
    EXPECT_FALSE(fs::exists(Path("gone.txt")));
    EXPECT_FALSE(fs::exists(Path("tree")));
    // Not even the trash folder is made, so the items did not pass through it.
    EXPECT_FALSE(fs::exists(Trash()));
}

TEST_F(FileOperationTest, TrashKeepsTheItemAndWhereItCameFrom)
{
    MakeFile("docs/report.txt", "first");
    EXPECT_EQ(FileMoveToTrash(P(Path("docs/report.txt")), false), 0);
    // The same path is used a second time, so the trash has to keep two items of one name. The
    // later one becomes "report 2.txt", and its info file follows that name.
    MakeFile("docs/report.txt", "second");
    EXPECT_EQ(FileMoveToTrash(P(Path("docs/report.txt")), false), 0);
    MakeFile("docs/folder/inner.txt", "inner");
    EXPECT_EQ(FileMoveToTrash(P(Path("docs/folder")), false), 0);

    EXPECT_FALSE(fs::exists(Path("docs/report.txt")));
    EXPECT_EQ(ReadText(Trash() / "files/report.txt"), "first");
    EXPECT_EQ(ReadText(Trash() / "files/report 2.txt"), "second");
    EXPECT_EQ(ReadText(Trash() / "files/folder/inner.txt"), "inner");
    std::string info = ReadText(Trash() / "info/report 2.txt.trashinfo");
    // Searching backwards from position 0 can only match at the start, which leaves the changing
    // date at the end out of the comparison. The recorded path is the original one, without the
    // number.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + Path("docs/report.txt").string() + "\nDeletionDate=", 0), 0u) << info;
    EXPECT_TRUE(fs::exists(Trash() / "info/folder.trashinfo"));
}

TEST_F(FileOperationTest, TrashFollowsTheDataHomeSetting)
{
    ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    MakeFile("x.txt");
    EXPECT_EQ(FileMoveToTrash(P(Path("x.txt")), false), 0);
    // The Trash folder lies directly below the given folder, without the .local/share of the home
    // folder.
    EXPECT_TRUE(fs::exists(Path("data/Trash/files/x.txt")));
}

TEST_F(FileOperationTest, TrashNamesAndInfo)
{
    // The number 1 stands for the first try and leaves the name alone. Later numbers go before the
    // extension, and a leading dot does not begin an extension: ".hidden" gives ".hidden 2".
    EXPECT_EQ(ksgnustep::TrashName("a.txt", 1), "a.txt");
    EXPECT_EQ(ksgnustep::TrashName("a.txt", 3), "a 3.txt");
    EXPECT_EQ(ksgnustep::TrashName("folder", 2), "folder 2");
    EXPECT_EQ(ksgnustep::TrashName(".hidden", 2), ".hidden 2");
    // The path is percent-encoded byte by byte with its slashes kept: the blank becomes %20, the
    // two bytes of the accented letter %C3%A9, and the percent sign itself %25.
    EXPECT_EQ(ksgnustep::TrashInfo("/a b/\xC3\xA9%.txt", 0),
              "[Trash Info]\nPath=/a%20b/%C3%A9%25.txt\nDeletionDate=1970-01-01T00:00:00\n");
}

TEST_F(FileOperationTest, WithoutPermissionItIsAccessDenied)
{
    fs::path locked = LockedFolder();
    fs::path own = MakeFolder("own");
    MakeFile("own/mine.txt", "mine");
    GiveToUnprivilegedUser(own);
    // HOME is pointed at a folder this user owns, so that a refusal to trash comes from the locked
    // folder and not from a trash that cannot be written.
    UnprivilegedRun run = RunUnprivileged([&] {
        ::setenv("HOME", own.c_str(), 1);
        return std::to_string(FileCopy(P(own / "mine.txt"), P(locked / "copy.txt"))) + " " +
               std::to_string(FileDelete(P(locked / "file.txt"), false)) + " " +
               std::to_string(FileDelete(P(locked / "folder"), false)) + " " +
               std::to_string(FileMoveToTrash(P(locked / "file.txt"), false)) + " " +
               std::to_string(FileMoveToTrash(P(locked / "folder"), false));
    });
    ASSERT_TRUE(run.ran) << run.failure;
    EXPECT_EQ(run.output, "-58 -58 -58 -58 -58");
    EXPECT_EQ(ReadText(locked / "file.txt"), "keep");
    // The whole folder was to be deleted and trashed, and its content must be there after both
    // refusals.
    EXPECT_EQ(ReadText(locked / "folder/inner.txt"), "keep");
    EXPECT_FALSE(fs::exists(locked / "copy.txt"));
}

TEST_F(FileOperationTest, AnUnreadableSourceIsNoSuccess)
{
    fs::path secret = MakeFile("secret.txt", "secret");
    ::chmod(secret.c_str(), 0000);
    fs::path own = MakeFolder("own");
    GiveToUnprivilegedUser(own);
    // Run without root's rights, because root could read the file in spite of mode 0000. A source
    // that cannot be read gives -99, not the -58 of a target that cannot be written, and leaves no
    // empty copy behind.
    UnprivilegedRun run = RunUnprivileged([&] { return std::to_string(FileCopy(P(secret), P(own / "copy.txt"))); });
    ASSERT_TRUE(run.ran) << run.failure;
    EXPECT_EQ(run.output, "-99");
    EXPECT_FALSE(fs::exists(own / "copy.txt"));
}

// The system gives no item a name longer than 255 bytes; every other name is its own.
TEST(MacItemNames, NamesTheSystemRefuses)
{
    // Names that Windows would refuse are ordinary names here, so only the length counts.
    for (const wchar_t* name : {L"CON", L"NUL.txt", L"trail.", L"trail ", L"a:b", L"what?"})
        EXPECT_FALSE(SystemRefusesName(name)) << wstring_to_utf8(name);
    EXPECT_FALSE(SystemRefusesName(std::wstring(255, L'n')));
    EXPECT_TRUE(SystemRefusesName(std::wstring(256, L'n')));
    // 128 two-byte characters are 256 bytes
    EXPECT_FALSE(SystemRefusesName(std::wstring(127, L'\u00e9')));
    // The limit is measured in UTF-8 bytes, not in characters: 127 of these letters take 254 bytes
    // and fit, 128 take 256 and do not.
    EXPECT_TRUE(SystemRefusesName(std::wstring(128, L'\u00e9')));
}

TEST_F(FileOperationTest, ReadsAWholeRegularFileAndNothingElse)
{
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", Path("zero"));
    const std::string big(300000, 'k');
    const struct {
        fs::path path;
        short answer;
        std::string bytes;
    } cases[] = {
        {MakeFile("a.txt", std::string("abc\r\n\0\xFF", 7)), kserr::kNoError, std::string("abc\r\n\0\xFF", 7)},
        {MakeFile("big.txt", big), kserr::kNoError, big},
        {MakeFile("empty.txt", ""), kserr::kNoError, ""},
        {Path("missing.txt"), kserr::kFailedToOpenFile, ""},
        {Path("pipe"), kserr::kFailedToOpenFile, ""},  // no writer: it would wait for one
        {Path("zero"), kserr::kFailedToOpenFile, ""},  // it would never end
        {MakeFolder("folder"), kserr::kFailedToOpenFile, ""},
    };
    for (const auto& c : cases) {
        KSFileBytes bytes;
        std::vector<size_t> parts;
        // The callback gets the running total, not the size of the part just read, so the numbers
        // may not fall and the last one equals the file's size.
        EXPECT_EQ(ReadRegularFile(Wide(c.path), bytes, [&](const char*, size_t count) { parts.push_back(count); }),
                  c.answer)
            << c.path;
        // The data pointer may be empty when nothing was read, and a std::string must not be made
        // from a null pointer.
        EXPECT_EQ(std::string(bytes.data ? bytes.data.get() : "", bytes.size), c.bytes) << c.path;
        // told of every part, the last being the whole
        EXPECT_EQ(parts.empty() ? 0 : parts.back(), c.bytes.size()) << c.path;
        EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end())) << c.path;
    }
}

TEST_F(FileOperationTest, AFileIsReplacedKeepingWhatItIsOnlyWhenItStaysItself)
{
    const fs::path file = MakeFile("a.txt", "the old text"), replacement = MakeFile("new.tmp", "new");
    ::chmod(file.c_str(), 0640);
    ASSERT_EQ(::lsetxattr(file.c_str(), "user.kestrune.tags", "Red", 3, 0), 0);
    // The question comes before the replacement, so that a caller can choose another way when the
    // answer is no.
    ASSERT_TRUE(FileReplaceableKeepingIdentity(Wide(file)));
    EXPECT_EQ(ReplaceFileKeepingIdentity(Wide(file), Wide(replacement)), kserr::kNoError);
    EXPECT_EQ(ReadText(file), "new");
    // The replacement is used up: its content now lives under the old name, with the mode and the
    // tag that the old file had.
    EXPECT_FALSE(fs::exists(replacement));
    struct stat status;
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    char tags[16] = {};
    // The call gives the value's length and adds no end mark; the zeroed array supplies it.
    EXPECT_EQ(::lgetxattr(file.c_str(), "user.kestrune.tags", tags, sizeof tags), 3);
    EXPECT_EQ(std::string(tags), "Red");

    // a second name would keep the old text
    const fs::path other = MakeFile("new2.tmp", "newer");
    fs::create_hard_link(file, Path("b.txt"));
    EXPECT_FALSE(FileReplaceableKeepingIdentity(Wide(file)));
    // With two names for one file, putting a new file under a.txt would leave b.txt with the old
    // content. The call refuses this by itself, and the replacement stays for the caller to use or
    // remove.
    EXPECT_EQ(ReplaceFileKeepingIdentity(Wide(file), Wide(other)), kserr::kNotSupported);
    EXPECT_EQ(ReadText(Path("b.txt")), "new");
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(FileOperationTest, APrivateFileIsMadeOnlyWhereNothingIsAndIsThisUsersAlone)
{
    const fs::path file = Path("private.txt");
    boost::system::error_code error;
    const int descriptor = CreatePrivateFile(Wide(file), error);
    ASSERT_GE(descriptor, 0) << error.message();
    struct stat status;
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // Each write names its own position, so the order is free: "def" goes to 3 first, and "abc"
    // then fills the gap before it, giving "abcdef".
    EXPECT_EQ(WriteFileAt(descriptor, 3, "def", 3, error), 3u);
    EXPECT_EQ(WriteFileAt(descriptor, 0, "abc", 3, error), 3u);
    char read[8] = {};
    // Eight bytes are asked for, but only five lie between position 1 and the end. A short count
    // is no error.
    EXPECT_EQ(ReadFileAt(descriptor, 1, read, sizeof read, error), 5u);
    EXPECT_EQ(std::string(read), "bcdef");
    // Position 6 is the end of the file: 0 bytes without an error is how the end shows itself.
    EXPECT_EQ(ReadFileAt(descriptor, 6, read, sizeof read, error), 0u);
    EXPECT_FALSE(error);
    // it takes a new file's mode once given it
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // The mode changes from 0600 to what a newly made file would get. With a mask of 022 that is
    // 0644.
    GiveNewFileAccess(Wide(file), descriptor, error);
    EXPECT_FALSE(error);
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);
    CloseFile(descriptor, error);
    EXPECT_FALSE(error);

    // nothing is made where something is: a file, or a link to nowhere
    fs::create_symlink(Path("nowhere"), Path("link"));
    // The link's target does not exist, so a call that followed the link would make "nowhere" and
    // succeed. The name itself has to be free.
    for (const fs::path& taken : {file, Path("link")}) {
        EXPECT_EQ(CreatePrivateFile(Wide(taken), error), -1) << taken;
        EXPECT_EQ(error, boost::system::errc::file_exists) << taken;
    }
    EXPECT_FALSE(fs::exists(Path("nowhere")));
    EXPECT_EQ(ReadText(file), "abcdef");
}

TEST_F(FileOperationTest, AFileOpenedForUpdateKeepsItsContentAndTakesItsRoomAndLength)
{
    const fs::path file = MakeFile("a.txt", "the old text");
    boost::system::error_code error;
    const int descriptor = OpenFileForUpdate(Wide(file), error);
    ASSERT_GE(descriptor, 0) << error.message();
    EXPECT_EQ(ReadText(file), "the old text");
    // room for a megabyte, the length kept
    ReserveFileSpace(descriptor, 1 << 20, error);
    struct stat status;
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // Some file systems cannot reserve room. That one error is accepted, and only the unchanged
    // length is then checked.
    if (error != boost::system::errc::operation_not_supported) {
        EXPECT_FALSE(error) << error.message();
        // st_blocks counts units of 512 bytes, so one megabyte means at least 2048 of them.
        EXPECT_GE(static_cast<uint64_t>(status.st_blocks) * 512, 1u << 20);
    }
    EXPECT_EQ(status.st_size, 12);
    // Of the 12 bytes the first three stay, which are "the".
    SetFileLength(descriptor, 3, error);
    EXPECT_FALSE(error);
    SyncFile(descriptor, error);
    EXPECT_FALSE(error);
    CloseFile(descriptor, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(ReadText(file), "the");

    // no folder, no pipe, no link
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    fs::create_symlink(file, Path("link"));
    // The link is refused although it leads to a regular file, and the pipe has to be refused at
    // once instead of waiting for its other end.
    for (const fs::path& item : {Path("folder"), Path("pipe"), Path("link"), Path("missing")}) {
        if (item == Path("folder"))
            MakeFolder("folder");
        EXPECT_EQ(OpenFileForUpdate(Wide(item), error), -1) << item;
        EXPECT_TRUE(error) << item;
    }
}
