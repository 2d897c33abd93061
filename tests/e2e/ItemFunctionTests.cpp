// The functions on one item named by a path, through the host simulator.
#include <fstream>

#include "E2ETestSupport.h"

namespace fs = std::filesystem;

namespace {

using Outcome = std::pair<std::string, std::string>;

// Each test names items below root, the canonical home, in one of two spellings: Path and Folder
// give the system's own, Reference and FolderReference the host's. Try then runs one function and
// returns its result beside the last error, so a single comparison with an Outcome checks both.
class ItemFunctionTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        Start();
        root = fs::canonical(home);
    }
    std::string Path(const std::string& name) const { return (root / name).make_preferred().string(); }
    // Folder("") ends in two separators, since root / "" already ends in one.
    std::string Folder(const std::string& name) const { return Path(name) + separator; }
    std::string Reference(const std::string& name) const { return HostReference(root / name); }
    std::string FolderReference(const std::string& name) const { return HostReference(root / name, true); }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // function reads it. A missing parent folder is not made.
    void MakeFile(const std::string& name) const { std::ofstream(root / name) << "x"; }
    // The result's text, or "(none)" when the call set no result, and the last error's text.
    Outcome Try(const std::string& name, const std::vector<std::string>& args)
    {
        // The result is kept before LastResult asks the plug-in again. The answer is expected to
        // be 0 for refusals too: they show in the two texts.
        kshost::CallResult r = Call(name, args);
        EXPECT_TRUE(r.called) << r.refusal;
        EXPECT_EQ(r.answer, 0);
        // An empty text that was set stays "", which differs from no result at all; refusals use
        // both, depending on the function.
        return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
    }

    fs::path root;
    const std::string separator = std::string(1, static_cast<char>(fs::path::preferred_separator));
};

}  // namespace

TEST_F(ItemFunctionTest, ConvertPathToEachTarget)
{
    MakeFile("a.jpg");
    MakeFile("b.mov");
    MakeFile("c.txt");
    // Dropping the four letters of "file" keeps the build's part of the prefix: "filemac:/..."
    // becomes "imagemac:/..." and "filewin:/..." becomes "imagewin:/...".
    const std::string picture = "image" + Reference("a.jpg").substr(4);
    const std::string movie = "movie" + Reference("b.mov").substr(4);
    const std::string badTarget = "-008 (Incorrect parameters - target format)";
    const std::string badPath = "-008 (Incorrect parameters - path)";
    // An empty target means the file text, also for a picture text, and target words ignore case.
    // Image and movie depend on the item: a .txt as image or a .jpg as movie is refused with the
    // same message as the unknown word "picture". The other build's text is refused for its path.
    const struct {
        std::string path, target;
        Outcome outcome;
    } cases[] = {
        {Path("c.txt"), "", {Reference("c.txt"), "000 (OK)"}},
        {Path("c.txt"), "file", {Reference("c.txt"), "000 (OK)"}},
        {Reference("c.txt"), "system", {Path("c.txt"), "000 (OK)"}},
        {Reference("c.txt"), "SYSTEM", {Path("c.txt"), "000 (OK)"}},
        {Path("a.jpg"), "image", {picture, "000 (OK)"}},
        {Path("a.jpg"), "IMAGE", {picture, "000 (OK)"}},
        {Path("b.mov"), "movie", {movie, "000 (OK)"}},
        {picture, "", {Reference("a.jpg"), "000 (OK)"}},
        {movie, "system", {Path("b.mov"), "000 (OK)"}},
        {Path("c.txt"), "image", {"", badTarget}},
        {Path("a.jpg"), "movie", {"", badTarget}},
        {Path("c.txt"), "picture", {"", badTarget}},
        {OtherBuildReference(), "system", {"", badPath}},
        {OtherBuildReference(), "file", {"", badPath}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try("Kestr_ConvertPath", {c.path, c.target}), c.outcome) << c.path << " to " << c.target;
}

TEST_F(ItemFunctionTest, APrefixAloneIsRefusedByBothBuilds)
{
    const std::string badPath = "-008 (Incorrect parameters - path)";
    // Three prefixes with three targets make nine calls. With nothing after the colon the result
    // is a set but empty text, whereas an empty argument sets none.
    for (const std::string prefix : {"file:", IsWindowsBuild() ? "filewin:" : "filemac:", "image:"})
        for (const char* target : {"", "system", "file"})
            EXPECT_EQ(Try("Kestr_ConvertPath", {prefix, target}), Outcome("", badPath)) << prefix << " to " << target;
}

TEST_F(ItemFunctionTest, ConvertPathKeepsAnotherVolume)
{
    // Texts naming a volume (or drive) other than the one the test runs on, whose items need not exist.
    const std::string file = IsWindowsBuild() ? "filewin:/Q:/Data/Plans/p.txt" : "filemac:/Data/Plans/p.txt";
    const std::string picture = IsWindowsBuild() ? "imagewin:/Q:/Disk/a.jpg" : "imagemac:/Disk/a.jpg";
    const std::string pictureFile = IsWindowsBuild() ? "filewin:/Q:/Disk/a.jpg" : "filemac:/Disk/a.jpg";
    EXPECT_EQ(Try("Kestr_ConvertPath", {file}), Outcome(file, "000 (OK)"));
    EXPECT_EQ(Try("Kestr_ConvertPath", {picture}), Outcome(pictureFile, "000 (OK)"));
    // text to native and back lands on the same item
    kshost::CallResult native = Call("Kestr_ConvertPath", {file, "system"});
    // The first part of the Mac text is the volume, so "/Data/Plans" lies below /Volumes; on
    // Windows the drive loses its leading slash and the other slashes become backslashes.
    EXPECT_EQ(native.text, IsWindowsBuild() ? "Q:\\Data\\Plans\\p.txt" : "/Volumes/Data/Plans/p.txt");
    EXPECT_EQ(Try("Kestr_ConvertPath", {native.text}), Outcome(file, "000 (OK)"));
}

TEST_F(ItemFunctionTest, ConvertPathRewritesOnlyRealPictureAndMoviePaths)
{
    // A relative native path that merely begins with "image" or "movie" is no picture text.
    FMXHost_SetCalculation("Get(FilePath)", HostReference(root / "Contacts.fmp12").c_str(), 0);
    // The database named above lies in root, and its folder is the base for relative paths. The
    // database file itself is not created.
    EXPECT_EQ(Try("Kestr_ConvertPath", {"images/a.jpg", "system"}), Outcome(Path("images/a.jpg"), "000 (OK)"));
    EXPECT_EQ(Try("Kestr_ConvertPath", {"movies/b.mov", "system"}), Outcome(Path("movies/b.mov"), "000 (OK)"));
}

TEST_F(ItemFunctionTest, RelativePathsNameItemsInTheDatabasesFolder)
{
    fs::create_directory(root / "db");
    // The database sits in db rather than root, so an item resolved against the wrong folder shows
    // up in the paths expected below.
    FMXHost_SetCalculation("Get(FilePath)", HostReference(root / "db" / "Contacts.fmp12").c_str(), 0);
    const std::string ok = "000 (OK)";
    // the same item is written, read, tested, converted, split and aliased
    EXPECT_EQ(Try("Kestr_WriteTextFile", {"x", "notes.txt"}), Outcome(ok, ok));
    // Read from the disk directly: a wrong base folder shared by the writing and reading functions
    // would otherwise go unseen.
    EXPECT_EQ(ReadFile(root / "db" / "notes.txt"), "x");
    EXPECT_EQ(Try("Kestr_GetTextFile", {"notes.txt", "UTF-8"}), Outcome("x", ok));
    EXPECT_EQ(Try("Kestr_GetItemExistence", {"notes.txt"}), Outcome(ok, ok));
    EXPECT_EQ(Try("Kestr_ConvertPath", {"notes.txt"}), Outcome(Reference("db/notes.txt"), ok));
    EXPECT_EQ(Try("Kestr_ConvertPath", {"notes.txt", "system"}), Outcome(Path("db/notes.txt"), ok));
    EXPECT_EQ(Try("Kestr_GetParentFolder", {"notes.txt"}), Outcome(FolderReference("db"), ok));
    EXPECT_EQ(Try("Kestr_GetItemName", {"notes.txt"}), Outcome("notes.txt", ok));
    // items that do not exist yet
    EXPECT_EQ(Try("Kestr_ConvertPath", {"later/new.txt"}), Outcome(Reference("db/later/new.txt"), ok));
    EXPECT_EQ(Try("Kestr_ConvertPath", {"later/new.txt", "system"}), Outcome(Path("db/later/new.txt"), ok));
    EXPECT_EQ(Try("Kestr_CreateFolder", {"sub/deeper"}), Outcome(ok, ok));
    EXPECT_TRUE(fs::is_directory(root / "db" / "sub" / "deeper"));
    // The error gives the resolved absolute path, not the relative text that was passed.
    const std::string missing = "-053 (Item not found - " + Path("db/gone.txt") + ")";
    EXPECT_EQ(Try("Kestr_GetItemExistence", {"gone.txt"}), Outcome(missing, missing));
}

TEST_F(ItemFunctionTest, AnAliasOfARelativeSourceLinksToItsAbsolutePath)
{
    fs::create_directory(root / "db");
    FMXHost_SetCalculation("Get(FilePath)", HostReference(root / "db" / "Contacts.fmp12").c_str(), 0);
    MakeFile("db/Report.pdf");
    // The alias keeps the full name of its source, extension included: "Report.pdf alias", with
    // ".lnk" after it on Windows.
    const std::string alias = Path("db/Report.pdf alias") + (IsWindowsBuild() ? ".lnk" : "");
    EXPECT_EQ(Try("Kestr_CreateAlias", {"Report.pdf"}), Outcome(alias, "000 (OK)"));
    if (!IsWindowsBuild()) {
        // The link lies beside its source, so a relative target "Report.pdf" would lead to the
        // file as well; only reading the link shows that the path is absolute.
        EXPECT_EQ(fs::read_symlink(alias), root / "db" / "Report.pdf");
        EXPECT_TRUE(fs::exists(alias));  // the link leads to the file
    } else {
        EXPECT_TRUE(fs::is_regular_file(alias));
    }
}

TEST_F(ItemFunctionTest, WithoutADatabaseFolderRelativePathsAreRefused)
{
    // no database open, and one served by another computer: no folder to resolve against
    const std::string name = "kestrune-relative-" + std::to_string(ProcessId());
    // A relative path must not fall back to the process's working folder, so that is where the
    // checks for new items in each round look. The process number in the name keeps runs side by
    // side apart.
    const fs::path here = fs::current_path();
    for (const char* answer : {"", "fmnet:/192.168.0.5/Sales.fmp12"}) {
        // Each round starts without the previous answer; in the first the calculation stays unset.
        FMXHost_ClearCalculations();
        if (*answer)
            FMXHost_SetCalculation("Get(FilePath)", answer, 0);
        // The message names the parameter as the refusing function calls it, and the result
        // differs too: writing, testing and creating a folder return the message, converting an
        // empty text, the rest nothing.
        const std::string path = "-008 (Incorrect parameters - path)";
        const std::string filePath = "-008 (Incorrect parameters - filePath)";
        const std::string folderPath = "-008 (Incorrect parameters - folderPath)";
        EXPECT_EQ(Try("Kestr_WriteTextFile", {"x", name + ".txt"}), Outcome(filePath, filePath));
        EXPECT_EQ(Try("Kestr_GetTextFile", {name + ".txt"}), Outcome("(none)", filePath));
        EXPECT_EQ(Try("Kestr_GetItemExistence", {name + ".txt"}), Outcome(filePath, filePath));
        EXPECT_EQ(Try("Kestr_CreateFolder", {name}), Outcome(folderPath, folderPath));
        EXPECT_EQ(Try("Kestr_CreateAlias", {name + ".txt"}), Outcome("(none)", path));
        EXPECT_EQ(Try("Kestr_ConvertPath", {name + ".txt"}), Outcome("", path));
        EXPECT_EQ(Try("Kestr_ConvertPath", {name + ".txt", "system"}), Outcome("", path));
        EXPECT_EQ(Try("Kestr_GetParentFolder", {name + ".txt"}), Outcome("(none)", path));
        EXPECT_EQ(Try("Kestr_GetItemName", {name + ".txt"}), Outcome("(none)", path));
        EXPECT_FALSE(fs::exists(here / (name + ".txt")));
        EXPECT_FALSE(fs::exists(here / name));
        // absolute paths and host path texts as ever
        MakeFile("a.txt");
        EXPECT_EQ(Try("Kestr_GetItemExistence", {Path("a.txt")}), Outcome("000 (OK)", "000 (OK)"));
        EXPECT_EQ(Try("Kestr_ConvertPath", {Reference("a.txt"), "system"}), Outcome(Path("a.txt"), "000 (OK)"));
    }
}

TEST_F(ItemFunctionTest, ConvertPathOfNothingEndsAtOnce)
{
    EXPECT_EQ(Try("Kestr_ConvertPath", {""}), Outcome("(none)", "-008 (Incorrect parameters - path)"));
    // An empty path is logged at debug level, and the call ends before the line that marks a
    // finished function.
    std::string log = Log();
    EXPECT_NE(log.find("[debug] - -008 (Incorrect parameters - path)"), std::string::npos) << log;
    EXPECT_EQ(log.find("Function Kestr_ConvertPath finished"), std::string::npos) << log;
}

TEST_F(ItemFunctionTest, ParentFolder)
{
    // Only sub is made. An item need not exist to have a parent, but the folder form is given for
    // a parent that is there: root comes back in it, while the missing "sub/missing" comes back in
    // the plain form.
    fs::create_directory(root / "sub");
    const std::string bad = "-008 (Incorrect parameters - path)";
    const struct {
        std::string path;
        Outcome outcome;
    } cases[] = {
        {Path("missing.txt"), {FolderReference(""), "000 (OK)"}},
        {Folder("sub"), {FolderReference(""), "000 (OK)"}},
        {FolderReference("sub"), {FolderReference(""), "000 (OK)"}},
        {Path("sub/missing/deeper.txt"), {Reference("sub/missing"), "000 (OK)"}},
        {root.root_path().string(), {"(none)", bad}},
        {"", {"(none)", bad}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try("Kestr_GetParentFolder", {c.path}), c.outcome) << c.path;
}

TEST_F(ItemFunctionTest, ItemName)
{
    fs::create_directory(root / "sub");
    const std::string bad = "-008 (Incorrect parameters - path)";
    // For a root the name is the drive without its separator, such as "C:", or "/" elsewhere.
    const std::string rootName = IsWindowsBuild() ? root.root_name().string() : "/";
    const struct {
        std::string path;
        Outcome outcome;
    } cases[] = {
        {Path("a.txt"), {"a.txt", "000 (OK)"}},
        {Folder("sub"), {"sub", "000 (OK)"}},
        {FolderReference("sub"), {"sub", "000 (OK)"}},
        {root.root_path().string(), {rootName, "000 (OK)"}},
        {"", {"(none)", bad}},
        {OtherBuildReference(), {"(none)", bad}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try("Kestr_GetItemName", {c.path}), c.outcome) << c.path;
    // Kestr_GetItemName logs a refused path as an error, where Kestr_ConvertPath logs an empty one
    // at debug level.
    EXPECT_NE(Log().find("[error] - " + bad), std::string::npos);
}

TEST_F(ItemFunctionTest, CreateFolder)
{
    EXPECT_EQ(Try("Kestr_CreateFolder", {Path("a/b/c")}), Outcome("000 (OK)", "000 (OK)"));
    EXPECT_TRUE(fs::is_directory(root / "a/b/c"));
    // An existing folder is a failure, not a silent success, and a file in the way gives the same
    // code. The error shows the native path even when a host text was passed.
    const std::string exists = "-075 (File already exists - " + Path("a/b/c") + ")";
    EXPECT_EQ(Try("Kestr_CreateFolder", {Path("a/b/c")}), Outcome(exists, exists));
    MakeFile("file.txt");
    const std::string fileExists = "-075 (File already exists - " + Path("file.txt") + ")";
    EXPECT_EQ(Try("Kestr_CreateFolder", {Reference("file.txt")}), Outcome(fileExists, fileExists));
    const std::string bad = "-008 (Incorrect parameters - folderPath)";
    EXPECT_EQ(Try("Kestr_CreateFolder", {""}), Outcome(bad, bad));
    EXPECT_NE(Log().find("[debug] - -075 (File already exists - "), std::string::npos);
}

TEST_F(ItemFunctionTest, CreateAliasMakesTheBuildsAliasBesideTheSource)
{
    const std::string extension = IsWindowsBuild() ? ".lnk" : "";
    MakeFile("Report.pdf");
    const std::string alias = Path("Report.pdf alias") + extension;
    EXPECT_EQ(Try("Kestr_CreateAlias", {Path("Report.pdf")}), Outcome(alias, "000 (OK)"));
    if (IsWindowsBuild()) {
        EXPECT_TRUE(fs::is_regular_file(alias));
    } else {
        EXPECT_TRUE(fs::is_symlink(alias));
        EXPECT_EQ(fs::read_symlink(alias), root / "Report.pdf");
    }

    // A folder given as a host path text; the second parameter names nothing.
    fs::create_directory(root / "Work");
    EXPECT_EQ(Try("Kestr_CreateAlias", {FolderReference("Work"), Path("ignored")}),
              Outcome(Path("Work alias") + extension, "000 (OK)"));
    EXPECT_TRUE(fs::exists(Path("Work alias") + extension));
    EXPECT_FALSE(fs::exists(root / "ignored"));
}

TEST_F(ItemFunctionTest, CreateAliasRefusals)
{
    MakeFile("a.txt");
    // This first alias takes the name the second call needs. The refusal then carries no path,
    // unlike that of Kestr_CreateFolder.
    Try("Kestr_CreateAlias", {Path("a.txt")});
    EXPECT_EQ(Try("Kestr_CreateAlias", {Path("a.txt")}), Outcome("(none)", "-075 (File already exists)"));

    const std::string missing = "-053 (Item not found - " + Path("missing.txt") + ")";
    EXPECT_EQ(Try("Kestr_CreateAlias", {Path("missing.txt")}), Outcome("(none)", missing));
    // rfind with start 0 returns 0 only for a name beginning with "missing", so this proves that
    // the refused call left no alias behind.
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_NE(entry.path().filename().string().rfind("missing", 0), 0u) << entry.path();
    EXPECT_EQ(Try("Kestr_CreateAlias", {""}), Outcome("(none)", "-008 (Incorrect parameters - path)"));
    EXPECT_NE(Log().find("[error] - -053 (Item not found - "), std::string::npos);
}

TEST_F(ItemFunctionTest, ItemExistence)
{
    MakeFile("a.txt");
    const struct {
        std::string path, text;
    } cases[] = {
        {Path("a.txt"), "000 (OK)"},
        {Reference("a.txt"), "000 (OK)"},
        {Folder(""), "000 (OK)"},
        {Path("missing"), "-053 (Item not found - " + Path("missing") + ")"},
        {OtherBuildReference(), "-008 (Incorrect parameters - filePath)"},
        {"", "-008 (Incorrect parameters - filePath)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try("Kestr_GetItemExistence", {c.path}), Outcome(c.text, c.text)) << c.path;
}

TEST_F(ItemFunctionTest, ALinkWhoseTargetIsMissingDoesNotExist)
{
    std::error_code error;
    fs::create_symlink(root / "gone", root / "dangling", error);
    // symlink_status looks at the link itself; a status that follows it would report the missing
    // target and skip the test.
    if (error || !fs::is_symlink(fs::symlink_status(root / "dangling")))
        GTEST_SKIP() << "no symbolic links on this system";
    const std::string missing = "-053 (Item not found - " + Path("dangling") + ")";
    EXPECT_EQ(Try("Kestr_GetItemExistence", {Path("dangling")}), Outcome(missing, missing));
}

TEST_F(ItemFunctionTest, NamesOutsideTheBasicPlaneComeBackUnchanged)
{
    // The first character takes two bytes in UTF-8 and the second four; on Windows the second is a
    // surrogate pair.
    const std::string name = "\xC3\xA9\xF0\x9F\x98\x80.txt";  // é and U+1F600
    fs::path file = root / fs::u8path(name);
    std::ofstream(file) << "x";
    const std::string native = file.u8string();
    EXPECT_EQ(Try("Kestr_GetItemName", {native}), Outcome(name, "000 (OK)"));
    EXPECT_EQ(Try("Kestr_GetItemExistence", {native}), Outcome("000 (OK)", "000 (OK)"));
    kshost::CallResult reference = Call("Kestr_ConvertPath", {native});
    // The host text holds the name unescaped, and the way back must give the same native path.
    EXPECT_NE(reference.text.find(name), std::string::npos) << reference.text;
    EXPECT_EQ(Try("Kestr_ConvertPath", {reference.text, "system"}), Outcome(native, "000 (OK)"));
}
