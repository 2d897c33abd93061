// Reading and setting attributes through the host simulator.
#include <fstream>

#include "E2ETestSupport.h"

namespace fs = std::filesystem;

namespace {

using Outcome = std::pair<std::string, std::string>;

// Reads and sets attributes on files it makes in a temporary tree. Get and Set both answer a pair,
// the call's own result text and the last error's text, so one comparison checks the two together;
// a test that needs numbers or date parts uses Call directly instead.
class AttributeFunctionTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        Start();
        // The canonical form resolves links in the temporary folder's path, so paths built from it
        // can be compared with those the plug-in answers. It throws when the folder does not
        // exist, so the base SetUp has to run first.
        root = fs::canonical(home);
    }
    // Nothing is looked up on disk, so the name may belong to a missing item. On Windows the
    // slashes of "tree/a.txt" become backslashes, which the comparison with parentFolder depends
    // on.
    std::string Path(const std::string& name) const { return (root / name).make_preferred().string(); }
    void MakeFile(const std::string& name, const std::string& bytes = "x") const
    {
        fs::create_directories((root / name).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before the plug-in looks at the file. An existing file is emptied first.
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    // The result's text, or "(none)" when the call set no result, and the last error's text.
    Outcome Get(const std::string& path, const std::string& word)
    {
        kshost::CallResult r = Call("Kestr_GetAttribute", {path, word});
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(r.called) << r.refusal;
        return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
    }
    // Takes any host value, so that dates can be handed over as time stamps; the overload below
    // wraps plain text and ends up here.
    Outcome Set(const std::string& path, const std::string& word, const kshost::Value& value)
    {
        kshost::CallResult r = host->Call("Kestr_SetAttribute", {kshost::Value::Text(path), kshost::Value::Text(word), value});
        EXPECT_TRUE(r.called) << r.refusal;
        return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
    }
    Outcome Set(const std::string& path, const std::string& word, const std::string& value)
    {
        return Set(path, word, kshost::Value::Text(value));
    }
    // Links where the system lets the test make them.
    bool MakeLink(const std::string& target, const std::string& name)
    {
        // With an error code a refused link makes the function answer false instead of throwing,
        // and the tests then adapt what they expect.
        std::error_code error;
        // The link holds an absolute target below the root: "missing" for "counted/dangling" means
        // root/missing, not counted/missing. The target need not exist.
        fs::create_symlink(root / target, root / name, error);
        return !error;
    }

    fs::path root;
    // A successful set returns its status with a closing carriage return, while the last error
    // holds the same status without one.
    const Outcome ok = {"000 (OK)\r", "000 (OK)"};
};

}  // namespace

TEST_F(AttributeFunctionTest, ReadsNamesSizesTypesAndCounts)
{
    // The three files hold 5, 10 and 0 bytes, so the size of "tree" is 15. Its counts take in the
    // subfolder's content: 3 files and 1 folder make 4 items.
    MakeFile("tree/a.txt", "12345");
    MakeFile("tree/sub/b.jpg", "1234567890");
    MakeFile("tree/sub/c.mov", "");
    fs::create_directory(root / "empty");
    MakeFile("counted/a.txt");
    fs::create_directory(root / "counted/sub");
    // A dangling link counts as an item but as neither file nor folder: 1 file, 1 folder and the
    // link give 3, or 2 where no link could be made.
    const bool linked = MakeLink("missing", "counted/dangling");
    // Words match in any case. A name is answered from the path alone, even for a missing item,
    // while a size needs the item itself. An unknown word is no error: it gives "0" and success.
    const struct {
        std::string path, word;
        Outcome outcome;
    } cases[] = {
        {Path("tree/a.txt"), "name", {"a.txt", "000 (OK)"}},
        {Path("tree/a.txt"), "NAME", {"a.txt", "000 (OK)"}},
        {Path("tree/a.txt"), "parentFolder", {Path("tree"), "000 (OK)"}},
        {Path("tree/a.txt"), "size", {"5", "000 (OK)"}},
        {Path("tree"), "Size", {"15", "000 (OK)"}},
        {Path("empty"), "size", {"0", "000 (OK)"}},
        {Path("tree"), "fmType", {"folder", "000 (OK)"}},
        {Path("tree/a.txt"), "fmType", {"file", "000 (OK)"}},
        {Path("tree/sub/b.jpg"), "fmType", {"image", "000 (OK)"}},
        {Path("tree/sub/c.mov"), "FMTYPE", {"quicktime", "000 (OK)"}},
        {Path("tree"), "fileCount", {"3", "000 (OK)"}},
        {Path("tree"), "folderCount", {"1", "000 (OK)"}},
        {Path("tree"), "itemCount", {"4", "000 (OK)"}},
        {Path("counted"), "fileCount", {"1", "000 (OK)"}},
        {Path("counted"), "folderCount", {"1", "000 (OK)"}},
        {Path("counted"), "itemCount", {linked ? "3" : "2", "000 (OK)"}},
        {Path("empty"), "fileCount", {"0", "000 (OK)"}},
        {Path("tree/a.txt"), "fileCount", {"(none)", "-099 (Unknown Error)"}},
        {Path("missing.txt"), "size", {"(none)", "-099 (Unknown Error)"}},
        {Path(std::string(256, 'n') + ".txt"), "size", {"(none)", "-099 (Unknown Error)"}},
        {Path("tree/" + std::string(300, 'n')), "size", {"(none)", "-099 (Unknown Error)"}},
        {Path("missing.txt"), "name", {"missing.txt", "000 (OK)"}},
        {Path("tree/a.txt"), "colour", {"0", "000 (OK)"}},
        {Path("tree/.secret"), "name", {".secret", "000 (OK)"}},
        {"", "name", {"(none)", "-008 (Incorrect parameters - path)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.path, c.word), c.outcome) << c.path << " " << c.word;
    // The log escapes quotation marks, so the text searched for has a backslash before each.
    EXPECT_NE(Log().find("[error] - Incorrect parameter \\\"path\\\""), std::string::npos) << Log();
    EXPECT_NE(Log().find("[debug] - attribute:  colour"), std::string::npos);
    EXPECT_NE(Log().find("[debug] - size: 15"), std::string::npos);
}

TEST_F(AttributeFunctionTest, TheRootIsAVolumeAndTheArchiveFlagIsTheBuildsOwn)
{
    std::string top = IsWindowsBuild() ? root.root_path().string() : "/";
    EXPECT_EQ(Get(top, "fmType"), Outcome("volume", "000 (OK)"));
    MakeFile("a.txt");
    if (IsWindowsBuild())
        EXPECT_EQ(Get(Path("a.txt"), "archive").second, "000 (OK)");
    else
        EXPECT_EQ(Get(Path("a.txt"), "archive"), Outcome("(none)", "000 (OK)"));
}

TEST_F(AttributeFunctionTest, VolumeFiguresAndNames)
{
    MakeFile("a.txt");
    kshost::CallResult capacity = Call("Kestr_GetAttribute", {Path("a.txt"), "volumeCapacity"});
    kshost::CallResult free = Call("Kestr_GetAttribute", {Path("a.txt"), "volumeFreeSpace"});
    kshost::CallResult used = Call("Kestr_GetAttribute", {Path("a.txt"), "volumeUsedSpace"});
    EXPECT_GT(capacity.number, 0);
    EXPECT_LE(free.number, capacity.number);
    // The three figures come from separate calls, and other programs may write to the disk in
    // between; one percent of the capacity is allowed for that.
    EXPECT_NEAR(used.number, capacity.number - free.number, capacity.number / 100);
    Outcome fileSystem = Get(Path("a.txt"), "volumeFileSystem");
    EXPECT_FALSE(fileSystem.first.empty());
    EXPECT_EQ(fileSystem.second, "000 (OK)");
    if (!IsWindowsBuild())
        EXPECT_EQ(Get(Path("a.txt"), "volumeName"), Outcome("Macintosh HD", "000 (OK)"));
}

TEST_F(AttributeFunctionTest, DatesAreSetAndReadBackAsLocalTimes)
{
    MakeFile("a.txt");
    // Day 15 cannot be a month, so day and month swapped on the way would show up when the date is
    // read back.
    EXPECT_EQ(Set(Path("a.txt"), "MODIFIED", kshost::Value::TimeStamp("1/15/2024 9:30:05")), ok);
    kshost::CallResult r = Call("Kestr_GetAttribute", {Path("a.txt"), "Modified"});
    EXPECT_EQ(r.nativeType, 4);  // a time value, not a timestamp
    EXPECT_EQ(std::vector<int>({r.year, r.month, r.day, r.hour, r.minute, r.second}),
              std::vector<int>({2024, 1, 15, 9, 30, 5}));
    EXPECT_EQ(Set(Path("a.txt"), "accessed", kshost::Value::TimeStamp("2/1/2023 12:00:00")), ok);
    r = Call("Kestr_GetAttribute", {Path("a.txt"), "accessed"});
    EXPECT_EQ(std::vector<int>({r.year, r.month, r.day, r.hour}), std::vector<int>({2023, 2, 1, 12}));
}

// The steps build on each other: a.txt becomes b.txt, then b, while c.txt stays as the name
// already taken.
TEST_F(AttributeFunctionTest, RenamingTakesANameAndNeverReplaces)
{
    MakeFile("a.txt", "first");
    MakeFile("c.txt", "other");
    const std::string badValue = "-008 (Incorrect parameters - value)";
    EXPECT_EQ(Set(Path("a.txt"), "name", "b.txt"), ok);
    EXPECT_TRUE(fs::exists(root / "b.txt"));
    // The value is the whole new name; the old extension is not carried over.
    EXPECT_EQ(Set(Path("b.txt"), "Name", "b"), ok);
    EXPECT_TRUE(fs::exists(root / "b"));
    EXPECT_EQ(Set(Path("b"), "name", "c.txt"),
              Outcome("-075 (File already exists)\r", "-075 (File already exists - " + Path("c.txt") + ")"));
    EXPECT_EQ(ReadFile(root / "b"), "first");
    EXPECT_EQ(ReadFile(root / "c.txt"), "other");
    // A backslash separates folders only on Windows, so the last value differs by build.
    for (const std::string& value : std::vector<std::string>{"sub/d.txt", "..", ".", IsWindowsBuild() ? "x\\y" : "../up"})
        EXPECT_EQ(Set(Path("b"), "name", value), Outcome("-008 (Incorrect parameters)\r", badValue)) << value;
    EXPECT_TRUE(fs::exists(root / "b"));
    EXPECT_EQ(Set(Path("b"), "name", ""), Outcome("-058 (Access denied)\r", "-058 (Access denied)\r"));
    EXPECT_TRUE(fs::exists(root / "b"));
}

TEST_F(AttributeFunctionTest, MissingItemsAndUnknownWords)
{
    MakeFile("a.txt");
    std::vector<std::string> missing = {"missing.txt"};
    // A link whose target is gone must be reported like an item that does not exist.
    if (MakeLink("gone", "dangling"))
        missing.push_back("dangling");
    for (const std::string& name : missing)
        EXPECT_EQ(Set(Path(name), "hidden", "1"),
                  Outcome("-053 (Item not found)\r", "-053 (Item not found - " + Path(name) + ")"));
    // Setting takes one path, not a list: two paths joined by a carriage return are looked up as a
    // single item, which is not found.
    EXPECT_EQ(Set(Path("a.txt") + "\r" + Path("a.txt"), "hidden", "1").first, "-053 (Item not found)\r");
    // The trailing space makes this an unknown word, which is accepted without effect.
    EXPECT_EQ(Set(Path("a.txt"), "hidden ", "1"), ok);
    EXPECT_EQ(Set(Path("a.txt"), IsWindowsBuild() ? "tag" : "archive", "1"), ok);
    EXPECT_EQ(Set(Path("a.txt"), "hidden", "5"), ok);
    EXPECT_EQ(Set(Path("a.txt"), "hidden", "-1"), ok);
    // Still 0, which shows that "hidden ", 5 and -1 all reported success but changed nothing.
    EXPECT_EQ(Get(Path("a.txt"), "hidden").first, "0");
    EXPECT_NE(Log().find("[debug] - attribute NO SET "), std::string::npos);
    kshost::CallResult r = Call("Kestr_SetAttribute", {"", "hidden", "1"});
    EXPECT_EQ(r.nativeType, 0);
    EXPECT_EQ(LastResult().text, "-008 (Incorrect parameters - path)");
}

TEST_F(AttributeFunctionTest, HiddenAndReadOnlyOnAnItemAndThroughAFolder)
{
    // One setting and what is read afterwards of `read` (the value, or only a success when none).
    struct Read {
        const char* item;
        const char* value;
    };
    struct Step {
        const char* item;
        const char* word;
        const char* value;
        std::vector<Read> reads;
    };
    // The word set and the word read back can differ: readOnly is checked through writable. Each
    // case works in a folder of its own, so the attributes left by one cannot disturb the next.
    const struct {
        const char* folder;
        const char* read;
        std::vector<Step> steps;
        std::vector<const char*> logged;
    } cases[] = {
        {"hidden",
         "hidden",
         {
             {"f/a.txt", "Hidden", "1", {{"f/a.txt", "1"}}},
             {"f/a.txt", "hidden", "0", {{"f/a.txt", "0"}}},
             // 2 hides what lies below, 3 shows it again; the folder itself stays as it is
             {"f", "hidden", "2", {{"f/a.txt", "1"}, {"f/sub", "1"}, {"f/sub/b.txt", "1"}, {"f", "0"}}},
             {"f", "hidden", "3", {{"f/a.txt", "0"}, {"f/sub", "0"}, {"f/sub/b.txt", "0"}}},
             // a file has nothing below it
             {"f/a.txt", "hidden", "2", {{"f/a.txt", "0"}}},
         },
         {"[debug] - attribute->compare(hidden) ", "[debug] - hidden value == 2 "}},
        {"readOnly",
         "writable",
         {
             {"f/a.txt", "READONLY", "1", {{"f/a.txt", nullptr}}},
             {"f/a.txt", "readOnly", "0", {}},
             {"f", "readOnly", "3", {}},
             {"f", "readOnly", "2", {}},
         },
         {"[debug] - attribute->compare(readOnly) ", "[debug] - value == 3 "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = std::string(c.folder) + "/";
        MakeFile(folder + "f/a.txt");
        MakeFile(folder + "f/sub/b.txt");
        // Order matters, since each step starts from what the last one left: f/a.txt is hidden
        // through its folder by 2 and must be shown again by 3 before the file's own 2 can be seen
        // to do nothing.
        for (const Step& step : c.steps) {
            EXPECT_EQ(Set(Path(folder + step.item), step.word, step.value), ok) << step.item << " " << step.value;
            for (const Read& read : step.reads) {
                Outcome got = Get(Path(folder + read.item), c.read);
                EXPECT_EQ(got.second, "000 (OK)") << read.item;
                // Without an expected value only the successful read is checked.
                if (read.value)
                    EXPECT_EQ(got.first, read.value) << read.item << " after " << step.item << " " << step.value;
            }
        }
        for (const char* line : c.logged)
            EXPECT_NE(Log().find(line), std::string::npos) << line;
    }
}
