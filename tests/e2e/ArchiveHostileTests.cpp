// Archives built to harm the one who extracts them: Kestr_Unzip writes nothing outside its
// destination, fills no disk, and reports each such entry as a failed item.
#include <zip.h>

#include "ArchiveTestSupport.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#endif

namespace fs = std::filesystem;

namespace {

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
        if (name[0] != '/')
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

TEST_F(HostileArchiveTest, NamesThatClimbOutOrRootThemselvesAreFailedItems)
{
    WriteArchive(Native("hostile.zip"), {{"../x.txt", "x"},
                                         {"docs/../../y.txt", "y"},
                                         {"/abs/z.txt", "z"},
                                         {"C:/w.txt", "w"},
                                         {"c:v.txt", "v"},
                                         {"docs/../fine.txt", "f"},
                                         {"ok.txt", "ok"}});
    EXPECT_EQ(Unzip(), kOK + "\r" +
                           ReportLines({Joined("../x.txt"), Joined("docs/../../y.txt"), Joined("/abs/z.txt"), Joined("C:/w.txt"),
                                   Joined("c:v.txt")},
                                  {Ref("dest/docs/../fine.txt"), Ref("dest/ok.txt")}, {}, {}));
    EXPECT_EQ(TreeOf(Native("dest")), (std::vector<std::string>{"fine.txt", "ok.txt"}));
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

TEST_F(HostileArchiveTest, AZipBombIsNotExpanded)
{
    const std::string zeros(16 << 20, '\0');
    WriteArchive(Native("bomb.zip"), {{"bomb.bin", zeros}});
    const std::vector<EntryFacts> facts = ReadArchive(Native("bomb.zip"));
    ASSERT_EQ(facts.size(), 1u);
    ASSERT_GT(facts[0].size, 1000 * facts[0].storedSize);
    fs::rename(Native("bomb.zip"), Native("hostile.zip"));
    EXPECT_EQ(Unzip(), kOK + "\r" + ReportLines({Ref("dest/bomb.bin")}, {}, {}, {}));
    // a header that claims four gigabytes of ten thousand bytes is not believed either
    const std::string some(10000, 'z');
    WriteRawArchive(Native("hostile.zip"), {{"huge.bin", Deflated(some), 8, 4000000000ull, Crc32(some)}});
    EXPECT_EQ(Unzip(), kOK + "\r" + ReportLines({Ref("dest/huge.bin")}, {}, {}, {}));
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
