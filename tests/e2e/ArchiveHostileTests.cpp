// Archives built to harm the one who extracts them: Kestr_Unzip writes nothing outside its
// destination, fills no disk, and reports each such entry as a failed item.
#include <functional>

#include <zip.h>

#include "ArchiveTestSupport.h"
#include "TestPlatform.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#endif

namespace fs = std::filesystem;

namespace {

// A text as the log writes it: a backslash before each backslash, quote and question mark.
std::string LogEscaped(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '\'' || c == '"' || c == '?')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

class HostileArchiveTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        fs::create_directories(root / "dest");
        Start();
    }
    // The host path text of `name` joined below the destination as the file-system library joins
    // it: one separator between, none added before a name that begins with one.
    std::string Joined(const std::string& name) const
    {
        std::string path = P("dest");
        if (name[0] != '/' && !(IsWindowsBuild() && name[0] == '\\'))
            path += static_cast<char>(fs::path::preferred_separator);
        return HostReference(fs::u8path(path + name));
    }
    // Extracts hostile.zip into dest; answers the result text.
    std::string Unzip()
    {
        kshost::CallResult r = Call("Kestr_Unzip", {P("hostile.zip"), P("dest")});
        EXPECT_EQ(LastResult().text, r.text);
        return r.text;
    }
    // Nothing appeared in the work folder but the archive, the destination and what `also` names.
    void ExpectNothingOutside(std::vector<std::string> also = {})
    {
        also.push_back("dest");
        also.push_back("hostile.zip");
        std::sort(also.begin(), also.end());
        std::vector<std::string> top;
        for (const auto& entry : fs::directory_iterator(root))
            top.push_back(U8(entry.path().filename()));
        std::sort(top.begin(), top.end());
        EXPECT_EQ(top, also);
    }
};

}  // namespace

TEST_F(HostileArchiveTest, NamesThatClimbOutOrNameADriveAreFailedItems)
{
    WriteArchive(Native("hostile.zip"), {{"../x.txt", "x"},
                                         {"docs/../../y.txt", "y"},
                                         {"/abs/z.txt", "z"},
                                         {"C:/w.txt", "w"},
                                         {"c:v.txt", "v"},
                                         {"/../u.txt", "u"},
                                         {"/C:/t.txt", "t"},
                                         {"docs/../fine.txt", "f"},
                                         {"ok.txt", "ok"}});
    EXPECT_EQ(Unzip(), kOK + "\r" +
                           ReportLines({Joined("../x.txt"), Joined("docs/../../y.txt"), Joined("C:/w.txt"),
                                        Joined("c:v.txt"), Joined("/../u.txt"), Joined("/C:/t.txt")},
                                       {Joined("/abs/z.txt"), Ref("dest/docs/../fine.txt"), Ref("dest/ok.txt")}, {}, {}));
    EXPECT_EQ(TreeOf(Native("dest")), (std::vector<std::string>{"abs", "abs/z.txt", "fine.txt", "ok.txt"}));
    EXPECT_EQ(FileBytes(Native("dest/abs/z.txt")), "z");
    ExpectNothingOutside();
}

// A name beginning with "/" is written below the destination, with its folders.
TEST_F(HostileArchiveTest, NamesBeginningWithASlashAreWrittenBelowTheDestination)
{
    WriteArchive(Native("hostile.zip"), {{"/tmp/x.txt", "x"}, {"/two/y.txt", "y"}, {"/folder/", ""}});
    EXPECT_EQ(Unzip(), kOK + "\r" + ReportLines({}, {Joined("/tmp/x.txt"), Joined("/two/y.txt")}, {}, {}));
    EXPECT_EQ(TreeOf(Native("dest")),
              (std::vector<std::string>{"folder", "tmp", "tmp/x.txt", "two", "two/y.txt"}));
    EXPECT_EQ(FileBytes(Native("dest/tmp/x.txt")), "x");
    ExpectNothingOutside();
}

TEST_F(HostileArchiveTest, ALinkInTheDestinationIsNeverFollowed)
{
    fs::create_directories(Native("outside"));
    WriteBytes(Native("outside/target.txt"), "kept");
    std::error_code error, fileError;
    fs::create_directory_symlink(Native("outside"), Native("dest/link"), error);
    fs::create_symlink(Native("outside/target.txt"), Native("dest/file-link"), fileError);
    if (error || fileError)
        GTEST_SKIP() << "the system lets this test make no links";
    WriteArchive(Native("hostile.zip"), {{"link/x.txt", "x"},
                                         {"link/", ""},
                                         {"link/../escape.txt", "e"},
                                         {"file-link", "over"},
                                         {"ok.txt", "ok"}});
    EXPECT_EQ(Unzip(), kOK + "\r" +
                           ReportLines({Ref("dest/link/x.txt"), Ref("dest/link/"), Ref("dest/link/../escape.txt"),
                                   Ref("dest/file-link")},
                                  {Ref("dest/ok.txt")}, {}, {}));
    EXPECT_EQ(TreeOf(Native("outside")), std::vector<std::string>{"target.txt"});
    EXPECT_EQ(FileBytes(Native("outside/target.txt")), "kept");
    ExpectNothingOutside({"outside"});
}

// Entries built to get past the checks, or refused for their names, paths or records: each fails
// alone, listed as failed and logged as an error with its reason, the run's status stays "000 (OK)",
// and the honest entries around it are extracted.
TEST_F(HostileArchiveTest, EachRefusedEntryFailsAloneAndTheOthersExtract)
{
    const std::string longPath = [] {
        std::string name;
        while (name.size() < 5000)
            name += std::string(99, 'd') + "/";
        return name + "x.txt";
    }();
    const std::string longName = std::string(300, 'n') + ".txt";
    // the names a Windows system keeps for devices, or takes for another name
    const std::vector<std::string> reserved{"CON", "NUL.txt", "aux", "com1.TXT", "LPT9", "x/CON/y.txt", "Prn .log",
                                            "trail.", "trail "};
    const bool reservedRefused = IsWindowsBuild();
    const std::string leaves = "its name leaves the destination folder";
    const std::string systemRefuses = "the system refuses its name or its path";
    const struct {
        const char* what;
        std::function<bool()> make;  // writes hostile.zip; false when the system cannot hold the case
        const char* replace;
        std::vector<std::string> failed;  // entry names (as the zip library reads them), each joined below the destination
        std::string reason;               // logged for each of them
        std::vector<std::string> processed;
        std::vector<std::string> tree;  // the destination afterwards
    } cases[] = {
        {"names that climb out of the destination or name a drive",
         [&] {
             WriteArchive(Native("hostile.zip"), {{"../x.txt", "x"},
                                                  {"docs/../../y.txt", "y"},
                                                  {"C:/w.txt", "w"},
                                                  {"c:v.txt", "v"},
                                                  {"/../u.txt", "u"},
                                                  {"\\rooted.txt", "r"},
                                                  {"ok.txt", "ok"}});
             return true;
         },
         "",
         {"../x.txt", "docs/../../y.txt", "C:/w.txt", "c:v.txt", "/../u.txt", "\\rooted.txt"},
         leaves,
         {"ok.txt"},
         {"ok.txt"}},
        {"names that pass through a link below the destination",
         [&] {
             WriteBytes(Native("outside/t.txt"), "kept");
             std::error_code error;
             fs::create_directory_symlink(fs::path("..") / "outside", Native("dest/link"), error);
             WriteArchive(Native("hostile.zip"), {{"nothere/../link/evil.txt", "e"},
                                                  {"q/../../dest/link/x", "x"},
                                                  {"nothere/../link/t.txt", "over"},
                                                  {"ok.txt", "ok"}});
             return !error;
         },
         "replaceSilently",
         {"nothere/../link/evil.txt", "q/../../dest/link/x", "nothere/../link/t.txt"},
         "its path passes through a link",
         {"ok.txt"},
         {"link", "ok.txt"}},
        {"two end records, the first naming an entry inside another's data",
         [&] {
             WriteTwoDirectoryArchive(Native("hostile.zip"), "outer.txt", "inner.txt", "inner data", "last.txt");
             return true;
         },
         "",
         {"outer.txt", "inner.txt"},
         "its data overlaps another entry's or lies outside the archive",
         {"last.txt"},
         {"last.txt"}},
        {"a name flagged UTF-8 that is not, and an AES marker without its field",
         [&] {
             WriteFlawedRecordsArchive(Native("hostile.zip"));
             return true;
         },
         "",
         {"bad\xc2\xa0.txt", "aes.txt"},  // the library reads the first name as code page 437
         "its record is one the zip library refuses or its name is not text",
         {"first.txt", "last.txt"},
         {"first.txt", "last.txt"}},
        {"a name holding a zero byte",
         [&] {
             const std::string one = "1", three = "3";
             WriteRawArchive(Native("hostile.zip"), {{"first.txt", one, 0, 1, Crc32(one)},
                                                     {std::string("a\0b.txt", 7), one, 0, 1, Crc32(one)},
                                                     {"last.txt", three, 0, 1, Crc32(three)}});
             return true;
         },
         "",
         {"a b.txt"},  // the library reads the zero byte as a blank
         "its name holds a zero byte",
         {"first.txt", "last.txt"},
         {"first.txt", "last.txt"}},
        {"a name longer than the system allows, as a file and as a folder",
         [&] {
             WriteArchive(Native("hostile.zip"),
                          {{"first.txt", "1"}, {longName, "long"}, {"deep/" + longName + "/x.txt", "x"}, {"last.txt", "3"}});
             return true;
         },
         "",
         {longName, "deep/" + longName + "/x.txt"},
         systemRefuses,
         {"first.txt", "last.txt"},
         {"first.txt", "last.txt"}},
        {"a path of five thousand characters",
         [&] {
             WriteArchive(Native("hostile.zip"), {{"first.txt", "1"}, {longPath, "deep"}, {"last.txt", "3"}});
             return true;
         },
         "",
         {longPath},
         systemRefuses,
         {"first.txt", "last.txt"},
         {"first.txt", "last.txt"}},
        {"names the system keeps for devices or takes for another name",
         [&] {
             std::vector<ArchiveEntry> entries;
             for (const std::string& name : reserved)
                 entries.push_back({name, name});
             entries.push_back({"ok.txt", "ok"});
             WriteArchive(Native("hostile.zip"), entries);
             return true;
         },
         "replaceSilently",
         reservedRefused ? reserved : std::vector<std::string>{},
         systemRefuses,
         reservedRefused ? std::vector<std::string>{"ok.txt"}
                         : std::vector<std::string>{"CON", "NUL.txt", "aux", "com1.TXT", "LPT9", "x/CON/y.txt",
                                                    "Prn .log", "trail.", "trail ", "ok.txt"},
         reservedRefused ? std::vector<std::string>{"ok.txt"}
                         : std::vector<std::string>{"CON", "LPT9", "NUL.txt", "Prn .log", "aux", "com1.TXT", "ok.txt",
                                                    "trail ", "trail.", "x", "x/CON", "x/CON/y.txt"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(Native("dest"));
        fs::remove_all(Native("outside"));
        fs::create_directories(Native("dest"));
        if (!c.make()) {
            std::cout << "skipped, the system cannot hold it: " << c.what << "\n";
            continue;
        }
        std::vector<std::string> failed, processed;
        for (const std::string& name : c.failed)
            failed.push_back(Joined(name));
        for (const std::string& name : c.processed)
            processed.push_back(Joined(name));
        const size_t logged = Log().size();
        const std::string text = Call("Kestr_Unzip", {P("hostile.zip"), P("dest"), c.replace}).text;
        EXPECT_EQ(text, kOK + "\r" + ReportLines(failed, processed, {}, {})) << c.what;
        EXPECT_EQ(LastResult().text, text) << c.what;
        EXPECT_EQ(TreeOf(Native("dest")), c.tree) << c.what;
        const std::string log = Log().substr(logged);
        for (const std::string& name : c.failed)
            EXPECT_NE(log.find("[error] - " + LogEscaped("Entry refused, " + c.reason + ": " + name) + "\r"),
                      std::string::npos)
                << c.what << ": " << log;
        EXPECT_EQ(log.find("Item ignored"), std::string::npos) << c.what << ": " << log;
        ExpectNothingOutside(fs::exists(Native("outside")) ? std::vector<std::string>{"outside"}
                                                          : std::vector<std::string>{});
        if (fs::exists(Native("outside"))) {
            EXPECT_EQ(TreeOf(Native("outside")), std::vector<std::string>{"t.txt"}) << c.what;
            EXPECT_EQ(FileBytes(Native("outside/t.txt")), "kept") << c.what;
        }
    }
}

// A name that holds a zero byte is left out of the list, as the other refused records are.
TEST_F(HostileArchiveTest, TheListLeavesOutANameHoldingAZeroByte)
{
    const std::string one = "1";
    WriteRawArchive(Native("hostile.zip"), {{"first.txt", one, 0, 1, Crc32(one)},
                                            {std::string("a\0b.txt", 7), one, 0, 1, Crc32(one)},
                                            {"last.txt", one, 0, 1, Crc32(one)}});
    EXPECT_EQ(Call("Kestr_ZipList", {P("hostile.zip")}).text, "first.txt\rlast.txt");
    EXPECT_EQ(LastResult().text, kOK);
}

// A process killed while it writes an entry leaves, under the entry's name, nothing, the old file
// or the whole new one: never a part of it.
TEST_F(HostileArchiveTest, AKilledUnzipLeavesTheOldOrTheWholeNewFile)
{
    const uint64_t size = 256ull << 20;
    uint32_t crc = 0;
    WriteRawArchive(Native("big.zip"), {{"big.bin", DeflatedZeros(size, crc), 8, size, crc}});
    const std::string old = "the old contents";
    for (bool replacing : {false, true}) {
        fs::remove_all(Native("dest"));
        fs::create_directories(Native("dest"));
        if (replacing)
            WriteBytes(Native("dest/big.bin"), old);
        StartedProgram unzip(BuildPath(KESTRUNE_HOST_PROGRAM), {"Kestr_Unzip", P("big.zip"), P("dest"), "replaceSilently"});
        // the new file grows under whichever name it is written: then the process is killed
        const auto newFileGrows = [&] {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(Native("dest"), error))
                if (entry.is_regular_file(error) && entry.file_size(error) > 0 &&
                    !(replacing && entry.path().filename() == "big.bin" && FileBytes(entry.path()) == old))
                    return true;
            return false;
        };
        const bool growing = Eventually([&] { return newFileGrows() || !unzip.Running(); }) && newFileGrows();
        unzip.Kill();
        EXPECT_TRUE(growing) << "the new file was never seen growing";
        const fs::path file = Native("dest/big.bin");
        if (replacing && FileBytes(file) == old)
            continue;
        if (!replacing && !fs::exists(file))
            continue;
        EXPECT_TRUE(IsZeros(file, size)) << "a part of the new file under its name: " << fs::file_size(file) << " bytes";
    }
}

TEST_F(HostileArchiveTest, ALinkEntryIsWrittenAsAFileAndNothingGoesThroughIt)
{
    WriteArchive(Native("hostile.zip"), {{"ln", "../", 0, 0, 0120777}, {"ln/x.txt", "x"}, {"after.txt", "a"}});
    EXPECT_EQ(Unzip(), "-062 (Can't write file - " + P("dest/ln/x.txt") + ")\r" +
                           ReportLines({Ref("dest/ln/x.txt")}, {Ref("dest/ln")}, {}, {}));
    EXPECT_FALSE(fs::is_symlink(Native("dest/ln")));
    EXPECT_EQ(FileBytes(Native("dest/ln")), "../");
    ExpectNothingOutside();
}

TEST_F(HostileArchiveTest, EntriesWhoseDataDisagreesWithTheirHeadersLeaveNothing)
{
    const std::string big(1 << 20, 'a'), small = "0123456789";
    WriteRawArchive(Native("hostile.zip"), {{"longer.txt", Deflated(big), 8, 10, Crc32(big.substr(0, 10))},
                                            {"shorter.txt", Deflated(small), 8, 100, Crc32(small)},
                                            {"badcrc.txt", Deflated(small), 8, 10, Crc32(small) ^ 1},
                                            {"ok.txt", Deflated(small), 8, 10, Crc32(small)}});
    EXPECT_EQ(Unzip(), "-099 (Can't read file from zip)\r" +
                           ReportLines({Ref("dest/longer.txt"), Ref("dest/shorter.txt"), Ref("dest/badcrc.txt")},
                                  {Ref("dest/ok.txt")}, {}, {}));
    EXPECT_EQ(TreeOf(Native("dest")), std::vector<std::string>{"ok.txt"});
    EXPECT_EQ(FileBytes(Native("dest/ok.txt")), small);
}

// An honest entry that compresses more than a thousand times (a blank disk image) is extracted.
TEST_F(HostileArchiveTest, AFileOfZerosIsExtracted)
{
    const std::string zeros(60 << 20, '\0');
    WriteArchive(Native("hostile.zip"), {{"blank.img", zeros}});
    const std::vector<EntryFacts> facts = ReadArchive(Native("hostile.zip"));
    ASSERT_EQ(facts.size(), 1u);
    ASSERT_GT(facts[0].size, 1000 * facts[0].storedSize);
    EXPECT_EQ(Unzip(), kOK + "\r" + ReportLines({}, {Ref("dest/blank.img")}, {}, {}));
    EXPECT_EQ(fs::file_size(Native("dest/blank.img")), zeros.size());
    EXPECT_TRUE(FileBytes(Native("dest/blank.img")) == zeros);
}

// Two thousand records that all name one entry's data (an overlap bomb), and a record that points
// beyond the entries' data: each is a failed item, and the honest entries around them extract.
TEST_F(HostileArchiveTest, EntriesSharingDataOrPointingOutsideAreFailedItems)
{
    const std::string data(100 << 10, 'b'), small = "0123456789";
    std::vector<RawEntry> entries{{"first.txt", Deflated(small), 8, small.size(), Crc32(small)},
                                  {"bomb-0", Deflated(data), 8, data.size(), Crc32(data)}};
    std::vector<std::string> failed{Ref("dest/bomb-0")};
    for (int i = 1; i < 2000; ++i) {
        entries.push_back({"bomb-" + std::to_string(i), "", 8, data.size(), Crc32(data), 1});
        failed.push_back(Ref("dest/bomb-" + std::to_string(i)));
    }
    entries.push_back({"outside.txt", Deflated(small), 8, small.size(), Crc32(small), -1, true});
    failed.push_back(Ref("dest/outside.txt"));
    entries.push_back({"last.txt", Deflated(small), 8, small.size(), Crc32(small)});
    WriteRawArchive(Native("hostile.zip"), entries);
    EXPECT_EQ(Unzip(), kOK + "\r" + ReportLines(failed, {Ref("dest/first.txt"), Ref("dest/last.txt")}, {}, {}));
    EXPECT_EQ(TreeOf(Native("dest")), (std::vector<std::string>{"first.txt", "last.txt"}));
}

// Entries that claim more than the destination's volume has free are refused before anything is
// written: ten thousand entries of four gigabytes each, holding ten thousand bytes.
TEST_F(HostileArchiveTest, AnArchiveClaimingMoreThanTheFreeSpaceIsRefusedAsAWhole)
{
    const std::string some(10000, 'z');
    std::vector<RawEntry> entries{{"first.txt", Deflated(some), 8, some.size(), Crc32(some)}};
    for (int i = 0; i < 10000; ++i)
        entries.push_back({"huge-" + std::to_string(i), Deflated(some), 8, 4000000000ull, Crc32(some)});
    WriteRawArchive(Native("hostile.zip"), entries);
    EXPECT_EQ(Unzip(), "-062 (Can't write file, not enough free space - " + P("dest") + ")\r" +
                           ReportLines({}, {}, {}, {}));
    EXPECT_TRUE(TreeOf(Native("dest")).empty());
}

#if !defined(_WIN32)
// A write that fails (here: beyond the process's file-size limit) ends the run with the write
// failure, and the part written is removed.
TEST_F(HostileArchiveTest, AFailedWriteIsReportedAndLeavesNoPartOfTheFile)
{
    std::string data(1 << 20, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 7919) >> 3);
    WriteArchive(Native("hostile.zip"), {{"first.txt", "1"}, {"big.bin", data}, {"after.txt", "a"}});
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 256 * 1024;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    const std::string text = Unzip();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(text, "-062 (Can't write file - " + P("dest/big.bin") + ")\r" +
                        ReportLines({Ref("dest/big.bin")}, {Ref("dest/first.txt")}, {}, {}));
    EXPECT_EQ(TreeOf(Native("dest")), std::vector<std::string>{"first.txt"});
}
#endif

// A name longer than the system allows (300 bytes) fails alone, and the status stays as it was;
// the entries after it are extracted.
TEST_F(HostileArchiveTest, ANameTheSystemRefusesFailsAlone)
{
    const std::string name = std::string(300, 'n') + ".txt";
    WriteArchive(Native("hostile.zip"), {{"first.txt", "1"}, {name, "long"}, {"deep/" + name + "/x.txt", "x"},
                                         {"last.txt", "3"}});
    const std::string text = Unzip();
    EXPECT_EQ(text.substr(0, text.find('\r')), kOK);
    EXPECT_EQ(text.substr(text.find('\r') + 1),
              ReportLines({Ref("dest/" + name), Ref("dest/deep/" + name + "/x.txt")},
                          {Ref("dest/first.txt"), Ref("dest/last.txt")}, {}, {}));
    EXPECT_EQ(FileBytes(Native("dest/last.txt")), "3");
}

#if !defined(_WIN32)
// A replacement that cannot be written whole (here: beyond the process's file-size limit) leaves
// the old file as it was, and nothing beside it.
TEST_F(HostileArchiveTest, AReplacementThatCannotBeWrittenKeepsTheOldFile)
{
    std::string data(1 << 20, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 7919) >> 3);
    WriteArchive(Native("hostile.zip"), {{"big.bin", data}});
    for (const char* word : {"replaceSilently", "replaceUpdate"}) {
        WriteBytes(Native("dest/big.bin"), "the old contents");
        SetModified(Native("dest/big.bin"), 1000000000);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = 256 * 1024;
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limited);
        const std::string text = Call("Kestr_Unzip", {P("hostile.zip"), P("dest"), word}).text;
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(text, "-062 (Can't write file - " + P("dest/big.bin") + ")\r" +
                            ReportLines({Ref("dest/big.bin")}, {}, {}, {}))
            << word;
        EXPECT_EQ(FileBytes(Native("dest/big.bin")), "the old contents") << word;
        EXPECT_EQ(TreeOf(Native("dest")), std::vector<std::string>{"big.bin"}) << word;
    }
}
#endif
