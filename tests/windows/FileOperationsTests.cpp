// The Windows forms of copying, deleting and recycling: silent unless asked, absolute paths of at
// most 298 characters only, trees of any depth, and never anything outside the item.
#include <cstdlib>
#include <fstream>

#include "WindowsTestFolder.h"
#include "kshost/SimulatedUser.h"

namespace fs = std::filesystem;

namespace {

// The folder of wine's trash (the freedesktop trash of XDG_DATA_HOME), as this program names it;
// empty when the test run sets none.
fs::path TrashFiles()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (!data || !*data)
        return fs::path();
    return fs::path(L"Z:" + fs::path(data).wstring()) / L"Trash" / L"files";
}

// A file in the process's current folder, which no operation may touch.
class CurrentFolderWitness {
public:
    CurrentFolderWitness() : mPath(fs::current_path() / L"witness.txt") { std::ofstream(mPath) << "here"; }
    ~CurrentFolderWitness()
    {
        std::error_code ignored;
        fs::remove(mPath, ignored);
    }
    bool StillThere() const { return fs::exists(mPath); }

private:
    fs::path mPath;
};

}  // namespace

class WindowsFileOperationsTest : public WindowsFolderTest {
protected:
    void SetUp() override
    {
        WindowsFolderTest::SetUp();
        // wine recycles into the folder only where it exists; else it erases
        if (!TrashFiles().empty())
            fs::create_directories(TrashFiles().parent_path().parent_path());
    }
    void TearDown() override
    {
        std::error_code ignored;
        for (const fs::path& name : trashed) {
            RemoveWhole(TrashFiles() / name);
            fs::remove(TrashFiles().parent_path() / L"info" / (name.wstring() + L".trashinfo"), ignored);
        }
        WindowsFolderTest::TearDown();
    }
    // The item's name, unique to this test, for what it sends to the trash.
    std::wstring TrashName(const std::wstring& name)
    {
        std::wstring unique = L"kestrune-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
        trashed.push_back(unique);
        return unique;
    }
    std::vector<fs::path> trashed;
};

TEST_F(WindowsFileOperationsTest, CopyReplacesAnExistingFile)
{
    MakeFile(L"new.txt", "new");
    MakeFile(L"old.txt", "old");
    EXPECT_EQ(FileCopy(P(Path(L"new.txt")), P(Path(L"old.txt"))), 0);
    std::ifstream copied(Path(L"old.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "new");
    EXPECT_EQ(FileCopy(P(Path(L"missing.txt")), P(Path(L"copy.txt"))), -53);
}

TEST_F(WindowsFileOperationsTest, CopiesIntoAFolderDeeperThanMaxPath)
{
    fs::path deepest = MakeDeepTree(Path(L"deep"), 300);
    fs::path source = MakeFile(L"source.txt", "abc");
    ASSERT_GT((deepest / L"copy.txt").wstring().size(), size_t(MAX_PATH));
    EXPECT_EQ(FileCopy(P(source), P(deepest / L"copy.txt")), 0);
    EXPECT_TRUE(ExistsWhole(deepest / L"copy.txt"));
}

TEST_F(WindowsFileOperationsTest, MissingItemsAreNotFound)
{
    EXPECT_EQ(FileDelete(P(Path(L"missing.txt")), false), -53);
    EXPECT_EQ(FileMoveToTrash(P(Path(L"missing.txt")), true), -53);
    EXPECT_EQ(FileDelete(P(Path(L"no\\such\\folder")), true), -53);
}

TEST_F(WindowsFileOperationsTest, RelativePathsAreRefusedAndNothingIsTouched)
{
    CurrentFolderWitness witness;
    EXPECT_EQ(FileDelete(MakeWStringPtr(L"witness.txt"), false), -50);
    EXPECT_EQ(FileMoveToTrash(MakeWStringPtr(L"witness.txt"), false), -50);
    EXPECT_EQ(FileDelete(MakeWStringPtr(L"."), false), -50);
    EXPECT_EQ(FileDelete(MakeWStringPtr(L""), false), -50);
    EXPECT_TRUE(witness.StillThere());
}

TEST_F(WindowsFileOperationsTest, DeletesFilesAndWholeFoldersSilently)
{
    MakeFile(L"gone.txt");
    MakeFile(L"tree\\inner\\deep.txt");
    fs::path locked = MakeFile(L"tree\\locked.txt");
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(FileDelete(P(Path(L"gone.txt")), false), 0);
    EXPECT_EQ(FileDelete(P(Path(L"tree")), false), 0);
    EXPECT_FALSE(fs::exists(Path(L"gone.txt")));
    EXPECT_FALSE(fs::exists(Path(L"tree")));
    // forward slashes name the same items
    MakeFile(L"slashed\\a.txt");
    std::wstring slashed = Path(L"slashed").wstring();
    for (wchar_t& c : slashed)
        if (c == L'\\')
            c = L'/';
    EXPECT_EQ(FileDelete(MakeWStringPtr(slashed), false), 0);
    EXPECT_FALSE(fs::exists(Path(L"slashed")));
}

// Asked, the shell confirms first: Yes removes the item, No keeps it.
TEST_F(WindowsFileOperationsTest, AskedTheShellConfirmsFirst)
{
    struct Case {
        const char* answer;
        bool removed;
    };
    for (const Case& c : {Case{"No", false}, Case{"Yes", true}}) {
        MakeFile(L"asked.txt");
        MakeFile(L"asked tree\\a.txt");
        kshost::AnswerAlerts(c.answer);
        short file = FileDelete(P(Path(L"asked.txt")), true);
        short tree = FileDelete(P(Path(L"asked tree")), true);
        kshost::AnswerAlerts("");
        EXPECT_EQ(fs::exists(Path(L"asked.txt")), !c.removed) << c.answer;
        EXPECT_EQ(fs::exists(Path(L"asked tree\\a.txt")), !c.removed) << c.answer;
        if (c.removed) {
            EXPECT_EQ(file, 0);
            EXPECT_EQ(tree, 0);
        }
    }
}

// The shell's list takes a path of 298 characters; a longer one is refused before anything is done.
TEST_F(WindowsFileOperationsTest, APathLongerThan298CharactersIsRefused)
{
    fs::path folder = MakeDeepTree(Path(L"long"), 200);
    for (size_t length : {size_t(298), size_t(299)}) {
        fs::path file = folder / std::wstring(length - folder.wstring().size() - 1, L'x');
        ASSERT_EQ(file.wstring().size(), length);
        HANDLE made = CreateFileW(Extended(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(made, INVALID_HANDLE_VALUE);
        CloseHandle(made);
        short expected = length == 298 ? 0 : -71;
        if (length > 298) {
            EXPECT_EQ(FileMoveToTrash(P(file), false), expected);
            EXPECT_TRUE(ExistsWhole(file));
        }
        EXPECT_EQ(FileDelete(P(file), false), expected) << length;
        EXPECT_EQ(ExistsWhole(file), expected != 0) << length;
    }
}

TEST_F(WindowsFileOperationsTest, DeletesTreesDeeperThanMaxPathAndNothingElse)
{
    CurrentFolderWitness witness;
    MakeFile(L"neighbour.txt");
    fs::path deepest = MakeDeepTree(Path(L"deep"), 400);
    SetFileAttributesW(Extended(deepest / L"leaf.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(ExistsWhole(deepest / L"leaf.txt"));
    EXPECT_EQ(FileDelete(P(Path(L"deep")), false), 0);
    EXPECT_FALSE(ExistsWhole(Path(L"deep")));
    EXPECT_TRUE(fs::exists(Path(L"neighbour.txt")));
    EXPECT_TRUE(witness.StillThere());
}

TEST_F(WindowsFileOperationsTest, RecyclesFilesFoldersAndDeepTrees)
{
    fs::path trash = TrashFiles();
    if (trash.empty())
        GTEST_SKIP() << "the run sets no XDG_DATA_HOME for wine's trash";
    CurrentFolderWitness witness;
    std::wstring file = TrashName(L"report.txt");
    std::wstring tree = TrashName(L"tree");
    std::wstring deep = TrashName(L"deep");
    std::wstring distant = TrashName(L"far.txt");
    MakeFile(file, "report");
    MakeFile(tree + L"\\inner\\a.txt");
    fs::path deepest = MakeDeepTree(Path(deep), 400);
    fs::path farFile = MakeDeepTree(Path(L"long"), 300) / distant;
    std::ofstream(fs::path(Extended(farFile))) << "far";
    fs::path leafInTrash = trash / deep / deepest.lexically_relative(Path(deep)) / L"leaf.txt";

    EXPECT_EQ(FileMoveToTrash(P(Path(file)), false), 0);
    kshost::AnswerAlerts("Yes");
    EXPECT_EQ(FileMoveToTrash(P(Path(tree)), true), 0);
    kshost::AnswerAlerts("");
    EXPECT_EQ(FileMoveToTrash(P(Path(deep)), false), 0);
    EXPECT_EQ(FileMoveToTrash(P(farFile), false), -71);
    EXPECT_TRUE(ExistsWhole(farFile));
    EXPECT_FALSE(fs::exists(trash / distant));

    for (const std::wstring& name : {file, tree, deep}) {
        EXPECT_FALSE(ExistsWhole(Path(name)));
        EXPECT_TRUE(fs::exists(trash / name));
    }
    EXPECT_TRUE(fs::exists(trash / tree / L"inner" / L"a.txt"));
    EXPECT_TRUE(ExistsWhole(leafInTrash));
    EXPECT_TRUE(witness.StillThere());
}

// What stands at a path, a reparse point not followed: a symbolic link or a junction made through
// the system is a link, whatever it points at.
TEST_F(WindowsFileOperationsTest, LinkStatusSeesReparsePoints)
{
    MakeFolder(L"real");
    MakeFile(L"real\\f.txt");
    EXPECT_EQ(GetLinkStatus(Path(L"real").wstring()), KSLinkStatus::Folder);
    EXPECT_EQ(GetLinkStatus(Path(L"real\\f.txt").wstring()), KSLinkStatus::Other);
    EXPECT_EQ(GetLinkStatus(Path(L"missing").wstring()), KSLinkStatus::Missing);
    EXPECT_EQ(GetLinkStatus(Path(L"missing\\deeper.txt").wstring()), KSLinkStatus::Missing);
    const fs::path link = Path(L"link");
    // wine answers success and makes nothing
    if (!CreateSymbolicLinkW(link.c_str(), Path(L"real").c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        AttributesOf(link) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the system makes no symbolic link here";
    EXPECT_EQ(GetLinkStatus(link.wstring()), KSLinkStatus::Link);
    EXPECT_EQ(GetLinkStatus((link / L"f.txt").wstring()), KSLinkStatus::Other);
    RemoveDirectoryW(link.c_str());
}

// The names the system gives no item or takes for another: kept for devices (any case, with or
// without an extension), ending in a dot or a blank, holding a character no name may hold, longer
// than 255 units.
TEST(WindowsItemNames, NamesTheSystemRefuses)
{
    const struct {
        const wchar_t* name;
        bool refused;
    } cases[] = {
        {L"CON", true},         {L"con", true},          {L"NUL.txt", true},    {L"aux", true},
        {L"Prn .log", true},    {L"COM1", true},         {L"lpt9.tar.gz", true}, {L"COM\u00b9", true},
        {L"CONIN$", true},      {L"trail.", true},       {L"trail ", true},     {L"a:b", true},
        {L"what?", true},       {L"tab\there", true},    {L"pipe|", true},      {L"COM0", false},
        {L"CONSOLE", false},    {L"com10", false},       {L"nul_x.txt", false}, {L"x.con", false},
        {L".hidden", false},    {L"M\u00fcller.txt", false}, {L"a b.c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemRefusesName(c.name), c.refused) << fs::path(c.name).string();
    EXPECT_FALSE(SystemRefusesName(std::wstring(255, L'\u00e9')));
    EXPECT_TRUE(SystemRefusesName(std::wstring(256, L'n')));
}
