// Kestr_GetTextFile and Kestr_WriteTextFile through the host simulator.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include "E2ETestSupport.h"

namespace fs = std::filesystem;

namespace {

// Starts the plug-in before each test and keeps the test files under `home`. Tests place or
// inspect raw bytes with WriteBytes and Bytes, which go round the plug-in, and use Read and Write
// for the side under test, so an error in the plug-in's reading cannot hide one in its writing.
class TextFileFunctionTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        Start();
    }
    std::string Path(const std::string& name) const { return (home / name).string(); }
    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        // Binary mode keeps "\r\n" and "\n" as given on Windows too. The temporary stream closes
        // at the end of the statement, so the bytes are written out before the plug-in opens the
        // file.
        std::ofstream(home / name, std::ios::binary) << bytes;
    }
    std::string Bytes(const std::string& name) const { return ReadFile(home / name); }

    kshost::CallResult Read(const std::string& name, const std::string& encoding = "UTF-8")
    {
        // Both arguments are passed even when `encoding` is empty. A test that needs the encoding
        // left out altogether has to use Call directly.
        return Call("Kestr_GetTextFile", {Path(name), encoding});
    }
    kshost::CallResult Write(const std::string& text, const std::string& name, const std::string& control = "",
                             const std::string& encoding = "")
    {
        // All four arguments are passed, with empty strings for what the test does not name. An
        // empty control word appends, and an empty encoding keeps the one set by an earlier write.
        return Call("Kestr_WriteTextFile", {text, Path(name), control, encoding});
    }
};

}  // namespace

TEST_F(TextFileFunctionTest, ReadingTurnsLineEndsIntoLineFeeds)
{
    // A file with "\r\n" gains a line feed at its end, while one with lone "\r" or "\n" does not:
    // "a\r\nb" reads as "a\nb\n", but "a\rb" as "a\nb".
    const struct {
        std::string file, text;
    } cases[] = {
        {"a\nb", "a\nb"},
        {"a\nb\n", "a\nb\n"},
        {"a\r\nb", "a\nb\n"},
        {"a\rb", "a\nb"},
    };
    for (const auto& c : cases) {
        WriteBytes("lines.txt", c.file);
        kshost::CallResult r = Read("lines.txt");
        ASSERT_TRUE(r.called) << r.refusal;
        EXPECT_EQ(r.answer, 0);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(LastResult().text, "000 (OK)");
    }
}

TEST_F(TextFileFunctionTest, ReadingConvertsFromTheNamedEncoding)
{
    WriteBytes("latin.txt", "caf\xE9");
    EXPECT_EQ(Read("latin.txt", "ISO-8859-1").text, "caf\xC3\xA9");
    // A name the converter does not know: the joined lines unconverted.
    WriteBytes("plain.txt", "a\rb");
    // The same bytes read as UTF-8 give "a\nb" without the final line feed; here the lines are
    // joined with one after each.
    EXPECT_EQ(Read("plain.txt", "NO-SUCH-ENCODING").text, "a\nb\n");
    EXPECT_EQ(LastResult().text, "000 (OK)");
    WriteBytes("empty.txt", "");
    kshost::CallResult r = Read("empty.txt");
    // An empty file still gives a text result, unlike a missing one, whose native type is 0.
    EXPECT_EQ(r.nativeType, fmx::Data::kDTText);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(LastResult().text, "000 (OK)");
}

// UTF-16 units as little-endian bytes after a byte-order mark, or big-endian ones.
static std::string MarkedUTF16(const std::u16string& units, bool bigEndian = false)
{
    // The mark is U+FEFF in the chosen byte order. For example U+00E9 follows it as E9 00 in
    // little-endian order and as 00 E9 in big-endian order.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST_F(TextFileFunctionTest, ReadingWithoutAnEncodingTakesUTF8AndMarkedUTF16)
{
    // A UTF-8 byte-order mark stays in the text, whereas a UTF-16 mark is used to pick the byte
    // order and then dropped. The last row holds a surrogate pair, which must join into one
    // four-byte UTF-8 character.
    const struct {
        std::string file, text;
    } cases[] = {
        {"a\nb", "a\nb"},
        {"a\r\nb", "a\nb\n"},
        {"\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\rfin\r", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\nfin\n"},
        {MarkedUTF16(u"\u00E9t\u00E9\r\nfin"), "\xC3\xA9t\xC3\xA9\nfin\n"},
        {MarkedUTF16(u"a\rb \U0001F600", true), "a\nb \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        WriteBytes("text.txt", c.file);
        // An empty name and these two spellings of UTF-8 must behave alike, even for files marked
        // as UTF-16.
        for (const char* encoding : {"", "utf-8", "UTF8"}) {
            EXPECT_EQ(Read("text.txt", encoding).text, c.text) << "'" << encoding << "' " << c.text;
            EXPECT_EQ(LastResult().text, "000 (OK)");
        }
        // Leaving the argument out must match passing an empty one.
        kshost::CallResult r = Call("Kestr_GetTextFile", {Path("text.txt")});
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(LastResult().text, "000 (OK)");
    }
    WriteBytes("wide.txt", MarkedUTF16(u"a\r\nb"));
    for (const char* encoding : {"UTF-16", "utf-16", "UTF16"})
        EXPECT_EQ(Read("wide.txt", encoding).text, "a\nb\n") << encoding;
}

TEST_F(TextFileFunctionTest, ReadingSomethingMissingOrUnreadable)
{
    kshost::CallResult r = Read("missing.txt");
    // Native type 0 means that the call set no result at all, which tells a failed read from an
    // empty file.
    EXPECT_EQ(r.nativeType, 0);
    EXPECT_EQ(LastResult().text, "-053 (Item not found - " + Path("missing.txt") + ")");

    Call("Kestr_GetTextFile", {""});
    EXPECT_EQ(LastResult().text, "-053 (Item not found - )");

    // A folder: the file-system error's number with the generic text, and no result.
    fs::create_directory(home / "folder");
    r = Read("folder");
    EXPECT_EQ(r.nativeType, 0);
    EXPECT_EQ(LastResult().text, "-099 (Unknown Error)");
    // The script-step form gives access to the error number, which the text above does not show.
    // The number comes from the file system, so the test asks just for a positive one.
    EXPECT_GT(LastCodeAfterScriptStep("Kestr_GetTextFile", {Path("folder")}), 0);

    // Bytes that are no UTF-8 under an unknown encoding cannot become the host's text.
    WriteBytes("latin.txt", "caf\xE9");
    r = Read("latin.txt", "NO-SUCH-ENCODING");
    EXPECT_EQ(r.nativeType, 0);
    EXPECT_EQ(LastResult().text, "-099 (Unknown Error)");
    EXPECT_EQ(LastCodeAfterScriptStep("Kestr_GetTextFile", {Path("latin.txt"), "NO-SUCH-ENCODING"}), 10100);
}

TEST_F(TextFileFunctionTest, AppendWordsGiveTheirBytes)
{
    const struct {
        std::string control, bytes;
    } cases[] = {
        {"", "xx"}, {"append", "xx"}, {"Append", "xx"}, {"appendLine", "x\nx"}, {"APPENDLINE", "x\nx"},
        {"overwrite", "x"},
    };
    for (const auto& c : cases) {
        fs::remove(home / "out.txt");
        // The first write takes the empty control word and creates the file, so the second one
        // meets exactly "x". With "appendLine" the line feed goes between the two texts and none
        // follows the last: "x\nx".
        Write("x", "out.txt");
        kshost::CallResult r = Write("x", "out.txt", c.control);
        EXPECT_EQ(r.text, "000 (OK)") << c.control;
        EXPECT_EQ(Bytes("out.txt"), c.bytes) << c.control;
        EXPECT_EQ(LastResult().text, "000 (OK)");
    }
}

TEST_F(TextFileFunctionTest, CarriageReturnsBecomeCrLf)
{
    // A carriage return is the host's line end and grows to two bytes, while a line feed in the
    // text stays as it is, so one file can hold both kinds.
    Write("a\rb\nc", "out.txt", "overwrite");
    EXPECT_EQ(Bytes("out.txt"), "a\r\nb\nc");
}

TEST_F(TextFileFunctionTest, Utf16RoundTripsAMultiLineText)
{
    const std::string text = "\xC3\xA9t\xC3\xA9\rnuit \xE2\x82\xAC\rfin";
    EXPECT_EQ(Write(text, "wide.txt", "overwrite", "UTF-16").text, "000 (OK)");
    std::string bytes = Bytes("wide.txt");
    ASSERT_GE(bytes.size(), 2u);
    // Each UTF-16 unit takes two bytes, so an odd size would mean a torn unit or a line end
    // written as single bytes. Either byte order is accepted, as long as the mark states it.
    EXPECT_EQ(bytes.size() % 2, 0u);
    EXPECT_TRUE(bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF");
    kshost::CallResult r = Read("wide.txt", "UTF-16");
    // The text does not come back unchanged: its carriage returns were written as "\r\n", which
    // reading turns into line feeds with one more at the end.
    EXPECT_EQ(r.text, "\xC3\xA9t\xC3\xA9\nnuit \xE2\x82\xAC\nfin\n");
    EXPECT_EQ(LastResult().text, "000 (OK)");
}

// Names outside the system's code page are written, added to, overwritten and read under their
// own characters.
TEST_F(TextFileFunctionTest, NamesOfAnyCharactersAreWrittenAndRead)
{
    const std::string name = "\u03a9 \u65e5\u672c.txt";
    // Built as UTF-8 and passed through Call, because the fixture's Path() uses string(), which on
    // Windows goes through the system's code page and cannot carry these characters.
    const std::string path = (home / fs::u8path(name)).u8string();
    EXPECT_EQ(Call("Kestr_WriteTextFile", {"a", path, "overwrite"}).text, "000 (OK)");
    EXPECT_EQ(Call("Kestr_WriteTextFile", {"b", path}).text, "000 (OK)");
    EXPECT_EQ(ReadFile(home / fs::u8path(name)), "ab");
    EXPECT_EQ(Call("Kestr_WriteTextFile", {"c", path, "overwrite"}).text, "000 (OK)");
    EXPECT_EQ(ReadFile(home / fs::u8path(name)), "c");
    EXPECT_EQ(Call("Kestr_GetTextFile", {path, "UTF-8"}).text, "c");
    EXPECT_EQ(LastResult().text, "000 (OK)");
}

TEST_F(TextFileFunctionTest, TheEncodingStaysForLaterWrites)
{
    Write("\xC3\xA9", "sticky.txt", "overwrite", "ISO-8859-1");
    EXPECT_EQ(Bytes("sticky.txt"), "\xE9");
    // No encoding is named here, so the single byte E9 shows that ISO-8859-1 is still in force;
    // UTF-8 would have given C3 A9.
    Write("\xC3\xA9", "sticky.txt", "overwrite");
    EXPECT_EQ(Bytes("sticky.txt"), "\xE9");
    // An unknown name leaves the encoding as it was and still writes.
    EXPECT_EQ(Write("\xC3\xA9", "sticky.txt", "", "NO-SUCH-ENCODING").text, "000 (OK)");
    // The third write appended, since its control word was empty, and used the encoding kept from
    // before: one more E9.
    EXPECT_EQ(Bytes("sticky.txt"), "\xE9\xE9");
}

TEST_F(TextFileFunctionTest, MissingParentFoldersAreMade)
{
    // Neither "a" nor "a/b" exists yet, so more than one level has to be created.
    EXPECT_EQ(Write("x", "a/b/c.txt").text, "000 (OK)");
    EXPECT_EQ(Bytes("a/b/c.txt"), "x");
}

TEST_F(TextFileFunctionTest, TextTheEncodingLacksLeavesTheFileAsItWas)
{
    WriteBytes("kept.txt", "before");
    // ISO-8859-1 has no euro sign. The conversion must fail before the file is opened for
    // overwriting, or the old text would already be gone.
    kshost::CallResult r = Write("\xE2\x82\xAC", "kept.txt", "overwrite", "ISO-8859-1");
    EXPECT_EQ(r.text, "-018 (Cannot read or write text in specified encoding)");
    EXPECT_EQ(LastResult().text, "-018 (Cannot read or write text in specified encoding)");
    EXPECT_EQ(Bytes("kept.txt"), "before");
    // Names no encoding, yet fails in the same way, because the failed call above left ISO-8859-1
    // in force. The failure must not leave an empty new file either.
    Write("\xE2\x82\xAC", "new.txt", "overwrite");
    EXPECT_FALSE(fs::exists(home / "new.txt"));
}

TEST_F(TextFileFunctionTest, ABadAppendWordWritesNothingButTakesTheEncoding)
{
    // "add" is not one of the append words. The encoding is taken over although the call is
    // refused, which the next write to the same name proves with the byte E9.
    kshost::CallResult r = Write("\xC3\xA9", "bad.txt", "add", "ISO-8859-1");
    EXPECT_EQ(r.text, "-008 (Incorrect parameters - appendControl)");
    EXPECT_EQ(LastResult().text, "-008 (Incorrect parameters - appendControl)");
    EXPECT_FALSE(fs::exists(home / "bad.txt"));
    Write("\xC3\xA9", "bad.txt");
    EXPECT_EQ(Bytes("bad.txt"), "\xE9");
}

TEST_F(TextFileFunctionTest, APathOfTheOtherBuildIsRefused)
{
    // A path written in the other build's form gets the same answer as an empty path: it counts as
    // a wrong parameter, not as a missing file.
    kshost::CallResult r = Call("Kestr_WriteTextFile", {"x", OtherBuildReference()});
    EXPECT_EQ(r.text, "-008 (Incorrect parameters - filePath)");
    r = Call("Kestr_WriteTextFile", {"x", ""});
    EXPECT_EQ(r.text, "-008 (Incorrect parameters - filePath)");
}

TEST_F(TextFileFunctionTest, UTF32NeedsMoreThanFourBytesACharacter)
{
    EXPECT_EQ(Write("x", "wide32.txt", "overwrite", "UTF-32").text, "000 (OK)");
    // "x" alone is four bytes in UTF-32, so eight bytes mean that four more were written with it.
    // Output room of four bytes per character would be too small for this text.
    EXPECT_EQ(Bytes("wide32.txt").size(), 8u);
    EXPECT_EQ(Read("wide32.txt", "UTF-32").text, "x");
}

TEST_F(TextFileFunctionTest, AnItemThatIsNoFileIsRefusedAtOnce)
{
    fs::create_directory(home / "folder");
    std::vector<std::string> items = {"folder"};
#ifndef _WIN32
    // Opening a pipe for writing normally waits until someone opens it for reading, so a plug-in
    // that simply opened the path would hang here.
    ASSERT_EQ(mkfifo((home / "pipe").c_str(), 0600), 0);
    items.push_back("pipe");
#endif
    for (const std::string& item : items) {
        for (const char* control : {"", "appendLine", "overwrite"}) {
            // Runs on another thread so that a call that hangs can be noticed. The lambda holds
            // references to the loop variables, so the call must have ended before the loop moves
            // on; both branches below see to that.
            auto call = std::async(std::launch::async, [&] { return Write("x", item, control); });
            if (call.wait_for(std::chrono::milliseconds(kHangGuardMilliseconds)) != std::future_status::ready) {
                std::ifstream(home / item);  // a reader lets the waiting writer go
                // The future's destructor would wait for the call as well, so the writer has to be
                // released first or the whole test run would stand still.
                call.wait();
                ADD_FAILURE() << item << " " << control << ": the call waited";
                continue;
            }
            EXPECT_EQ(call.get().text, "-052 (Failed to open file)") << item << " " << control;
        }
    }
    EXPECT_TRUE(fs::is_directory(home / "folder"));
    EXPECT_TRUE(fs::is_empty(home / "folder"));
}

// What a folder holds besides the given names.
static std::vector<std::string> OtherItems(const fs::path& folder, const std::vector<std::string>& expected)
{
    // Used to find leftovers such as temporary files or copies. Expected names that are absent are
    // not reported, so a caller that needs a file to exist has to check that itself.
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            others.push_back(name);
    }
    return others;
}

TEST_F(TextFileFunctionTest, OverwritingReplacesTheWholeFileAndLeavesNothingBeside)
{
    fs::create_directory(home / "w");
    // The old text is longer than the new one, so a file that was written over without being cut
    // would show a leftover tail.
    WriteBytes("w/a.txt", "an older and longer text");
    EXPECT_EQ(Write("new", "w/a.txt", "overwrite").text, "000 (OK)");
    EXPECT_EQ(Bytes("w/a.txt"), "new");
    // Overwriting with an empty text must empty the file, not count as nothing to do.
    EXPECT_EQ(Write("", "w/a.txt", "overwrite").text, "000 (OK)");
    EXPECT_EQ(Bytes("w/a.txt"), "");
    EXPECT_EQ(OtherItems(home / "w", {"a.txt"}), std::vector<std::string>());
}

TEST_F(TextFileFunctionTest, OverwritingWritesTheFileEveryNameLeadsTo)
{
    fs::create_directory(home / "w");
    WriteBytes("w/a.txt", "the old text");
    std::error_code error;
    // Both names now lead to one file. Putting a new file in the place of "a.txt" would leave
    // "b.txt" with the old text, so such a file has to be written in place.
    fs::create_hard_link(home / "w/a.txt", home / "w/b.txt", error);
    if (error)
        GTEST_SKIP() << "no second name for a file here: " << error.message();
    // One text shorter and one longer than the file's content: the first needs the file cut, the
    // second needs it to grow.
    for (const std::string& text : {"new", "a new text longer than the old one"}) {
        EXPECT_EQ(Write(text, "w/a.txt", "overwrite").text, "000 (OK)");
        EXPECT_EQ(Bytes("w/a.txt"), text);
        EXPECT_EQ(Bytes("w/b.txt"), text);
    }
    EXPECT_EQ(OtherItems(home / "w", {"a.txt", "b.txt"}), std::vector<std::string>());
}

TEST_F(TextFileFunctionTest, OverwritingKeepsWhatTheFileIsBesidesItsText)
{
    WriteBytes("kept.txt", "the old text");
    const struct {
        std::string word;
        kshost::Value value;
        bool macOSBuild;  // only the macOS build has the attribute, or can set it (wine cannot)
    } attributes[] = {
        {"hidden", kshost::Value::Text("1"), false},
        {"tag", kshost::Value::Text("Red"), true},
        {"created", kshost::Value::TimeStamp("1/15/2024 9:30:05"), true},
    };
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& a : attributes) {
        // On the Windows build just the "hidden" row remains, so the list read back below has one
        // entry there.
        if (a.macOSBuild && IsWindowsBuild())
            continue;
        kshost::CallResult set = host->Call("Kestr_SetAttribute", {kshost::Value::Text(Path("kept.txt")),
                                                                   kshost::Value::Text(a.word), a.value});
        ASSERT_EQ(set.text, "000 (OK)\r") << a.word;
        // Remembers what the plug-in itself reports after setting the attribute. The later
        // comparison is then between two readings and does not depend on how a value such as the
        // time stamp is formatted.
        before.emplace_back(a.word, Call("Kestr_GetAttribute", {Path("kept.txt"), a.word}).text);
    }
    EXPECT_EQ(Write("new", "kept.txt", "overwrite").text, "000 (OK)");
    EXPECT_EQ(Bytes("kept.txt"), "new");
    for (const auto& [word, value] : before)
        EXPECT_EQ(Call("Kestr_GetAttribute", {Path("kept.txt"), word}).text, value) << word;
}

TEST_F(TextFileFunctionTest, OverwritingAReadOnlyFileIsRefusedAndKeepsIt)
{
    WriteBytes("locked.txt", "kept");
    fs::permissions(home / "locked.txt", fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
    // Permissions do not stop the superuser, so the test first tries for itself. Opening in append
    // mode leaves the content alone if it does succeed.
    if (std::ofstream(home / "locked.txt", std::ios::app).is_open())
        GTEST_SKIP() << "this user writes read-only files (the superuser does)";
    EXPECT_EQ(Write("new", "locked.txt", "overwrite").text, "-052 (Failed to open file)");
    // Gives the owner full rights again, so the file does not stay read-only for whatever follows
    // the check.
    fs::permissions(home / "locked.txt", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(Bytes("locked.txt"), "kept");
}

#ifndef _WIN32
TEST_F(TextFileFunctionTest, OverwritingKeepsPermissionsAndWritesThroughALink)
{
    fs::create_directory(home / "w");
    WriteBytes("w/target.txt", "old");
    fs::permissions(home / "w/target.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    // The target is relative and is resolved from the folder of the link, so it means
    // "w/target.txt".
    fs::create_symlink("target.txt", home / "w/link.txt");
    EXPECT_EQ(Write("new", "w/link.txt", "overwrite").text, "000 (OK)");
    // symlink_status looks at the link itself. A plain status would follow it and could not tell
    // whether the link had been replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(home / "w/link.txt")));
    EXPECT_EQ(Bytes("w/target.txt"), "new");
    EXPECT_EQ(fs::status(home / "w/target.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(OtherItems(home / "w", {"target.txt", "link.txt"}), std::vector<std::string>());
}

#endif

namespace {

// Runs `work` while no file may grow past a few kilobytes (a write past the limit fails); false
// when the limit is not set here.
#ifndef _WIN32
bool UnderFileSizeLimit(const std::function<void()>& work)
{
    struct rlimit before;
    if (getrlimit(RLIMIT_FSIZE, &before) != 0)
        return false;
    struct rlimit limited = before;
    // Lowers just the soft limit. The hard one stays, so the process may raise the limit again
    // without special rights.
    limited.rlim_cur = 4096;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the plug-in can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0)
        return false;
    work();
    // The limit is lifted before the old handler returns; the other way round, a write in between
    // could still end the process.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    return true;
}
#else
// Wine takes the limit from the process that starts it: the test run starts this case alone under
// one and says so (tests/CMakeLists.txt).
bool UnderFileSizeLimit(const std::function<void()>& work)
{
    // The variable just announces a limit that was set from outside. Nothing is limited here, so
    // setting it by hand without a real limit would make the test fail.
    if (!std::getenv("KESTRUNE_FILE_SIZE_LIMITED"))
        return false;
    work();
    return true;
}
#endif

}  // namespace

TEST_F(TextFileFunctionTest, AWriteThatFailsPartWayKeepsTheOldText)
{
    const struct {
        const char* control;
        bool secondName;  // a file with a second name is written in place
    } cases[] = {{"overwrite", false}, {"append", false}, {"appendLine", false}, {"overwrite", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.secondName ? " with a second name" : ""));
        // Removes the second name left by an earlier round, so that "a.txt" has a single name in
        // the rows that ask for one.
        fs::remove(home / "b.txt");
        WriteBytes("a.txt", "the old text");
        std::error_code error;
        if (c.secondName)
            fs::create_hard_link(home / "a.txt", home / "b.txt", error);
        // Without a second name nothing has touched `error`, so it is still clear and the row goes
        // on.
        if (error)
            GTEST_SKIP() << "no second name for a file here: " << error.message();
        kshost::CallResult r, fresh;
        bool limited = UnderFileSizeLimit([&] {
            // 100000 bytes are far beyond the 4096 allowed where the test sets the limit itself,
            // so the write starts but cannot finish. The results are kept and checked after the
            // limit is gone, so that the test's own output is not caught by it.
            r = Write(std::string(100000, 'n'), "a.txt", c.control);
            fresh = Write(std::string(100000, 'n'), "new.txt", c.control);
        });
        if (!limited)
            GTEST_SKIP() << "no file-size limit here";
        EXPECT_EQ(r.text, "-052 (Failed to open file)");
        EXPECT_EQ(fresh.text, "-052 (Failed to open file)");
        EXPECT_EQ(Bytes("a.txt"), "the old text");
        // "new.txt" is deliberately not among the expected names: a failed write to a fresh file
        // must not leave a part of it behind, nor any temporary file.
        EXPECT_EQ(OtherItems(home, {"a.txt", "b.txt", "Documents"}), std::vector<std::string>());
    }
}

TEST_F(TextFileFunctionTest, EachCallWritesWithTheEncodingItNames)
{
    // Calls on several threads, each naming its own encoding: "é" is 0xE9 in ISO-8859-1 and
    // 0xC3 0xA9 in UTF-8.
    const int threads = 8, writes = 40;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // `t` is captured by value because the loop goes on changing it while the threads run. The
        // rest is captured by reference and outlives the threads, as they are joined below.
        workers.emplace_back([&, t] {
            bool latin = t % 2 == 0;
            for (int i = 0; i < writes; ++i)
                Write("\xC3\xA9", "t" + std::to_string(t) + "-" + std::to_string(i) + ".txt", "overwrite",
                      latin ? "ISO-8859-1" : "UTF-8");
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    // Goes through all 320 files, 8 threads with 40 each, and reports one total instead of up to
    // 320 separate failures.
    int wrong = 0;
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < writes; ++i)
            if (Bytes("t" + std::to_string(t) + "-" + std::to_string(i) + ".txt") != (t % 2 == 0 ? "\xE9" : "\xC3\xA9"))
                ++wrong;
    EXPECT_EQ(wrong, 0);
}

namespace {

// The items of a folder whose names end in `suffix`, by name, with what they hold.
std::map<std::string, std::string> ItemsEndingIn(const fs::path& folder, const std::string& suffix)
{
    std::map<std::string, std::string> items;
    std::error_code error;
    // The error code forms of the iterator are needed because another process changes the folder
    // meanwhile. On an error the loop ends and the items found so far are returned, so a missing
    // folder gives an empty map.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The length test comes first: for a name shorter than the suffix, the subtraction would
        // wrap round to a huge position and compare would throw.
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            std::ifstream in(it->path(), std::ios::binary);
            items[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return items;
}

char FirstByte(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Stays 0 when the file is missing or empty, which matches neither the 'o' of the old text nor
    // the 'n' of the new one.
    char first = 0;
    in.get(first);
    return first;
}

}  // namespace

// Killed at any moment while it writes a file with a second name in place (here while its old text
// is copied aside, once the copy is whole, as the file takes the new text, past its old end, and
// not at all), an overwrite leaves the old text whole: in the file, or in the copy beside it.
TEST_F(TextFileFunctionTest, AnOverwriteInPlaceKilledAtAnyMomentLeavesTheOldTextWhole)
{
    const fs::path folder = home / "w", file = folder / "a.txt";
    std::string old, text;
    // The old text is at least 4 MiB and the new one at least 8 MiB, which gives the polling below
    // time to catch the write half done. The numbered lines make the texts differ throughout, so a
    // mixture cannot pass for either of them.
    for (int line = 0; old.size() < (4u << 20); ++line)
        old += "old line " + std::to_string(line) + "|";
    for (int line = 0; text.size() < (8u << 20); ++line)
        text += "new line " + std::to_string(line) + "|";
    const fs::path script = home / "overwrite.script";
    // The text travels in a script file because several megabytes would not fit on a command line.
    std::ofstream(script, std::ios::binary) << "Kestr_WriteTextFile " << ScriptWord(text) << " "
                                            << ScriptWord(file.u8string()) << " overwrite\n";
    const struct {
        const char* moment;
        std::function<bool()> reached;  // never: the call ends by itself
    } moments[] = {
        {"as the copy is made", [&] { return !ItemsEndingIn(folder, ".partial").empty(); }},
        {"once the copy is whole", [&] { return !ItemsEndingIn(folder, ".backup").empty(); }},
        {"as the file takes the new text", [&] { return FirstByte(file) == 'n'; }},
        {"past the old end", [&] { std::error_code e; return fs::file_size(file, e) > old.size(); }},
        {"never", [] { return false; }},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.moment);
        fs::remove_all(folder);
        // Each round begins with a new folder, so copies left behind by the last killed program
        // cannot trigger the next moment early.
        fs::create_directories(folder);
        WriteBytes("w/a.txt", old);
        std::error_code error;
        fs::create_hard_link(file, folder / "b.txt", error);
        if (error)
            GTEST_SKIP() << "no second name for a file here: " << error.message();
        // The overwrite runs in a program of its own, since killing it must not take the test down
        // with it.
        StartedProgram host(BuildPath(KESTRUNE_HOST_PROGRAM), {"--script", script.u8string()});
        ASSERT_TRUE(host.Started());
        const auto guard = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMilliseconds);
        // Ends when the program is done, the moment is reached or the guard time has passed. The
        // kill may land a little after the moment, so the checks below accept whatever valid state
        // it finds.
        while (host.Running() && !m.reached() && std::chrono::steady_clock::now() < guard)
            std::this_thread::yield();
        host.Kill();
        // under wine the wait for a killed process may end before the write it was in does: both
        // names show one file once the writer is gone
        std::string found;
        EXPECT_TRUE(Eventually([&] {
            found = Bytes("w/a.txt");
            return Bytes("w/b.txt") == found;
        }));
        const std::map<std::string, std::string> copies = ItemsEndingIn(folder, ".backup");
        const bool oldInACopy = std::any_of(copies.begin(), copies.end(), [&](const auto& c) { return c.second == old; });
        // Three outcomes keep the promise: the file still has the old text, it already has the
        // whole new text, or it is half written and a complete copy of the old text lies beside
        // it.
        EXPECT_TRUE(found == old || found == text || oldInACopy)
            << found.size() << " bytes in the file, " << copies.size() << " copies";
        // a copy's name is taken only by the whole old text
        for (const auto& [name, content] : copies)
            EXPECT_EQ(content, old) << name;
        // A run that was left to finish has to be complete: the new text is in place and its copy
        // of the old one has been removed.
        if (std::string(m.moment) == "never") {
            EXPECT_EQ(found, text);
            EXPECT_EQ(OtherItems(folder, {"a.txt", "b.txt"}), std::vector<std::string>());
        }
    }
}
