// Kestr_WriteTextFile overwriting a file that may not grow past a size, or on a full disk (POSIX
// builds): whichever way the file is written, a failure answers -052 and leaves the old text whole,
// with nothing left beside the file or in the temporary folder.
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "E2ETestSupport.h"
#include "KSChildRun.h"
#include "KSSmallVolume.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFailedToOpen = "-052 (Failed to open file)";

// A text of `size` bytes in lines that tell where they stand.
std::string Lines(char letter, size_t size)
{
    std::string text;
    for (size_t line = 0; text.size() < size; ++line)
        text += std::string(20, letter) + " " + std::to_string(line) + "\n";
    text.resize(size);
    return text;
}

struct Fixture {
    const char* what;
    bool secondName;   // a second name of the file: it is written in place
    size_t oldText;    // bytes of old text at the file's start
    size_t oldLength;  // the file's length: a hole follows the text when longer
    size_t newText;
};

class TextFileWriteFailureTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        Start();
        fs::create_directories(home / "temp");
        savedTemporary = SetTemporaryFolder(home / "temp");
    }
    void TearDown() override
    {
        RestoreTemporaryFolder(savedTemporary);
        PluginTest::TearDown();
    }
    // Makes the file (and its second name) in `folder`; answers its whole old content.
    static std::string Make(const fs::path& folder, const Fixture& f)
    {
        std::string old = Lines('o', f.oldText);
        std::ofstream(folder / "a.txt", std::ios::binary) << old;
        fs::resize_file(folder / "a.txt", f.oldLength);
        if (f.secondName)
            fs::create_hard_link(folder / "a.txt", folder / "b.txt");
        old.resize(f.oldLength, '\0');
        return old;
    }
    // The call's result, whether the file (by each name) holds `old`, and what else lies in `folder`
    // besides the names given.
    std::string Outcome(const std::string& result, const fs::path& folder, const std::string& old,
                        const std::vector<std::string>& names) const
    {
        std::string outcome = result + "|" + std::to_string(ReadFile(folder / "a.txt") == old);
        if (fs::exists(folder / "b.txt"))
            outcome += std::to_string(ReadFile(folder / "b.txt") == old);
        outcome += "|";
        for (const auto& entry : fs::directory_iterator(folder))
            if (std::find(names.begin(), names.end(), entry.path().filename().string()) == names.end())
                outcome += entry.path().filename().string() + " ";
        return outcome;
    }
    std::vector<std::string> TemporaryItems() const
    {
        std::vector<std::string> items;
        for (const auto& entry : fs::directory_iterator(home / "temp"))
            items.push_back(entry.path().filename().string());
        return items;
    }

    std::string savedTemporary;
};

// No file of the child grows past `bytes`: a write past it fails (EFBIG), its signal ignored.
std::string LimitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return "no file size limit here";
    limit.rlim_cur = bytes;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? std::string() : "the file size limit cannot be set";
}

}  // namespace

TEST_F(TextFileWriteFailureTest, AnOverwriteThatMayNotGrowLeavesTheOldTextWhole)
{
    const size_t limit = 16 << 10;
    const Fixture cases[] = {
        {"one name, old text past the limit", false, 64 << 10, 64 << 10, 32 << 10},
        {"one name, new text past the limit", false, 8 << 10, 8 << 10, 64 << 10},
        {"two names, old text past the limit", true, 64 << 10, 64 << 10, 32 << 10},
        {"two names, new text past the limit", true, 8 << 10, 8 << 10, 64 << 10},
    };
    const fs::path folder = home / "w";
    for (const Fixture& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string old = Make(folder, c);
        KSChildRun run = RunInChild([&] { return LimitFileSize(limit); },
                                    [&] { return Call("Kestr_WriteTextFile", {Lines('n', c.newText), (folder / "a.txt").string(), "overwrite"}).text; });
        ASSERT_TRUE(run.ran) << run.failure;
        EXPECT_EQ(Outcome(run.output, folder, old, {"a.txt", "b.txt"}),
                  std::string(kFailedToOpen) + (c.secondName ? "|11|" : "|1|"));
        EXPECT_EQ(TemporaryItems(), std::vector<std::string>());
    }
    EXPECT_NE(Log().find("[error] - "), std::string::npos);
    EXPECT_NE(Log().find("File too large"), std::string::npos);
}

TEST_F(TextFileWriteFailureTest, AnOverwriteOnAFullDiskLeavesTheOldTextWhole)
{
    const Fixture cases[] = {
        {"one name, a text followed by a hole", false, 100 << 10, 10 << 20, 1 << 20},
        {"two names, a text followed by a hole", true, 100 << 10, 10 << 20, 1 << 20},
        {"two names", true, 100 << 10, 100 << 10, 1 << 20},
        {"two names, a shorter text", true, 100 << 10, 100 << 10, 10 << 10},
    };
    const fs::path small = home / "small";
    fs::create_directories(small);
    for (const Fixture& c : cases) {
        SCOPED_TRACE(c.what);
        KSChildRun run = RunOnSmallVolume(small, 2 << 20, [&] {
            const std::string old = Make(small, c);
            FillVolume(small / "filler");
            const std::string result =
                Call("Kestr_WriteTextFile", {Lines('n', c.newText), (small / "a.txt").string(), "overwrite"}).text;
            return Outcome(result, small, old, {"a.txt", "b.txt", "filler"});
        });
        if (!run.ran)
            GTEST_SKIP() << "no small volume of our own here: " << run.failure;
        // a shorter text needs no room in the file, but its copy needs some, beside it or in the
        // temporary folder (on another disk): it is written
        const std::string expected = c.newText < c.oldText ? "000 (OK)|00|" : std::string(kFailedToOpen) + (c.secondName ? "|11|" : "|1|");
        EXPECT_EQ(run.output, expected);
        EXPECT_EQ(TemporaryItems(), std::vector<std::string>());
    }
    EXPECT_NE(Log().find("No space left on device"), std::string::npos);
}

TEST_F(TextFileWriteFailureTest, ANewFileOnAFullDiskLeavesNothing)
{
    const fs::path small = home / "small";
    fs::create_directories(small);
    KSChildRun run = RunOnSmallVolume(small, 2 << 20, [&] {
        FillVolume(small / "filler");
        const std::string result =
            Call("Kestr_WriteTextFile", {Lines('n', 1 << 20), (small / "new.txt").string(), "overwrite"}).text;
        std::string left;
        for (const auto& entry : fs::directory_iterator(small))
            left += entry.path().filename().string() + " ";
        return result + "|" + left;
    });
    if (!run.ran)
        GTEST_SKIP() << "no small volume of our own here: " << run.failure;
    EXPECT_EQ(run.output, std::string(kFailedToOpen) + "|filler ");
}
