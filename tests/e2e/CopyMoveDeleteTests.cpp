// Kestr_Copy, Kestr_Move and Kestr_Delete through the host simulator, in a temporary tree: the
// status line and the report byte for byte, what happened on disk, and the confirmation answered
// by a simulated user.
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#endif

#include "E2ETestSupport.h"
#include "kshost/SimulatedUser.h"

namespace fs = std::filesystem;

namespace {

using Items = std::vector<std::string>;

const char* const kOK = "000 (OK)\r";
const char* const kExists = "-075 (File already exists)\r";
const char* const kCancelled = "-072 (Dialog cancelled)\r";
const char* const kIncorrect = "-008 (Incorrect parameters)\r";
const char* const kIncorrectDeleteControl = "-008 (Incorrect parameters - deleteControl)\r";
const char* const kNotFound = "-053 (Item not found)\r";
const char* const kInsideSource = "-080 (Destination is inside source)\r";
const char* const kUnknown = "-099 (Unknown error)\r";

// The status line followed by the report of the result lists.
std::string Report(const std::string& status, const Items& failed, const Items& processed = {},
                   const Items& skipped = {}, const Items& replaced = {})
{
    return status + ReportLines(failed, processed, skipped, replaced);
}

// The user presses Cancel in the progress window with this title; false when none is shown.
bool PressCancelIn(const wchar_t* title)
{
#if defined(_WIN32)
    HWND window = nullptr;
    if (!Eventually([&] { return (window = FindWindowW(nullptr, title)) != nullptr; }))
        return false;
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)), SMTO_NORMAL, kHangGuardMilliseconds,
                        &answer);
    return true;
#else
    (void)title;
    return false;
#endif
}

#if !defined(_WIN32)
// While it lives, no file of this process grows beyond `bytes`: a write past it fails (EFBIG)
// as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : mHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &mOld);
        rlimit limit = mOld;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mHandler);
    }

private:
    void (*mHandler)(int);
    rlimit mOld{};
};
#endif

// `count` files named `word`-<number>, half of them in a folder below.
Tree NumberedTree(const std::string& word, int count)
{
    Tree tree;
    for (int i = 0; i < count; ++i)
        tree[(i % 2 ? "sub/" : "") + word + "-" + std::to_string(i)] = word + " " + std::to_string(i);
    return tree;
}

// How many of `names` (paths relative to a tree) are files of a tree in `area`: the tree `tree`,
// or one in a folder of ours (an unfinished copy, or a folder holding a tree under its name). Only
// single files are looked at: on Windows an open folder would stand in the way of a rename.
size_t FilesFound(const fs::path& area, const std::string& tree, const std::vector<std::string>& names)
{
    std::vector<fs::path> trees{area / tree};
    std::error_code error;
    for (fs::directory_iterator it(area, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().rfind(".kestrune-", 0) == 0) {
            trees.push_back(it->path());
            trees.push_back(it->path() / tree);
        }
    }
    size_t found = 0;
    for (const std::string& name : names)
        for (const fs::path& folder : trees)
            if (fs::is_regular_file(folder / name, error)) {
                ++found;
                break;
            }
    return found;
}

class CopyMoveDeleteTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        root = fs::canonical(home);
        UseTrashIn(root / "data");
    }
    void TearDown() override
    {
        kshost::AnswerAlerts("");
        held.clear();
        PluginTest::TearDown();
    }

    void RestartOnAServerHost()
    {
        Stop();
        kshost::HostOptions server;
        server.applicationType = kFMXT_Server;
        Start(server);
    }
    std::string P(const std::string& name) const { return (root / name).make_preferred().string(); }
    std::string R(const std::string& name) const { return HostReference(root / name); }
    std::string RF(const std::string& name) const { return HostReference(root / name, true); }
    void Make(const std::string& name, const std::string& text) const
    {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }
    std::string Text(const std::string& name) const { return ReadFile(root / name); }
    bool Exists(const std::string& name) const { return fs::exists(fs::symlink_status(root / name)); }
    // The names in the freedesktop trash.
    bool InTrash(const std::string& name) const { return fs::exists(root / "data/Trash/files" / name); }
    // Items of the temporary tree whose names begin with ".kestrune-".
    size_t LeftoverCopies() const
    {
        size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            count += entry.path().filename().string().rfind(".kestrune-", 0) == 0;
        return count;
    }
    // An item the copy refuses: a named pipe, or on Windows a file held without sharing. False
    // where there is neither.
    bool MakeUncopyable(const std::string& name)
    {
#if defined(_WIN32)
        return Hold(name, false);
#else
        return mkfifo((root / name).c_str(), 0600) == 0;
#endif
    }
    // A named pipe, made by the machine's Unix shell where the build's system makes none (wine).
    bool MakePipe(const std::string& name) { return Unix("mkfifo '" + name + "'"); }
    bool MakeLink(const std::string& name, const std::string& target) { return Unix("ln -s '" + target + "' '" + name + "'"); }
    // A Unix socket bound to a name; false where the test cannot bind one.
    bool MakeSocket(const std::string& name) const
    {
#if defined(_WIN32)
        (void)name;
        return false;
#else
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (root / name).string();
        if (path.size() >= sizeof(address.sun_path))
            return false;
        std::strcpy(address.sun_path, path.c_str());
        int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        bool bound = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        if (s >= 0)
            ::close(s);
        return bound;
#endif
    }
    // Runs a line of the machine's Unix shell in the temporary tree.
    bool Unix(const std::string& line) const { return RunUnixScript(line, root, root / "unix-output.txt") == 0; }
    // A file held open until the test ends, which nobody can remove meanwhile (see HeldFile).
    bool Hold(const std::string& name, bool othersMayRead)
    {
        if (!Exists(name))
            Make(name, "held");
        held.push_back(std::make_unique<HeldFile>(root / name, othersMayRead));
        return held.back()->Held();
    }
    // A text as the log writes it: backslashes doubled, carriage returns as \r.
    static std::string Logged(const std::string& text)
    {
        std::string logged;
        for (char c : text)
            logged += c == '\\' ? "\\\\" : c == '\r' ? "\\r" : std::string(1, c);
        return logged;
    }

    fs::path root;
    std::vector<std::unique_ptr<HeldFile>> held;
};

class CopyTest : public CopyMoveDeleteTest {
protected:
    void SetUp() override
    {
        CopyMoveDeleteTest::SetUp();
        Start();
    }
};
class MoveTest : public CopyTest {};
class DeleteTest : public CopyTest {};

}  // namespace

TEST_F(CopyTest, ANewCopyListsTheSourceAsProcessed)
{
    Make("in/a.txt", "a");
    Make("in/tree/b.txt", "b");
    fs::create_directories(root / "in/tree/empty");
    fs::create_directories(root / "out");
    EXPECT_EQ(Try("Kestr_Copy", {P("in/a.txt") + "\r" + RF("in/tree"), R("out/a.txt") + "\r" + P("out/tree")}),
              Both(Report(kOK, {}, {R("in/a.txt"), RF("in/tree")})));
    EXPECT_EQ(Text("out/a.txt"), "a");
    EXPECT_EQ(Text("out/tree/b.txt"), "b");
    EXPECT_TRUE(fs::is_directory(root / "out/tree/empty"));
    std::string log = Log();
    EXPECT_NE(log.find("[info] - source paths: " + Logged(P("in/a.txt") + "\r" + RF("in/tree")) + ";"), std::string::npos);
    EXPECT_NE(log.find("[info] - replace control: ;"), std::string::npos);
    EXPECT_NE(log.find("[debug] - Function Kestr_Copy finished"), std::string::npos);
}

TEST_F(CopyTest, AnExistingDestinationUnderEachReplaceControl)
{
    const struct {
        std::string control;
        bool skipped;
    } cases[] = {
        {"", false}, {"replaceError", false}, {"replaceSkip", true}, {"REPLACESKIP", true},
        {" replaceSkip", false}, {"replaceSkip ", false}, {"skip", false},
    };
    Make("a.txt", "new");
    for (const auto& c : cases) {
        Make("b.txt", "old");
        Outcome expected = Both(c.skipped ? Report(kOK, {}, {}, {R("b.txt")}) : Report(kExists, {R("b.txt")}));
        EXPECT_EQ(Try("Kestr_Copy", {P("a.txt"), P("b.txt"), c.control}), expected) << "[" << c.control << "]";
        EXPECT_EQ(Text("b.txt"), "old") << c.control;
    }
    EXPECT_NE(Log().find("[info] - -75 (File already exists - " + Logged(P("b.txt")) + ");"), std::string::npos);
}

TEST_F(CopyTest, ReplaceSilentlyTrashesOrErasesTheOldDestination)
{
    Make("a.txt", "new");
    Make("b.txt", "old");
    EXPECT_EQ(Try("Kestr_Copy", {P("a.txt"), P("b.txt"), "replaceSilently"}),
              Both(Report(kOK, {}, {R("a.txt")}, {}, {R("b.txt")})));
    EXPECT_EQ(Text("b.txt"), "new");
    EXPECT_TRUE(InTrash("b.txt"));

    Make("c.txt", "older");
    EXPECT_EQ(Try("Kestr_Copy", {P("a.txt"), P("c.txt"), "REPLACESILENTLY", "Erase"}),
              Both(Report(kOK, {}, {R("a.txt")}, {}, {R("c.txt")})));
    EXPECT_EQ(Text("c.txt"), "new");
    EXPECT_FALSE(InTrash("c.txt"));

    // a folder in the way is replaced by the file
    fs::create_directories(root / "d.txt/inside");
    EXPECT_EQ(Try("Kestr_Copy", {P("a.txt"), P("d.txt"), "replaceSilently", "erase"}),
              Both(Report(kOK, {}, {R("a.txt")}, {}, {R("d.txt")})));
    EXPECT_EQ(Text("d.txt"), "new");
    EXPECT_EQ(LeftoverCopies(), 0u);
}

TEST_F(CopyTest, ReplaceUpdateReplacesOnlyWithANewerSource)
{
    Make("a.txt", "new");
    Make("b.txt", "old");
    const auto now = fs::last_write_time(root / "a.txt");
    fs::last_write_time(root / "b.txt", now);
    EXPECT_EQ(Try("Kestr_Copy", {P("a.txt"), P("b.txt"), "replaceUpdate"}),
              Both(Report(kOK, {}, {}, {R("b.txt")})));
    EXPECT_EQ(Text("b.txt"), "old");
    EXPECT_NE(Log().find("[info] - copy skipped;"), std::string::npos);

    fs::last_write_time(root / "b.txt", now - std::chrono::hours(1));
    EXPECT_EQ(Try("Kestr_Copy", {P("a.txt"), P("b.txt"), "replaceupdate", "erase"}),
              Both(Report(kOK, {}, {R("a.txt")}, {}, {R("b.txt")})));
    EXPECT_EQ(Text("b.txt"), "new");
}

TEST_F(CopyTest, ReplaceAskAnsweredNoOrCancelledKeepsTheDestination)
{
    Make("a.txt", "new");
    Make("b.txt", "old");
    Make("c.txt", "c");
    for (const char* answer : {"No", "cancel"}) {
        kshost::AnswerAlerts(answer);
        // the refused pair fails; the next pair still runs
        EXPECT_EQ(Try("Kestr_Copy", {P("a.txt") + "\r" + P("c.txt"), P("b.txt") + "\r" + P("d" + std::string(answer) + ".txt"),
                                     "replaceAsk"}),
                  Both(Report(kCancelled, {R("b.txt")}, {R("c.txt")})))
            << answer;
        EXPECT_EQ(Text("b.txt"), "old");
        EXPECT_EQ(Text("d" + std::string(answer) + ".txt"), "c");
    }
    EXPECT_NE(Log().find("[info] - -72 (Dialog cancelled - " + Logged(P("b.txt") + "\r")), std::string::npos);
}

TEST_F(CopyTest, ReplaceAskAnsweredYesReplaces)
{
    Make("a.txt", "new");
    Make("b.txt", "old");
    kshost::AnswerAlerts("Yes");
    EXPECT_EQ(Try("Kestr_Copy", {P("a.txt"), P("b.txt"), "replaceAsk"}),
              Both(Report(kOK, {}, {R("a.txt")}, {}, {R("b.txt")})));
    EXPECT_EQ(Text("b.txt"), "new");
}

TEST_F(CopyTest, TheConfirmationNamesBothItemsWithTheirSizes)
{
    if (IsWindowsBuild()) {
        Make("a.txt", "new!");
        Make("b.txt", "old");
        kshost::AnswerAlerts("No");
        Try("Kestr_Copy", {P("a.txt"), P("b.txt"), "replaceAsk"});
        const std::string box = kshost::LastAnsweredAlert();
        const std::string start = "Confirm File Replace|Would you like to replace the existing file\r\r" + P("b.txt") +
                                  "\r size: 3 bytes\r modified: ";
        EXPECT_EQ(box.rfind(start, 0), 0u) << box;
        EXPECT_NE(box.find("\r\r with this one?\r\r" + P("a.txt") + "\r size: 4 bytes\r modified: "), std::string::npos)
            << box;
        EXPECT_EQ(Text("b.txt"), "old");
        return;
    }
    const fs::path record = root / "alerts.txt";
    SetEnvironment("KESTRUNE_STANDIN_RECORD", record.string());
    Make("a.txt", "new!");
    Make("b.txt", "old");
    kshost::AnswerAlerts("No");
    Try("Kestr_Copy", {P("a.txt"), P("b.txt"), "replaceAsk"});
    SetEnvironment("KESTRUNE_STANDIN_RECORD", "");
    std::string alert = ReadFile(record);
    const std::string start = "NSAlert title=Confirm File Replace message=Would you like to replace the existing file"
                              "\\r\\r" + P("b.txt") + "\\r size: 3 bytes\\r modified: ";
    EXPECT_EQ(alert.rfind(start, 0), 0u) << alert;
    EXPECT_NE(alert.find("\\r\\r with this one?\\r\\r" + P("a.txt") + "\\r size: 4 bytes\\r modified: "),
              std::string::npos) << alert;
    EXPECT_NE(alert.find(" buttons=Yes|No answer="), std::string::npos) << alert;
}

TEST_F(CopyTest, ParameterFailuresCopyNothing)
{
    Make("a.txt", "a");
    Make("b.txt", "b");
    const std::string empty = Report(kIncorrect, {});
    EXPECT_EQ(Try("Kestr_Copy", {P("a.txt") + "\r" + P("b.txt") + "\r" + P("a.txt"), P("x.txt") + "\r" + P("y.txt")}),
              Both(empty));
    EXPECT_EQ(Try("Kestr_Copy", {"", P("x.txt")}), Both(empty));
    EXPECT_EQ(Try("Kestr_Copy", {P("a.txt") + "\r\r" + P("b.txt"), P("x.txt") + "\r" + P("y.txt")}), Both(empty));
    EXPECT_FALSE(Exists("x.txt"));
    EXPECT_FALSE(Exists("y.txt"));
    std::string log = Log();
    EXPECT_NE(log.find("[error] - -008 (Incorrect parameters - path list size <> destinationPath list size)"),
              std::string::npos);
    EXPECT_NE(log.find("[error] - -008 (Incorrect parameters - path)"), std::string::npos);
}

TEST_F(CopyTest, TheSameItemAndAMissingSourceFailWhileTheOthersRun)
{
    Make("a.txt", "a");
    Make("c.txt", "c");
    EXPECT_EQ(Try("Kestr_Copy", {P("a.txt") + "\r" + P("missing.txt") + "\r" + P("gone.txt") + "\r" + P("c.txt"),
                                 R("a.txt") + "\r" + P("x.txt") + "\r" + P("c.txt") + "\r" + P("d.txt")}),
              Both(Report(kIncorrect, {R("a.txt"), R("missing.txt"), R("gone.txt")}, {R("c.txt")})));
    EXPECT_EQ(Text("a.txt"), "a");
    EXPECT_EQ(Text("c.txt"), "c");
    EXPECT_EQ(Text("d.txt"), "c");
    EXPECT_FALSE(Exists("x.txt"));
    // two missing items are not the same item
    EXPECT_EQ(Try("Kestr_Copy", {P("missing.txt"), P("missing2.txt")}), Both(Report(kNotFound, {R("missing.txt")})));
}

TEST_F(CopyTest, AFolderIsNeverReplacedByWhatItHolds)
{
    Make("p/a/file.txt", "a");
    Make("p/other.txt", "o");
    // onto its own parent, and onto one of its own subfolders
    for (const std::string& destination : {P("p"), P("p/a/sub")}) {
        fs::create_directories(root / "p/a/sub");
        EXPECT_EQ(Try("Kestr_Copy", {P("p/a"), destination, "replaceSilently", "erase"}),
                  Both(Report(kInsideSource, {destination == P("p") ? RF("p") : RF("p/a/sub")})))
            << destination;
        EXPECT_EQ(Text("p/a/file.txt"), "a");
        EXPECT_EQ(Text("p/other.txt"), "o");
        EXPECT_TRUE(fs::is_directory(root / "p/a/sub"));
    }
    // a file onto the folder that holds it
    EXPECT_EQ(Try("Kestr_Copy", {P("p/other.txt"), P("p"), "replaceSilently"}),
              Both(Report(kInsideSource, {RF("p")})));
    EXPECT_EQ(Text("p/other.txt"), "o");
    EXPECT_EQ(LeftoverCopies(), 0u);
}

TEST_F(CopyTest, AFolderIsNeverCopiedIntoItself)
{
    Make("p/a/file.txt", "a");
    for (const char* function : {"Kestr_Copy", "Kestr_Move"}) {
        EXPECT_EQ(Try(function, {P("p/a"), P("p/a/new")}), Both(Report(kInsideSource, {R("p/a/new")}, {RF("p/a")})))
            << function;
        EXPECT_FALSE(Exists("p/a/new"));
        EXPECT_EQ(Text("p/a/file.txt"), "a");
    }
}

TEST_F(CopyTest, AReplaceWhoseCopyFailsKeepsTheOldDestination)
{
    Make("src/a.txt", "a");
    if (!MakeUncopyable("src/pipe"))
        GTEST_SKIP() << "needs an item the copy refuses";
    Make("dst/kept.txt", "kept");
    kshost::CallResult r = Call("Kestr_Copy", {P("src"), P("dst"), "replaceSilently", "erase"});
    EXPECT_EQ(r.text.rfind("-0", 0), 0u) << r.text;
    EXPECT_NE(r.text.find(RF("dst") + "\r"), std::string::npos) << r.text;
    EXPECT_EQ(Text("dst/kept.txt"), "kept");
    EXPECT_FALSE(Exists("dst/a.txt"));
    EXPECT_EQ(LeftoverCopies(), 0u);
}

// Every source and every old destination stays byte for byte, and nothing that looks whole but
// is not is left under a destination's name.
TEST_F(CopyTest, OnAFullDiskCopiesAndMovesLeaveEveryItemAsItWas)
{
#if defined(_WIN32)
    GTEST_SKIP() << "the Windows build has no file size limit to stand in for a full disk";
#else
    std::string big(1 << 20, 'x');
    for (size_t i = 0; i < big.size(); i += 4096)
        big[i] = static_cast<char>('a' + i / 4096 % 26);
    Make("src/big.bin", big);
    Make("src/tree/big.bin", big);
    Make("src/tree/small.txt", "small");
    Make("old/big.bin", "old");
    Make("old/tree/kept.txt", "kept");
    const struct {
        const char* function;
        const char* source;
        const char* destination;
        const char* control;
    } cases[] = {
        {"Kestr_Copy", "src/big.bin", "new/big.bin", ""},
        {"Kestr_Copy", "src/tree", "new/tree", ""},
        {"Kestr_Move", "src/big.bin", "new/moved.bin", ""},
        {"Kestr_Move", "src/tree", "new/movedtree", ""},
        {"Kestr_Copy", "src/big.bin", "old/big.bin", "replaceSilently"},
        {"Kestr_Move", "src/tree", "old/tree", "replaceSilently"},
    };
    fs::create_directories(root / "new");
    for (const auto& c : cases) {
        std::string status;
        {
            FileSizeLimit limit(256 << 10);
            status = Call(c.function, {P(c.source), P(c.destination), c.control, "erase"}).text;
        }
        EXPECT_EQ(status.rfind("-", 0), 0u) << c.function << " " << c.destination << ": " << status;
        EXPECT_EQ(status.find("Unknown Error"), std::string::npos) << status;
        EXPECT_EQ(Text("src/big.bin"), big);
        EXPECT_EQ(Text("src/tree/big.bin"), big);
        EXPECT_EQ(Text("src/tree/small.txt"), "small");
    }
    EXPECT_TRUE(fs::is_empty(root / "new"));
    EXPECT_EQ(Text("old/big.bin"), "old");
    EXPECT_EQ(Text("old/tree/kept.txt"), "kept");
    EXPECT_FALSE(Exists("old/tree/big.bin"));
    EXPECT_EQ(LeftoverCopies(), 0u);
#endif
}

// A pipe, a socket or a device met by a copy is never opened (reading a pipe waits for a writer):
// its pair fails with -99, the item is named in the log, and the run goes on.
TEST_F(CopyTest, APipeASocketOrADeviceIsNeverOpened)
{
    Make("b.txt", "b");
    Make("pipes/a.txt", "a");
    Make("sockets/a.txt", "a");
    fs::create_directories(root / "out");
    const struct {
        std::string source, item;  // the item refused, inside the source or the source itself
        bool folder, made;
    } cases[] = {
        {P("pipes"), P("pipes/pipe"), true, MakePipe("pipes/pipe")},
        {P("sockets"), P("sockets/socket"), true, MakeSocket("sockets/socket")},
        // wine gives a pipe no attributes: there the Windows build finds nothing at its name
        {P("pipe"), P("pipe"), false, !IsWindowsBuild() && MakePipe("pipe")},
        {"/dev/null", "/dev/null", false, !IsWindowsBuild()},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        if (!c.made)
            continue;
        const std::string out = "out/" + std::to_string(i), next = "out/b" + std::to_string(i) + ".txt";
        const std::string source = HostReference(c.source, c.folder);
        EXPECT_EQ(Try("Kestr_Copy", {c.source + "\r" + P("b.txt"), P(out) + "\r" + P(next)}),
                  Both(Report(kUnknown, {R(out)}, {source, R("b.txt")})))
            << c.item;
        EXPECT_FALSE(Exists(out)) << c.item;
        EXPECT_EQ(Text(next), "b") << c.item;
        EXPECT_NE(Log().find("[error] - Not a regular file, not copied: " + Logged(c.item)), std::string::npos) << c.item;
    }
    EXPECT_EQ(LeftoverCopies(), 0u);
}

// A link to a pipe is copied as the platform copies links: as a link in the macOS build; the
// Windows build's copy follows it to the pipe, which it refuses.
TEST_F(CopyTest, ALinkToAPipeIsCopiedAsTheBuildCopiesLinks)
{
    Make("tree/a.txt", "a");
    if (!MakePipe("pipe") || !MakeLink("tree/link", "../pipe"))
        GTEST_SKIP() << "needs a named pipe and a symbolic link";
    if (IsWindowsBuild()) {
        EXPECT_EQ(Try("Kestr_Copy", {P("tree"), P("out")}), Both(Report(kUnknown, {R("out")}, {RF("tree")})));
        EXPECT_NE(Log().find("[error] - Not a regular file, not copied: " + Logged(P("tree/link"))), std::string::npos);
        EXPECT_FALSE(Exists("out"));
    } else {
        EXPECT_EQ(Try("Kestr_Copy", {P("tree"), P("out")}), Both(Report(kOK, {}, {RF("tree")})));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root / "out/link")));
    }
}

// Killed at any moment while it replaces a folder (here at points spread over the copying of the
// new tree and the erasing of the old one), a copy or a move leaves under the destination's name
// the old tree whole or the new tree whole.
TEST_F(CopyMoveDeleteTest, AReplaceKilledAtAnyMomentLeavesTheOldOrTheNewTreeWhole)
{
    const int files = 200;
    const Tree oldTree = NumberedTree("old", files), newTree = NumberedTree("new", files);
    // how far the replace has come, in a sample of the files: the new tree's made, then the old tree's gone
    std::vector<std::string> newSample, oldSample;
    for (int i = 0; i < files; i += 10) {
        newSample.push_back(std::next(newTree.begin(), i)->first);
        oldSample.push_back(std::next(oldTree.begin(), i)->first);
    }
    const fs::path area = root / "area";
    auto progress = [&] {
        return static_cast<double>(FilesFound(area, "tree", newSample) + oldSample.size() -
                                   FilesFound(area, "tree", oldSample)) / oldSample.size();
    };
    const double points[] = {0.4, 0.8, 1.2, 1.4, 1.6, 1.8};
    for (size_t run = 0; run < std::size(points); ++run) {
        fs::remove_all(area);
        fs::remove_all(root / "source");
        WriteTree(root / "source", newTree);
        WriteTree(area / "tree", oldTree);
        const char* function = run % 2 ? "Kestr_Move" : "Kestr_Copy";
        StartedProgram host(BuildPath(KESTRUNE_HOST_PROGRAM), {function, P("source"), P("area/tree"), "replaceSilently", "erase"});
        ASSERT_TRUE(host.Started());
        const auto guard = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMilliseconds);
        while (host.Running() && progress() < points[run] && std::chrono::steady_clock::now() < guard)
            std::this_thread::yield();
        host.Kill();
        const Tree found = ReadTree(area / "tree");
        EXPECT_TRUE(found == oldTree || found == newTree)
            << function << " killed at " << points[run] << ": " << found.size() << " files under the name";
    }
}

TEST_F(CopyTest, ReplaceAskOnAServerHostFailsWithoutAsking)
{
    RestartOnAServerHost();
    Make("a.txt", "new");
    Make("b.txt", "old");
    kshost::AnswerAlerts("Yes");
    EXPECT_EQ(Try("Kestr_Copy", {P("a.txt"), P("b.txt"), "replaceAsk"}), Both(Report(kOK, {R("b.txt")})));
    EXPECT_EQ(Text("b.txt"), "old");
}

TEST_F(CopyTest, OnAServerHostNothingIsAskedAndUpdatesAreSkipped)
{
    RestartOnAServerHost();
    Make("a.txt", "new");
    Make("b.txt", "old");
    fs::last_write_time(root / "b.txt", fs::last_write_time(root / "a.txt") - std::chrono::hours(1));
    kshost::AnswerAlerts("Yes");
    for (const char* function : {"Kestr_Copy", "Kestr_Move"}) {
        EXPECT_EQ(Try(function, {P("a.txt"), P("b.txt"), "replaceAsk"}), Both(Report(kOK, {R("b.txt")}))) << function;
        EXPECT_EQ(Try(function, {P("a.txt"), P("b.txt"), "replaceUpdate"}), Both(Report(kOK, {}, {}, {R("b.txt")})))
            << function;
        EXPECT_EQ(Text("a.txt"), "new");
        EXPECT_EQ(Text("b.txt"), "old");
    }
    std::string log = Log();
    EXPECT_NE(log.find("[error] - 0 - failed to replace"), std::string::npos);
    EXPECT_NE(log.find("[info] - copy skipped;"), std::string::npos);
    EXPECT_NE(log.find("[info] - move skipped;"), std::string::npos);
}

TEST_F(MoveTest, AFileIntoAFolderNamedWithoutExtension)
{
    Make("a/report.txt", "r");
    EXPECT_EQ(Try("Kestr_Move", {P("a/report.txt"), P("b/archive")}),
              Both(Report(kOK, {}, {R("a/report.txt")}, {}, {R("b/archive/report.txt")})));
    EXPECT_EQ(Text("b/archive/report.txt"), "r");
    EXPECT_FALSE(Exists("a/report.txt"));
    EXPECT_TRUE(InTrash("report.txt"));
    std::string log = Log();
    EXPECT_NE(log.find("[info] - processing move from: " + Logged(P("a/report.txt")) + " to: " + Logged(P("b/archive")) + ";"),
              std::string::npos);
}

TEST_F(MoveTest, AFileIntoANewParentAndAFolderForGood)
{
    Make("a/new.txt", "n");
    Make("tree/x/y.txt", "y");
    EXPECT_EQ(Try("Kestr_Move", {P("a/new.txt") + "\r" + P("tree"), P("b/c/new.txt") + "\r" + P("moved/tree"), "", "erase"}),
              Both(Report(kOK, {}, {R("a/new.txt"), RF("tree")}, {}, {R("b/c/new.txt"), RF("moved/tree")})));
    EXPECT_EQ(Text("b/c/new.txt"), "n");
    EXPECT_EQ(Text("moved/tree/x/y.txt"), "y");
    EXPECT_FALSE(Exists("a/new.txt"));
    EXPECT_FALSE(Exists("tree"));
    EXPECT_FALSE(InTrash("tree"));
}

TEST_F(MoveTest, FailuresLeaveTheSource)
{
    Make("a.txt", "a");
    Make("b.txt", "b");
    Make("c.txt", "c");
    EXPECT_EQ(Try("Kestr_Move", {P("a.txt") + "\r" + P("missing.txt") + "\r" + P("c.txt"),
                                 P("a.txt") + "\r" + P("x.txt") + "\r" + P("b.txt")}),
              Both(Report(kIncorrect, {R("a.txt"), R("missing.txt"), R("b.txt")})));
    EXPECT_EQ(Text("a.txt"), "a");
    EXPECT_EQ(Text("c.txt"), "c");
    EXPECT_EQ(Text("b.txt"), "b");
    std::string log = Log();
    EXPECT_NE(log.find("[info] - -8 (two paths are to the same file/directory - " + Logged(P("a.txt") + "\r")),
              std::string::npos);
    EXPECT_NE(log.find("[info] - -53 (item not found - " + Logged(P("a.txt") + "\r")), std::string::npos);

    EXPECT_EQ(Try("Kestr_Move", {P("a.txt") + "\r" + P("c.txt"), P("x.txt")}), Both(Report(kIncorrect, {})));
    EXPECT_NE(Log().find("[error] - -8 - the number of source paths (2) is not equal to destination paths (1)\r\n"),
              std::string::npos);
    EXPECT_NE(Log().find("[error] - -008 (Incorrect parameters - path; destinationPath)"), std::string::npos);

    // a folder onto the folder that holds it
    Make("p/a/f.txt", "f");
    EXPECT_EQ(Try("Kestr_Move", {P("p/a"), P("p"), "replaceSilently"}), Both(Report(kInsideSource, {RF("p")})));
    EXPECT_EQ(Text("p/a/f.txt"), "f");
}

TEST_F(MoveTest, AnIncompleteCopyKeepsTheSourceWhole)
{
    Make("src/a.txt", "a");
    if (!MakeUncopyable("src/pipe"))
        GTEST_SKIP() << "needs an item the copy refuses";
    kshost::CallResult r = Call("Kestr_Move", {P("src"), P("dst")});
    EXPECT_NE(r.text.rfind("000 (OK)", 0), 0u) << r.text;
    EXPECT_NE(r.text.find(R("dst") + "\r"), std::string::npos) << r.text;
    EXPECT_EQ(Text("src/a.txt"), "a");
    EXPECT_TRUE(Exists("src/pipe"));
    // the incomplete copy is not left under the destination's name
    EXPECT_FALSE(Exists("dst"));
    EXPECT_EQ(LeftoverCopies(), 0u);
}

// Where no hold is honoured, the unprivileged move test shows the same.
TEST_F(MoveTest, ASourceThatCannotBeRemovedStaysAndIsListedAsFailed)
{
    Make("a.txt", "a");
    if (!Hold("a.txt", true))
        GTEST_SKIP() << "needs a file that cannot be removed while it can be read";
    for (const std::string control : {"", "erase"}) {
        const std::string destination = "moved" + control + ".txt";
        kshost::CallResult r = Call("Kestr_Move", {P("a.txt"), P(destination), "", control});
        const size_t lineEnd = r.text.find('\r') + 1;
        EXPECT_EQ(r.text.substr(0, lineEnd), "-057 (File or folder is in use)\r") << control;
        EXPECT_EQ(r.text.substr(lineEnd), Report("", {R("a.txt")}, {R("a.txt")}, {}, {R(destination)})) << control;
        EXPECT_EQ(Text("a.txt"), "a");
        EXPECT_EQ(Text(destination), "a");
    }
    EXPECT_NE(Log().find(" - failed to remove source"), std::string::npos);
}

// A held file makes the erasure of the old folder fail part way, once the new copy has its name:
// the new copy keeps it, the held file stays in our folder (logged there), the pair fails with the
// erasure's code and a move keeps its source. (Wine's trash takes a held file along, so only the
// erasure fails here; where no hold is honoured, the unprivileged replace test shows the same.)
TEST_F(CopyTest, AnOldFolderThatCannotBeErasedWholeStaysAsideAndTheNewCopyKeepsTheName)
{
    const Tree oldTree = {{"a.txt", "old a"}, {"sub/b.txt", "old b"}, {"sub/held.txt", "old held"}};
    const Tree newTree = {{"a.txt", "new a"}, {"c.txt", "new c"}};
    for (const char* function : {"Kestr_Copy", "Kestr_Move"}) {
        held.clear();
        fs::remove_all(root / "area");
        fs::remove_all(root / "source");
        WriteTree(root / "source", newTree);
        WriteTree(root / "area/tree", oldTree);
        if (!Hold("area/tree/sub/held.txt", true))
            GTEST_SKIP() << "needs a file that cannot be removed while it can be read";
        EXPECT_EQ(Try(function, {P("source"), P("area/tree"), "replaceSilently", "erase"}),
                  Both(Report("-057 (File or folder is in use)\r", {RF("area/tree")}, {RF("source")})))
            << function;
        EXPECT_EQ(ReadTree(root / "area/tree"), newTree) << function;
        EXPECT_EQ(ReadTree(root / "source"), newTree) << function;
        std::vector<fs::path> ours;
        for (const auto& entry : fs::directory_iterator(root / "area"))
            if (entry.path().filename().string().rfind(".kestrune-", 0) == 0)
                ours.push_back(entry.path());
        ASSERT_EQ(ours.size(), 1u) << function;
        EXPECT_EQ(ReadTree(ours[0]), (Tree{{"tree/sub/held.txt", "old held"}})) << function;
        EXPECT_NE(Log().find("[error] - what is left of the replaced item is kept at " +
                             Logged((ours[0] / "tree").make_preferred().string()) + "\r\n"),
                  std::string::npos)
            << function;
    }
    EXPECT_NE(Log().find("[error] - -57 - failed to replace\r\n"), std::string::npos);
}

TEST_F(DeleteTest, InTheSilentModes)
{
    Make("a.txt", "a");
    Make("tree/b.txt", "b");
    Make("c.txt", "c");
    EXPECT_EQ(Try("Kestr_Delete", {P("a.txt") + "\r" + RF("tree") + "\r", "trashSilently"}), Both(Report(kOK, {})));
    EXPECT_TRUE(InTrash("a.txt"));
    EXPECT_TRUE(InTrash("tree"));
    EXPECT_EQ(Try("Kestr_Delete", {P("c.txt"), "ERASESILENTLY"}), Both(Report(kOK, {})));
    EXPECT_FALSE(Exists("c.txt"));
    EXPECT_FALSE(InTrash("c.txt"));
    // a missing item: the last item's answer is the status
    Make("d.txt", "d");
    EXPECT_EQ(Try("Kestr_Delete", {P("missing.txt") + "\r" + P("d.txt"), "eraseSilently"}),
              Both(Report(kOK, {R("missing.txt")})));
    EXPECT_EQ(Try("Kestr_Delete", {P("d.txt"), "eraseSilently"}), Both(Report(kNotFound, {R("d.txt")})));
    std::string log = Log();
    EXPECT_NE(log.find("[info] - processing path: " + Logged(P("c.txt")) + ";"), std::string::npos);
    EXPECT_NE(log.find("[info] - delete complete;"), std::string::npos);
    EXPECT_NE(log.find("[error] - -53 - failed to delete"), std::string::npos);
}

// The Windows progress window answers the user's Cancel at the next step; the macOS one never does.
TEST_F(DeleteTest, ACancelInTheProgressWindowEndsTheCallAtOnce)
{
    if (!IsWindowsBuild())
        GTEST_SKIP() << "only the Windows progress window offers a cancel";
    Make("a.txt", "a");
    Make("b.txt", "b");
    EXPECT_EQ(Try("Kestr_SetupStatusDialog", {"Kestrune cancel test", "allowCancelOn", "", "", "", "showProgress"}).first,
              "000 (OK)");
    EXPECT_EQ(Try("Kestr_ShowStatusDialog", {}).first, "000 (OK)");
    const Outcome before = Try("Kestr_Delete", {P("missing.txt"), "eraseSilently"});
    EXPECT_EQ(before.first.rfind(kNotFound, 0), 0u);
    ASSERT_TRUE(PressCancelIn(L"Kestrune cancel test"));
    // the step after the first item answers the cancel: no result, and the last error as it was
    EXPECT_EQ(Try("Kestr_Delete", {P("a.txt") + "\r" + P("b.txt"), "trashSilently"}), Outcome("(none)", before.second));
    EXPECT_TRUE(InTrash("a.txt"));
    EXPECT_EQ(Text("b.txt"), "b");
    const std::string log = Log();
    EXPECT_EQ(log.find("Function Kestr_Delete finished", log.rfind("Function Kestr_Delete started")), std::string::npos);
    Try("Kestr_HideStatusDialog", {});
}

TEST_F(DeleteTest, AsksFirst)
{
    Make("a.txt", "a");
    Make("b.txt", "b");
    for (const char* answer : {"No", "cancel"}) {
        kshost::AnswerAlerts(answer);
        EXPECT_EQ(Try("Kestr_Delete", {P("a.txt") + "\r" + P("b.txt"), ""}),
                  Both(Report(kCancelled, {R("a.txt"), R("b.txt")})));
        EXPECT_TRUE(Exists("a.txt"));
    }
    EXPECT_NE(Log().find("[info] - -72 (Dialog cancelled - " + Logged(P("b.txt")) + ");"), std::string::npos);

    kshost::AnswerAlerts("Yes");
    EXPECT_EQ(Try("Kestr_Delete", {P("a.txt"), "trashAsk"}), Both(Report(kOK, {})));
    EXPECT_TRUE(InTrash("a.txt"));
    EXPECT_EQ(Try("Kestr_Delete", {P("b.txt"), "eraseask"}), Both(Report(kOK, {})));
    EXPECT_FALSE(Exists("b.txt"));
    EXPECT_FALSE(InTrash("b.txt"));
}

TEST_F(DeleteTest, Refusals)
{
    Make("a.txt", "a");
    // a word that is no delete control is refused, and nothing is asked or deleted
    kshost::AnswerAlerts("Yes");
    for (const char* control : {"trash", "erase", "trashask ", " trashSilently", "x"}) {
        EXPECT_EQ(Try("Kestr_Delete", {P("a.txt"), control}), Both(Report(kIncorrectDeleteControl, {}))) << control;
        EXPECT_EQ(Text("a.txt"), "a") << control;
        EXPECT_FALSE(InTrash("a.txt")) << control;
    }
    EXPECT_NE(Log().find("[error] - -008 (Incorrect parameters - deleteControl)\r\n"), std::string::npos);
    // an empty piece in the list; a path that fails keeps its own answer, whatever the control
    EXPECT_EQ(Try("Kestr_Delete", {P("a.txt") + "\r\r" + P("a.txt"), "eraseSilently"}), Both(Report(kIncorrect, {})));
    EXPECT_EQ(Try("Kestr_Delete", {"", "eraseSilently"}), Both(Report(kIncorrect, {})));
    EXPECT_EQ(Try("Kestr_Delete", {"", "x"}), Both(Report(kIncorrect, {})));
    EXPECT_TRUE(Exists("a.txt"));
    EXPECT_NE(Log().find("[error] - -008 (Incorrect parameters - path)"), std::string::npos);
}

TEST_F(DeleteTest, AskingOnAServerHostSkipsEverything)
{
    RestartOnAServerHost();
    Make("a.txt", "a");
    kshost::AnswerAlerts("Yes");
    EXPECT_EQ(Try("Kestr_Delete", {P("a.txt"), ""}), Both(Report(kOK, {}, {}, {R("a.txt")})));
    EXPECT_TRUE(Exists("a.txt"));
}
