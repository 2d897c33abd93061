// The zip archive functions through the host simulator: Kestr_Zip, Kestr_Unzip, Kestr_ZipList.
#include <algorithm>
#include <future>
#include <map>
#include <thread>

#include <zip.h>

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "ArchiveTestSupport.h"
#include "kshost/SimulatedUser.h"

namespace fs = std::filesystem;

namespace {

// Adds to the archive fixture what these tests share: a host of a chosen application type, small
// files by relative path, and entry names in a fixed order. A test calls StartHost before it calls
// a function.
class ArchiveFunctionTest : public ArchiveTest {
protected:
    void TearDown() override
    {
        // The prepared answer to alerts is cleared after each test, so that a "Yes" set in one
        // cannot answer a question in the next.
        kshost::AnswerAlerts("");
        ArchiveTest::TearDown();
    }
    // The type matters to the tests of "replaceAsk": a server host has nobody to ask.
    void StartHost(fmx::uint8 applicationType = kFMXT_Pro)
    {
        kshost::HostOptions options;
        options.applicationType = applicationType;
        Start(options);
    }
    // The default content serves tests in which only the file's presence or name counts.
    void File(const std::string& relative, const std::string& bytes = "x") const { WriteBytes(Native(relative), bytes); }
    // Folders are walked in no promised order, so tests that zip a folder compare sorted names.
    // Tests of the order itself use EntryNames.
    std::vector<std::string> SortedNames(const std::string& archive) const
    {
        std::vector<std::string> names = EntryNames(Native(archive));
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The status Kestr_Zip gives when the archive exists and may not be replaced.
std::string ExistsText(const std::string& path)
{
    return "-075 (File already exists - " + path + ")";
}

}  // namespace

// ---- Kestr_Zip

TEST_F(ArchiveFunctionTest, ZipsOneFolderBesideItselfWithTheFolderAsBase)
{
    StartHost();
    File("src/a.txt", "alpha");
    File("src/sub/b.txt", "beta");
    // One .DS_Store lies at the top and one in a subfolder, to show that they are left out at both
    // levels.
    File("src/.DS_Store");
    File("src/sub/.DS_Store");
    // An empty folder leaves a trace only through an entry of its own, "sub/deeper/".
    fs::create_directories(Native("src/sub/deeper"));
    EXPECT_EQ(Try("Kestr_Zip", {P("src")}), Both(kOK));
    // no entry for the folder itself (it would have no name), none for .DS_Store
    EXPECT_EQ(SortedNames("src.zip"), (std::vector<std::string>{"a.txt", "sub/", "sub/b.txt", "sub/deeper/"}));
    EXPECT_EQ(ReadEntry(Native("src.zip"), "sub/b.txt"), "beta");
}

TEST_F(ArchiveFunctionTest, NamesTheArchiveAfterTheFileOrArchiveZipForAList)
{
    StartHost();
    File("docs/report.pdf", "pdf");
    File("docs/notes.txt", "notes");
    File("other/c.txt", "c");
    // With no archive path, ".zip" is added to the whole file name, so "report.pdf" becomes
    // "report.pdf.zip" and keeps its own extension.
    EXPECT_EQ(Try("Kestr_Zip", {P("docs/report.pdf")}), Both(kOK));
    EXPECT_EQ(EntryNames(Native("docs/report.pdf.zip")), std::vector<std::string>{"report.pdf"});
    // Items of a list are separated by a carriage return. The two here are written in different
    // forms, which may be mixed in one list.
    EXPECT_EQ(Try("Kestr_Zip", {P("docs/notes.txt") + "\r" + Ref("other/c.txt")}), Both(kOK));
    // the first item's folder is the base; the other item lies outside it and is named from its own
    EXPECT_EQ(EntryNames(Native("docs/Archive.zip")), (std::vector<std::string>{"notes.txt", "c.txt"}));
}

// Items outside the archive's folder are stored under their own names, their trees below them, and
// extract again; of two items that would get one name the first keeps it: a second file is left
// out, a second folder's files join the first's (and replace those of their names).
TEST_F(ArchiveFunctionTest, ZipOfItemsOutsideTheArchiveFolderRoundTrips)
{
    StartHost();
    File("one/a.txt", "a");
    File("one/dir/b.txt", "b");
    File("two/c.txt", "c");
    File("two/other/d.txt", "d");
    // The folder must exist beforehand: Kestr_Zip does not make the archive's folder, as the last
    // case of ZipChecksItsParameters shows.
    fs::create_directories(Native("archives"));
    const std::string items = P("one/a.txt") + "\r" + P("one/dir") + "\r" + P("two/c.txt") + "\r" + P("two/other");
    EXPECT_EQ(Try("Kestr_Zip", {items, P("archives/both.zip")}), Both(kOK));
    EXPECT_EQ(SortedNames("archives/both.zip"),
              (std::vector<std::string>{"a.txt", "c.txt", "dir/", "dir/b.txt", "other/", "other/d.txt"}));
    EXPECT_EQ(ReadEntry(Native("archives/both.zip"), "dir/b.txt"), "b");
    // The report names the files in the order of the archive, which is that of the item list. The
    // folder entries "dir/" and "other/" are extracted but not reported.
    EXPECT_EQ(Try("Kestr_Unzip", {P("archives/both.zip"), P("out")}),
              Both(kOK + "\r" +
                   ReportLines({}, {Ref("out/a.txt"), Ref("out/dir/b.txt"), Ref("out/c.txt"), Ref("out/other/d.txt")},
                               {}, {})));
    EXPECT_EQ(TreeOf(Native("out")),
              (std::vector<std::string>{"a.txt", "c.txt", "dir", "dir/b.txt", "other", "other/d.txt"}));
}

// Two items outside the archive's folder that would take one name: the second is named in the
// write failure, and no archive is written (an existing one is kept as it was).
TEST_F(ArchiveFunctionTest, ZipRefusesTwoItemsOfOneName)
{
    StartHost();
    File("one/a.txt", "first a");
    File("one/dir/b.txt", "first b");
    File("two/a.txt", "second a");
    File("two/dir/b.txt", "second b");
    // The last two cases aim at this archive. Its bytes are kept so that every case can be shown
    // to have left it alone, whichever replace word was given.
    WriteArchive(Native("archives/old.zip"), {{"kept.txt", "kept"}});
    const std::string before = FileBytes(Native("archives/old.zip"));
    const struct {
        std::string items;
        std::string clashing;
        std::string archive;
        std::string replace;
    } cases[] = {
        {P("one/dir") + "\r" + P("two/dir"), "two/dir", "archives/new.zip", ""},
        {P("one/a.txt") + "\r" + P("two/a.txt"), "two/a.txt", "archives/new.zip", ""},
        {P("one/a.txt") + "\r" + P("one/dir") + "\r" + P("two/dir"), "two/dir", "archives/old.zip", "append"},
        {P("one/dir") + "\r" + P("two/dir"), "two/dir", "archives/old.zip", "replaceSilently"},
    };
    for (const auto& c : cases) {
        // The empty third parameter is the compression keyword and the fourth the replace word.
        // The status names the second of the clashing items, not the archive.
        EXPECT_EQ(Try("Kestr_Zip", {c.items, P(c.archive), "", c.replace}),
                  Both("-062 (Can't write zip archive - " + P(c.clashing) + ")"))
            << c.items;
        // Finding old.zip alone shows that neither new.zip nor a half-written file stays in the
        // folder.
        EXPECT_EQ(TreeOf(Native("archives")), std::vector<std::string>{"old.zip"}) << c.items;
        EXPECT_EQ(FileBytes(Native("archives/old.zip")), before) << c.items;
    }
    // the log writes a backslash as two
    std::string line = "[error] - Zip archive would hold two items named dir: " + P("one/dir") + ", " + P("two/dir");
    // The search goes on two places after a hit because the inserted backslash stands before the
    // one that was found. Going on by one would find the same backslash again without end.
    for (size_t at = line.find('\\'); at != std::string::npos; at = line.find('\\', at + 2))
        line.insert(at, 1, '\\');
    EXPECT_NE(Log().find(line), std::string::npos) << Log();
    // an item named twice is one item
    EXPECT_EQ(Try("Kestr_Zip", {P("one/a.txt") + "\r" + P("one/a.txt"), P("archives/twice.zip")}), Both(kOK));
    EXPECT_EQ(SortedNames("archives/twice.zip"), std::vector<std::string>{"a.txt"});
}

// A file the archive cannot be given (a dangling link in a zipped folder) fails the call with the
// archive's write failure; the log names the file and the library's reason.
TEST_F(ArchiveFunctionTest, ZipLogsTheItemThatCouldNotBeRead)
{
    StartHost();
    File("tree/a.txt", "a");
    std::error_code error;
    // The link points to a file that is never made, so it can be listed but not read.
    fs::create_symlink(Native("tree/missing.txt"), Native("tree/dangling.txt"), error);
    if (error)
        GTEST_SKIP() << "the system lets this test make no links";
    // The status names the archive, while the item at fault is named in the log alone.
    EXPECT_EQ(Try("Kestr_Zip", {P("tree"), P("tree.zip")}),
              Both("-062 (Can't write zip archive - " + P("tree.zip") + ")"));
    const std::string log = Log();
    // The line is compared up to the opening bracket, because the reason after it is the library's
    // wording.
    const std::string line = "[error] - Zip archive cannot read file: " + P("tree/dangling.txt") + " (";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // The readable neighbour must not be blamed along with the link.
    EXPECT_EQ(log.find("Zip archive cannot read file: " + P("tree/a.txt")), std::string::npos) << log;
}

#if !defined(_WIN32)
// An item that is no regular file once links are followed (a pipe, a device) is never opened: the
// archive is not written, and the log names the item. (Wine's file system holds no such items.)
TEST_F(ArchiveFunctionTest, ZipRefusesWhatIsNoRegularFile)
{
    StartHost();
    File("piped/a.txt", "a");
    const fs::path pipe = Native("piped/pipe");
    // Opening a pipe for reading waits until somebody opens it for writing, and here nobody does.
    // A zip that opened it would hang.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    File("zeros/a.txt", "a");
    std::error_code error;
    // Behind the link lies a device that yields bytes without end, so a zip that followed it would
    // never reach the end of the file.
    fs::create_symlink("/dev/zero", Native("zeros/zero"), error);
    ASSERT_FALSE(error);
    WriteArchive(Native("old.zip"), {{"kept.txt", "kept"}});
    const std::string before = FileBytes(Native("old.zip"));
    // a guard against a hang: a reader left waiting at the pipe is let go after minutes
    std::promise<void> finished;
    // The thread sleeps until `finished` is set or two minutes are over. From here to the join no
    // ASSERT may be used: leaving the test with the thread still joinable would end the whole
    // process.
    std::thread guard([&, done = finished.get_future()] {
        if (done.wait_for(std::chrono::minutes(2)) == std::future_status::ready)
            return;
        ADD_FAILURE() << "the zip waited at the pipe";
        // Opening the writing end and closing it at once gives a waiting reader the end of the
        // file. O_NONBLOCK keeps this thread from waiting itself when no reader is there.
        close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    });
    // and against an archive that never ends: no file of this process grows beyond a megabyte
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // Only the soft limit is lowered, to 1048576 bytes, so that the old one can be put back.
    limited.rlim_cur = 1 << 20;
    // By default this signal ends the process when a file passes the limit. Ignored, it lets the
    // write fail with an error that the zip can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    const Outcome piped = Try("Kestr_Zip", {P("piped")});
    const Outcome zeros = Try("Kestr_Zip", {P("zeros/a.txt") + "\r" + P("zeros/zero"), P("old.zip"), "", "append"});
    // The limit and the signal are put back before anything is checked, so that later tests and
    // their files are not held to a megabyte.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    // This has to come before the join, which would otherwise wait for the full two minutes and
    // record a failure.
    finished.set_value();
    guard.join();
    EXPECT_EQ(piped, Both("-062 (Can't write zip archive - " + P("piped.zip") + ")"));
    EXPECT_EQ(zeros, Both("-062 (Can't write zip archive - " + P("old.zip") + ")"));
    // The pipe fails a new archive and the device an extended one: the first must not appear, and
    // the second must keep its bytes.
    EXPECT_FALSE(fs::exists(Native("piped.zip")));
    EXPECT_EQ(FileBytes(Native("old.zip")), before);
    const std::string log = Log();
    for (const char* item : {"piped/pipe", "zeros/zero"})
        EXPECT_NE(log.find("[error] - Zip archive cannot read file: " + P(item) + " (not a regular file)"),
                  std::string::npos)
            << log;
}
#endif

TEST_F(ArchiveFunctionTest, ZipChecksItsParameters)
{
    StartHost();
    File("a.txt");
    const std::string badPath = "-008 (Incorrect parameters - path)";
    const std::string badArchive = "-008 (Incorrect parameters - archivePath)";
    // A bad item anywhere in the list fails the call, not just the first. The ending of the
    // archive path must be ".zip" in small letters, while a folder that does not exist is a write
    // failure and no parameter error.
    const struct {
        std::vector<std::string> args;
        Outcome outcome;
    } cases[] = {
        {{""}, Both(badPath)},
        {{OtherBuildReference()}, Both(badPath)},
        {{P("a.txt") + "\r" + OtherBuildReference()}, Both(badPath)},
        {{P("missing.txt")}, Both("-053 (Item not found - " + P("missing.txt") + ")")},
        {{P("a.txt"), P("a.ZIP")}, Both(badArchive)},
        {{P("a.txt"), P("a.zipx")}, Both(badArchive)},
        {{P("a.txt"), OtherBuildReference() + ".zip"}, Both(badArchive)},
        {{P("a.txt"), P("no/such/folder/a.zip")},
         Both("-062 (Can't write zip archive - " + P("no/such/folder/a.zip") + ")")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try("Kestr_Zip", c.args), c.outcome) << c.args[0];
    // A refused archive name must not leave a file behind.
    EXPECT_FALSE(fs::exists(Native("a.ZIP")));
    EXPECT_FALSE(fs::exists(Native("a.zipx")));
}

TEST_F(ArchiveFunctionTest, ZipOntoAnExistingArchiveByReplaceWord)
{
    StartHost();
    File("new.txt", "new");
    const std::string archive = P("a.zip");
    // "No" and "cancel" are expected to give the same status.
    const std::string cancelled = "-072 (Dialog cancelled - " + archive + ")";
    // An unknown word acts like "replaceError", and so does an empty one. Letter case does not
    // count here, unlike in Kestr_Unzip. The last column tells what the archive holds afterwards,
    // so refusals are seen to change nothing.
    const struct {
        std::string word;
        std::string answer;  // the user's answer to the question
        Outcome outcome;
        std::vector<std::string> entries;
    } cases[] = {
        {"", "", Both(ExistsText(archive)), {"old.txt"}},
        {"replaceError", "", Both(ExistsText(archive)), {"old.txt"}},
        {"somethingElse", "", Both(ExistsText(archive)), {"old.txt"}},
        {"APPEND", "", Both(kOK), {"new.txt", "old.txt"}},
        {"append", "", Both(kOK), {"new.txt", "old.txt"}},
        {"replaceSilently", "", Both(kOK), {"new.txt"}},
        {"REPLACESILENTLY", "", Both(kOK), {"new.txt"}},
        {"replaceAsk", "No", Both(cancelled), {"old.txt"}},
        {"replaceAsk", "cancel", Both(cancelled), {"old.txt"}},
        {"replaceask", "Yes", Both(kOK), {"new.txt"}},
    };
    for (const auto& c : cases) {
        // Written anew for each case, since the one before may have replaced or extended it.
        WriteArchive(Native("a.zip"), {{"old.txt", "old"}});
        kshost::AnswerAlerts(c.answer);
        EXPECT_EQ(Try("Kestr_Zip", {P("new.txt"), archive, "", c.word}), c.outcome) << c.word << " " << c.answer;
        EXPECT_EQ(SortedNames("a.zip"), c.entries) << c.word << " " << c.answer;
        // Looks for files the zip may have left beside the archive. rfind with position 0 can
        // match at the start alone, so it tests for a prefix: any other name that begins with one
        // of the two prefixes is a leftover.
        for (const auto& entry : fs::directory_iterator(fs::path(Native("a.zip")).parent_path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "a.zip" || (name.rfind("a.zip", 0) != 0 && name.rfind(".kestrune-", 0) != 0))
                << "left behind: " << name;
        }
    }
}

TEST_F(ArchiveFunctionTest, ZipReplaceAskMakesAMissingArchiveWithoutAsking)
{
    StartHost();
    File("new.txt");
    // No answer is prepared here. The call succeeds because the question is asked only when there
    // is something to replace.
    EXPECT_EQ(Try("Kestr_Zip", {P("new.txt"), P("a.zip"), "", "replaceAsk"}), Both(kOK));
    EXPECT_EQ(EntryNames(Native("a.zip")), std::vector<std::string>{"new.txt"});
}

TEST_F(ArchiveFunctionTest, ZipReplaceAskOnAServerHost)
{
    StartHost(kFMXT_Server);
    File("new.txt");
    // With no archive in the way, the word makes no difference on a server either.
    EXPECT_EQ(Try("Kestr_Zip", {P("new.txt"), P("b.zip"), "", "replaceAsk"}), Both(kOK));
    WriteArchive(Native("a.zip"), {{"old.txt", "old"}});
    // The server cannot ask, so an existing archive is refused as with "replaceError" and keeps
    // its entry.
    EXPECT_EQ(Try("Kestr_Zip", {P("new.txt"), P("a.zip"), "", "replaceAsk"}), Both(ExistsText(P("a.zip"))));
    EXPECT_EQ(EntryNames(Native("a.zip")), std::vector<std::string>{"old.txt"});
}

TEST_F(ArchiveFunctionTest, ZipCompressionKeywords)
{
    StartHost();
    File("a.txt", std::string(10000, 'a'));
    // the deflate option bits of an entry: 4 super fast (level 1), 0 normal, 2 maximum
    const struct {
        std::string keyword;
        uint16_t option;
    } cases[] = {
        {"lowCompression", 4}, {"normalCompression", 0}, {"maxCompression", 2},
        {"MaxCompression", 2}, {"low", 2},               {"", 2},
    };
    // Each keyword writes an archive of its own, k0.zip to k5.zip; a shared name would meet the
    // existing archive from the second case on.
    int n = 0;
    for (const auto& c : cases) {
        const std::string archive = "k" + std::to_string(n++) + ".zip";
        EXPECT_EQ(Try("Kestr_Zip", {P("a.txt"), P(archive), c.keyword}), Both(kOK));
        const std::vector<EntryFacts> entries = ReadArchive(Native(archive));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].method, ZIP_CM_DEFLATE) << c.keyword;
        // The mask 6 picks bits 1 and 2 of the entry's flags, which hold the deflate option, and
        // leaves the other flags out of the comparison. An unknown keyword and an empty one give
        // 2, the same as "maxCompression".
        EXPECT_EQ(entries[0].flags & 6, c.option) << c.keyword;
    }
}

TEST_F(ArchiveFunctionTest, ZipWithAPasswordEncryptsNamedFilesAesAndFolderFilesPkware)
{
    StartHost();
    File("x.txt", "named");
    File("dir/y.txt", "found");
    fs::create_directories(Native("dir/sub"));
    // The password is the fifth parameter; the empty third and fourth leave compression and
    // replacing at their defaults.
    EXPECT_EQ(Try("Kestr_Zip", {P("x.txt") + "\r" + P("dir"), P("p.zip"), "", "", "s3cret"}), Both(kOK));
    std::map<std::string, uint16_t> methods;
    for (const EntryFacts& entry : ReadArchive(Native("p.zip")))
        methods[entry.name] = entry.encryption;
    // The file named in the call gets AES-256, and the one found in the folder the traditional
    // method. Folder entries carry no data and stay unencrypted. The map makes the comparison
    // independent of the entry order.
    EXPECT_EQ(methods, (std::map<std::string, uint16_t>{{"x.txt", ZIP_EM_AES_256},
                                                         {"dir/", ZIP_EM_NONE},
                                                         {"dir/y.txt", ZIP_EM_TRAD_PKWARE},
                                                         {"dir/sub/", ZIP_EM_NONE}}));
    EXPECT_EQ(ReadEntry(Native("p.zip"), "x.txt", "s3cret"), "named");
    EXPECT_EQ(ReadEntry(Native("p.zip"), "dir/y.txt", "s3cret"), "found");
    // Shows that the data is really bound to the password, beyond what the entry's method field
    // says.
    EXPECT_EQ(ReadEntry(Native("p.zip"), "x.txt", "wrong"), "(unreadable)");
    // the password is in no log line
    EXPECT_EQ(Log().find("s3cret"), std::string::npos);
}

TEST_F(ArchiveFunctionTest, ZipExtendingReplacesFolderFilesAndKeepsNamedOnes)
{
    StartHost();
    // The archive starts with the same names as the files on disk but other contents, so the text
    // read back tells which side won.
    WriteArchive(Native("a.zip"), {{"a.txt", "old a"}, {"dir/", ""}, {"dir/b.txt", "old b"}});
    File("a.txt", "new a");
    File("dir/b.txt", "new b");
    EXPECT_EQ(Try("Kestr_Zip", {P("a.txt") + "\r" + P("dir"), P("a.zip"), "", "append"}), Both(kOK));
    // Three names, not five: neither file was added a second time beside the old entry.
    EXPECT_EQ(SortedNames("a.zip"), (std::vector<std::string>{"a.txt", "dir/", "dir/b.txt"}));
    // A file named in the call gives way to the entry that is there, while a file found through
    // its folder replaces it.
    EXPECT_EQ(ReadEntry(Native("a.zip"), "a.txt"), "old a");
    EXPECT_EQ(ReadEntry(Native("a.zip"), "dir/b.txt"), "new b");
}

#if !defined(_WIN32)
// A file whose name is not valid text is added by its own path, under the bytes of its name.
TEST_F(ArchiveFunctionTest, ZipAddsAFileWhoseNameIsNotText)
{
    StartHost();
    File("tree/good.txt", "good");
    // The bytes FF and FE do not occur in valid UTF-8, so this name cannot be read as text.
    const std::string bad = "bad\xff\xfe.txt";
    WriteBytes(root / "tree" / bad, "bad bytes");
    EXPECT_EQ(Try("Kestr_Zip", {P("tree")}), Both(kOK));
    const std::vector<std::string> names = SortedNames("tree.zip");
    // Stops the test here if an entry is missing, since the lines below index both names. Sorting
    // puts "bad" before "good".
    ASSERT_EQ(names.size(), 2u);
    // Only the start of the name is compared; the content below shows that the right file was
    // stored.
    EXPECT_EQ(names[0].substr(0, 3), "bad");
    EXPECT_EQ(names[1], "good.txt");
    EXPECT_EQ(ReadEntry(Native("tree.zip"), names[0]), "bad bytes");
}
#endif

TEST_F(ArchiveFunctionTest, ZipWritesNoArchiveWithoutEntries)
{
    StartHost();
    File("only/.DS_Store");
    // .DS_Store is left out even when it is named in the call itself. Nothing remains to store,
    // yet the status is the one of success.
    EXPECT_EQ(Try("Kestr_Zip", {P("only/.DS_Store")}), Both(kOK));
    EXPECT_FALSE(fs::exists(Native("only/.DS_Store.zip")));
}

TEST_F(ArchiveFunctionTest, ZipAppendOntoSomethingThatIsNoArchive)
{
    StartHost();
    File("a.txt");
    File("not.zip", "plain text");
    // Extending has to read the existing file as an archive first. When that fails, the file stays
    // as it was and is not replaced by a new archive.
    EXPECT_EQ(Try("Kestr_Zip", {P("a.txt"), P("not.zip"), "", "append"}),
              Both("-062 (Can't write zip archive - " + P("not.zip") + ")"));
    EXPECT_EQ(FileBytes(Native("not.zip")), "plain text");
}

// ---- Kestr_Unzip

TEST_F(ArchiveFunctionTest, UnzipNextToTheArchive)
{
    StartHost();
    WriteArchive(Native("in/a.zip"), {{"a.txt", "alpha"}, {"docs/", ""}, {"docs/b.txt", "beta"}});
    // Without a target folder the entries land beside the archive. The folder entry "docs/" does
    // not appear in the report, which lists the two files.
    EXPECT_EQ(Try("Kestr_Unzip", {P("in/a.zip")}),
              Both(kOK + "\r" + ReportLines({}, {Ref("in/a.txt"), Ref("in/docs/b.txt")}, {}, {})));
    EXPECT_EQ(FileBytes(Native("in/a.txt")), "alpha");
    EXPECT_EQ(FileBytes(Native("in/docs/b.txt")), "beta");
}

// An archive and its items named outside the system's code page are made, listed and extracted.
TEST_F(ArchiveFunctionTest, ArchivesOfAnyNameAreMadeListedAndExtracted)
{
    StartHost();
    // Greek and Japanese characters with a space between; no single-byte code page holds both
    // scripts.
    const std::string name = "\u03a9 \u65e5\u672c";
    File(name + "/a.txt", "alpha");
    EXPECT_EQ(Try("Kestr_Zip", {P(name)}), Both(kOK));
    EXPECT_EQ(Try("Kestr_ZipList", {P(name + ".zip")}), Outcome("a.txt", kOK));
    EXPECT_EQ(Try("Kestr_Unzip", {P(name + ".zip"), P("out")}),
              Both(kOK + "\r" + ReportLines({}, {Ref("out/a.txt")}, {}, {})));
    EXPECT_EQ(FileBytes(Native("out/a.txt")), "alpha");
}

TEST_F(ArchiveFunctionTest, UnzipIntoAFolderThatIsMadeAsNeeded)
{
    StartHost();
    // The file stands before the entry of its folder, so extracting it has to make "docs" itself,
    // and the later folder entry must accept that it exists.
    WriteArchive(Native("a.zip"), {{"docs/b.txt", "beta"}, {"docs/", ""}});
    // Neither "out" nor "deeper" exists yet; both levels are made.
    EXPECT_EQ(Try("Kestr_Unzip", {Ref("a.zip"), P("out/deeper")}),
              Both(kOK + "\r" + ReportLines({}, {Ref("out/deeper/docs/b.txt")}, {}, {})));
    EXPECT_EQ(TreeOf(Native("out")), (std::vector<std::string>{"deeper", "deeper/docs", "deeper/docs/b.txt"}));
}

TEST_F(ArchiveFunctionTest, UnzipChecksItsParameters)
{
    StartHost();
    WriteArchive(Native("a.zip"), {{"a.txt", "alpha"}});
    // A call that fails its checks still answers with a report after the status line, one with
    // nothing in it.
    const std::string emptyReport = ReportLines({}, {}, {}, {});
    const struct {
        std::vector<std::string> args;
        std::string status;
    } cases[] = {
        {{""}, "-008 (Incorrect parameters - path)"},
        {{P("missing.zip")}, "-053 (Item not found - " + P("missing.zip") + ")"},
        {{OtherBuildReference()}, "-053 (Item not found - " + OtherBuildReference() + ")"},
        {{P("a.zip"), OtherBuildReference()}, "-008 (Incorrect parameters - path)"},
        {{P("a.zip"), "", "", OtherBuildReference()}, "-008 (Incorrect parameters - fileList)"},
        // a later failing check replaces an earlier one
        {{P("missing.zip"), OtherBuildReference()}, "-008 (Incorrect parameters - path)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try("Kestr_Unzip", c.args), Both(c.status + "\r" + emptyReport)) << c.args[0];
    // The failed calls extracted nothing and made no target folder.
    EXPECT_EQ(TreeOf(root), std::vector<std::string>{"a.zip"});
}

TEST_F(ArchiveFunctionTest, UnzipOnlyTheListedNames)
{
    StartHost();
    // The first name holds a "ü" as its two UTF-8 bytes, so the name list is matched beyond ASCII
    // as well.
    WriteArchive(Native("a.zip"), {{"M\xc3\xbcller.txt", "m"}, {"b.txt", "b"}, {"docs/", ""}, {"docs/c.txt", "c"}});
    // Entries that are not in the list are reported as skipped, the folder entry "docs/" included.
    EXPECT_EQ(Try("Kestr_Unzip", {P("a.zip"), P("one"), "", "M\xc3\xbcller.txt"}),
              Both(kOK + "\r" + ReportLines({}, {HostReference(Native("one/M\xc3\xbcller.txt"))},
                                       {Ref("one/b.txt"), Ref("one/docs/"), Ref("one/docs/c.txt")}, {})));
    EXPECT_EQ(FileBytes(Native("one/M\xc3\xbcller.txt")), "m");
    // "docs/" selects no entry below the folder. The macOS conversion takes off its "/", so it
    // selects no folder entry either; the Windows build keeps a trailing separator.
    const std::string mueller = HostReference(Native("two/M\xc3\xbcller.txt"));
    if (IsWindowsBuild()) {
        // On Windows "docs/" selects the folder entry. The folder is made and missing from the
        // skipped items, but its file stays skipped.
        EXPECT_EQ(Try("Kestr_Unzip", {P("a.zip"), P("two"), "", "docs/"}).first,
                  kOK + "\r" + ReportLines({}, {}, {mueller, Ref("two/b.txt"), Ref("two/docs/c.txt")}, {}));
        EXPECT_EQ(TreeOf(Native("two")), std::vector<std::string>{"docs"});
    } else {
        // Here the folder entry is skipped like the rest, and with nothing to extract not even the
        // target folder is made.
        EXPECT_EQ(Try("Kestr_Unzip", {P("a.zip"), P("two"), "", "docs/"}).first,
                  kOK + "\r" + ReportLines({}, {}, {mueller, Ref("two/b.txt"), Ref("two/docs/"), Ref("two/docs/c.txt")}, {}));
        EXPECT_FALSE(fs::exists(Native("two")));
    }
    // a listed file gets its folders
    Try("Kestr_Unzip", {P("a.zip"), P("three"), "", "docs/c.txt\rb.txt"});
    // Two names separated by a carriage return are both extracted. "docs" appears although its
    // entry was not listed, because the file needs it.
    EXPECT_EQ(TreeOf(Native("three")), (std::vector<std::string>{"b.txt", "docs", "docs/c.txt"}));
}

TEST_F(ArchiveFunctionTest, UnzipPassesOverMacFolderEntries)
{
    StartHost();
    // The third name shows that ".DS_Store" is looked for anywhere in the name, not just as a
    // whole file name.
    WriteArchive(Native("a.zip"), {{"__MACOSX/._photo.jpg", "r"}, {"docs/.DS_Store", "d"}, {"x.DS_Store.txt", "x"},
                                   {"keep.txt", "k"}});
    // Ignored entries are in no list of the report, not even among the skipped ones; the log is
    // the place that names them.
    EXPECT_EQ(Try("Kestr_Unzip", {P("a.zip"), P("out")}),
              Both(kOK + "\r" + ReportLines({}, {Ref("out/keep.txt")}, {}, {})));
    EXPECT_EQ(TreeOf(Native("out")), std::vector<std::string>{"keep.txt"});
    EXPECT_NE(Log().find("[info] - Item ignored: __MACOSX/._photo.jpg"), std::string::npos) << Log();
}

TEST_F(ArchiveFunctionTest, UnzipAnArchiveWithoutEntries)
{
    StartHost();
    WriteRawArchive(Native("empty.zip"), {});
    // An archive without entries is a valid one, so the call succeeds with an empty report.
    EXPECT_EQ(Try("Kestr_Unzip", {P("empty.zip"), P("out")}), Both(kOK + "\r" + ReportLines({}, {}, {}, {})));
}

TEST_F(ArchiveFunctionTest, UnzipOntoExistingItemsByReplaceWord)
{
    StartHost();
    // The order matters: first.txt comes before the conflict and last.txt after it, which shows
    // whether the run stopped there or went on.
    WriteArchive(Native("a.zip"), {{"first.txt", "1"}, {"docs/", ""}, {"a.txt", "new"}, {"last.txt", "3"}});
    const std::string target = P("out/a.txt");
    // The run stops at the existing file. What was extracted before is kept and reported, and
    // last.txt, which was not reached, is in no list. The lists are, in order, the failed,
    // processed, skipped and replaced items.
    const std::string failed = "-075 (File already exists - " + target + ")\r" +
                               ReportLines({Ref("out/a.txt")}, {Ref("out/first.txt")}, {}, {});
    // A replaced file is listed twice, as processed and as replaced. The last field tells whether
    // the run got as far as last.txt.
    const struct {
        std::string word;
        std::string text;
        std::string bytes;
        bool last;
    } cases[] = {
        {"", failed, "old", false},
        {"replaceError", failed, "old", false},
        {"replaceskip", failed, "old", false},  // letter case counts
        {"replaceSkip", kOK + "\r" + ReportLines({}, {Ref("out/first.txt"), Ref("out/last.txt")}, {Ref("out/a.txt")}, {}),
         "old", true},
        {"replaceSilently",
         kOK + "\r" + ReportLines({}, {Ref("out/first.txt"), Ref("out/a.txt"), Ref("out/last.txt")}, {}, {Ref("out/a.txt")}),
         "new", true},
    };
    for (const auto& c : cases) {
        // Each case starts from the same folder, holding the old a.txt and nothing that an earlier
        // case extracted.
        fs::remove_all(Native("out"));
        File("out/a.txt", "old");
        fs::create_directories(Native("out/docs"));  // a folder entry's folder that exists is no failure
        EXPECT_EQ(Try("Kestr_Unzip", {P("a.zip"), P("out"), c.word}), Both(c.text)) << c.word;
        EXPECT_EQ(FileBytes(Native("out/a.txt")), c.bytes) << c.word;
        EXPECT_EQ(fs::exists(Native("out/last.txt")), c.last) << c.word;
    }
}

TEST_F(ArchiveFunctionTest, UnzipReplaceSilentlyCannotRemoveAFolder)
{
    StartHost();
    WriteArchive(Native("a.zip"), {{"a.txt", "new"}});
    // A folder with a file in it stands where the entry's file should go.
    File("out/a.txt/inside.txt");
    // Replacing does not extend to deleting a folder's contents. The status names the path, while
    // the report stays empty, without a failed item.
    EXPECT_EQ(Try("Kestr_Unzip", {P("a.zip"), P("out"), "replaceSilently"}),
              Both("-059 (File read only - " + P("out/a.txt") + ")\r" + ReportLines({}, {}, {}, {})));
    EXPECT_TRUE(fs::exists(Native("out/a.txt/inside.txt")));
}

TEST_F(ArchiveFunctionTest, UnzipReplaceUpdateByModificationTime)
{
    StartHost();
    const time_t entryTime = 1700000000;  // an even second: archive times count in two seconds
    WriteArchive(Native("a.zip"), {{"a.txt", "new", entryTime}});
    File("same/a.txt", "old");
    // With equal times the file on disk counts as up to date and is skipped.
    SetModified(Native("same/a.txt"), entryTime);
    EXPECT_EQ(Try("Kestr_Unzip", {P("a.zip"), P("same"), "replaceUpdate"}),
              Both(kOK + "\r" + ReportLines({}, {}, {Ref("same/a.txt")}, {})));
    EXPECT_EQ(FileBytes(Native("same/a.txt")), "old");
    File("older/a.txt", "old");
    // One second older is enough for the entry to replace the file, which is then listed as
    // processed and as replaced.
    SetModified(Native("older/a.txt"), entryTime - 1);
    EXPECT_EQ(Try("Kestr_Unzip", {P("a.zip"), P("older"), "replaceUpdate"}),
              Both(kOK + "\r" + ReportLines({}, {Ref("older/a.txt")}, {}, {Ref("older/a.txt")})));
    EXPECT_EQ(FileBytes(Native("older/a.txt")), "new");
}

TEST_F(ArchiveFunctionTest, UnzipReplaceAskAnsweredNoOrYes)
{
    StartHost();
    // The second entry has nothing in its way and shows that the run goes on after the question.
    WriteArchive(Native("a.zip"), {{"a.txt", "new"}, {"b.txt", "b"}});
    File("no/a.txt", "old");
    kshost::AnswerAlerts("No");
    // refused: the item is skipped and the run goes on
    EXPECT_EQ(Try("Kestr_Unzip", {P("a.zip"), P("no"), "replaceAsk"}),
              Both(kOK + "\r" + ReportLines({}, {Ref("no/b.txt")}, {Ref("no/a.txt")}, {})));
    EXPECT_EQ(FileBytes(Native("no/a.txt")), "old");
    File("yes/a.txt", "old");
    // The other answer is tried on a folder of its own, so the file skipped above plays no part.
    kshost::AnswerAlerts("Yes");
    EXPECT_EQ(Try("Kestr_Unzip", {P("a.zip"), P("yes"), "replaceAsk"}),
              Both(kOK + "\r" + ReportLines({}, {Ref("yes/a.txt"), Ref("yes/b.txt")}, {}, {Ref("yes/a.txt")})));
    EXPECT_EQ(FileBytes(Native("yes/a.txt")), "new");
}

TEST_F(ArchiveFunctionTest, UnzipReplaceAskOnAServerHostActsAsReplaceError)
{
    StartHost(kFMXT_Server);
    WriteArchive(Native("a.zip"), {{"a.txt", "new"}});
    File("out/a.txt", "old");
    // With nobody to ask, the existing file is reported as failed and the run stops with the
    // status of "replaceError".
    EXPECT_EQ(Try("Kestr_Unzip", {P("a.zip"), P("out"), "replaceAsk"}),
              Both("-075 (File already exists - " + P("out/a.txt") + ")\r" + ReportLines({Ref("out/a.txt")}, {}, {}, {})));
}

TEST_F(ArchiveFunctionTest, UnzipWithPasswords)
{
    StartHost();
    // The plain entry comes first, so that the failing runs below have something they extracted
    // before they stop. The third field is the time, the fourth the encryption method.
    WriteArchive(Native("p.zip"), {{"plain.txt", "p"},
                                   {"aes.txt", "a", 0, ZIP_EM_AES_256},
                                   {"pkware.txt", "k", 0, ZIP_EM_TRAD_PKWARE}},
                 "right");
    // One password opens both kinds of encryption, and the plain entry is not disturbed by it.
    EXPECT_EQ(Try("Kestr_Unzip", {P("p.zip"), P("ok"), "", "", "right"}),
              Both(kOK + "\r" + ReportLines({}, {Ref("ok/plain.txt"), Ref("ok/aes.txt"), Ref("ok/pkware.txt")}, {}, {})));
    EXPECT_EQ(FileBytes(Native("ok/aes.txt")), "a");
    EXPECT_EQ(FileBytes(Native("ok/pkware.txt")), "k");
    // the first encrypted entry stops the run; what came before stays
    EXPECT_EQ(Try("Kestr_Unzip", {P("p.zip"), P("wrong"), "", "", "wrong"}),
              Both("-099 (Can't read file from zip, may be set incorrect password)\r" +
                   ReportLines({}, {Ref("wrong/plain.txt")}, {}, {})));
    EXPECT_EQ(TreeOf(Native("wrong")), std::vector<std::string>{"plain.txt"});
    // Without a password the status has another wording than with a wrong one, so a caller can
    // tell the two cases apart.
    EXPECT_EQ(Try("Kestr_Unzip", {P("p.zip"), P("none")}),
              Both("-099 (Can't read file from zip, try set encode password)\r" +
                   ReportLines({}, {Ref("none/plain.txt")}, {}, {})));
    // The correct password is the one looked for. The word "wrong" is also a folder name here, so
    // finding it would prove nothing.
    EXPECT_EQ(Log().find("right"), std::string::npos);
}

// Entries compressed with bzip2 extract in both builds.
TEST_F(ArchiveFunctionTest, UnzipBzip2Entries)
{
    StartHost();
    // The argument 1 asks whether the library can compress with bzip2, which this test needs to
    // make its own archive.
    ASSERT_TRUE(zip_compression_method_supported(ZIP_CM_BZIP2, 1)) << "libzip without bzip2";
    const std::string text(100000, 'b');
    WriteArchive(Native("b.zip"), {{"docs/", ""},
                                   {"docs/b.txt", text, 0, 0, 0, ZIP_CM_BZIP2},
                                   {"c.txt", "see", 0, 0, 0, ZIP_CM_BZIP2}});
    // Makes sure the archive really holds bzip2 data, since the extraction below would pass with
    // another method too. The folder entry has no data and is left out.
    for (const EntryFacts& entry : ReadArchive(Native("b.zip")))
        if (entry.size > 0)
            EXPECT_EQ(entry.method, ZIP_CM_BZIP2) << entry.name;
    EXPECT_EQ(Try("Kestr_Unzip", {P("b.zip"), P("out")}),
              Both(kOK + "\r" + ReportLines({}, {Ref("out/docs/b.txt"), Ref("out/c.txt")}, {}, {})));
    EXPECT_EQ(FileBytes(Native("out/docs/b.txt")), text);
    EXPECT_EQ(FileBytes(Native("out/c.txt")), "see");
}

// A method neither build reads (LZMA) stops the run as an entry that cannot be opened; the log
// gives the library's reason.
TEST_F(ArchiveFunctionTest, UnzipAnEntryOfAMethodNotRead)
{
    StartHost();
    const std::string data = "plain";
    // Written as raw records, with method 8 for deflate and 14 for LZMA. The forty letters are no
    // LZMA data, which does not matter because the entry is refused for its method before they are
    // read.
    WriteRawArchive(Native("l.zip"), {{"first.txt", Deflated(data), 8, data.size(), Crc32(data)},
                                      {"lzma.bin", std::string(40, 'L'), 14, 100, 0},
                                      {"after.txt", Deflated(data), 8, data.size(), Crc32(data)}});
    // The status is the same as for a missing password, so the log is what tells the cause. The
    // entry before stays extracted, and after.txt is not reached and not listed.
    EXPECT_EQ(Try("Kestr_Unzip", {P("l.zip"), P("out")}),
              Both("-099 (Can't read file from zip, try set encode password)\r" +
                   ReportLines({}, {Ref("out/first.txt")}, {}, {})));
    const std::string log = Log();
    // The log puts a backslash before the apostrophe, so the text differs from the one in the
    // status above.
    EXPECT_NE(log.find("[error] - Can\\'t read file from zip, try set encode password\r"), std::string::npos) << log;
    EXPECT_NE(log.find("[error] - Zip library: Compression method not supported\r"), std::string::npos) << log;
}

// ---- Kestr_ZipList

TEST_F(ArchiveFunctionTest, ZipListNamesInArchiveOrder)
{
    StartHost();
    WriteArchive(Native("a.zip"), {{"a.txt", "a"}, {"docs/", ""}, {"docs/b.txt", "b"}});
    WriteRawArchive(Native("empty.zip"), {});
    File("plain.txt", "no archive");
    // entries the library would not open the archive over are left out
    WriteFlawedRecordsArchive(Native("flawed.zip"));
    // The first half of an outcome is the list and the second the status. An archive without
    // entries and a failed call both give an empty list, so only the status tells them apart.
    const struct {
        std::string path;
        Outcome outcome;
    } cases[] = {
        {P("a.zip"), {"a.txt\rdocs/\rdocs/b.txt", kOK}},
        {Ref("a.zip"), {"a.txt\rdocs/\rdocs/b.txt", kOK}},
        {P("empty.zip"), {"", kOK}},
        {P("flawed.zip"), {"first.txt\rlast.txt", kOK}},
        {P("missing.zip"), {"", "-053 (Item not found - " + P("missing.zip") + ")"}},
        {P("plain.txt"), {"", "-050 (Can't open zip archive - " + P("plain.txt") + ")"}},
        {"", {"", "-008 (Incorrect parameters - path)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try("Kestr_ZipList", {c.path}), c.outcome) << c.path;
}

// Entry counts beyond 16 bits (Zip64's end records) list and extract.
TEST_F(ArchiveFunctionTest, ArchivesOfMoreThan65535Entries)
{
    StartHost();
    // The classic end record counts entries in 16 bits, up to 65535; five more than that need the
    // Zip64 records.
    const int count = 65540;
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"f/" + std::to_string(i), std::to_string(i)});
    WriteArchive(Native("many.zip"), entries);
    kshost::CallResult list = Call("Kestr_ZipList", {P("many.zip")});
    // unused
    EXPECT_EQ(std::count(list.text.begin(), list.text.end(), '\r'), count - 1);
    // the last entry, beyond the 16-bit count, is reached and extracted
    kshost::CallResult unzip = Call("Kestr_Unzip", {P("many.zip"), P("out"), "", "f/65539"});
    // One item is processed and 65539 are skipped. Only these leading lines are compared, not the
    // long list of skipped names after them.
    const std::string counted = kOK + "\r5 1 (Processed items) \r7 " + std::to_string(count - 1) + " (Skipped items) \r";
    EXPECT_EQ(unzip.text.substr(0, counted.size()), counted);
    EXPECT_EQ(TreeOf(Native("out")), (std::vector<std::string>{"f", "f/65539"}));
    EXPECT_EQ(FileBytes(Native("out/f/65539")), "65539");
}

// An archive beyond 4 GiB (Zip64 sizes and offsets): its entries are listed with their names, and
// the entry that begins beyond 4 GiB is extracted whole.
TEST_F(ArchiveFunctionTest, ArchivesBeyondFourGibibytes)
{
    StartHost();
    // 4294967296 + 67108864 = 4362076160 bytes, more than 32 bits can hold, so both the size of
    // the first entry and the offset of the second need Zip64 fields.
    const uint64_t zeroBytes = (4ull << 30) + (64ull << 20);
    WriteLargeSparseArchive(Native("large.zip"), zeroBytes, "after.txt", "beyond four gibibytes");
    // Confirms that the zeros take their full length in the file. Were they compressed, the second
    // entry would begin far below 4 GiB and the test would show nothing.
    ASSERT_GT(fs::file_size(Native("large.zip")), zeroBytes);
    EXPECT_EQ(Try("Kestr_ZipList", {P("large.zip")}), Outcome("zeros.bin\rafter.txt", kOK));
    // Only the small entry is extracted; the large one is skipped, which spares the disk more than
    // 4 GiB of zeros.
    EXPECT_EQ(Try("Kestr_Unzip", {P("large.zip"), P("out"), "", "after.txt"}),
              Both(kOK + "\r" + ReportLines({}, {Ref("out/after.txt")}, {Ref("out/zeros.bin")}, {})));
    EXPECT_EQ(FileBytes(Native("out/after.txt")), "beyond four gibibytes");
    EXPECT_EQ(TreeOf(Native("out")), std::vector<std::string>{"after.txt"});
}
