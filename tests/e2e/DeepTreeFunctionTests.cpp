// Items deeper than the old 260-character path limit through the functions that erase, recycle
// and flag them, in both builds; and the Windows build's attribute bits, each set on its own.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "E2ETestSupport.h"

namespace fs = std::filesystem;

class DeepTreeFunctionTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        root = fs::canonical(home);
        UseTrashIn(root / "data");
        Start();
    }

    // A chain of folders below `name` whose innermost path is longer than `length` characters;
    // answers the file made there.
    fs::path MakeDeepTree(const std::string& name, size_t length)
    {
        fs::path deepest = root / name;
        for (int level = 0; deepest.string().size() <= length; ++level)
            deepest /= "a-folder-name-of-some-length-" + std::to_string(level);
        fs::create_directories(deepest);
        std::ofstream(deepest / "leaf.txt") << "leaf";
        return deepest / "leaf.txt";
    }
    std::string Native(const fs::path& path) const { return fs::path(path).make_preferred().string(); }
    std::string StatusOf(const std::string& function, const std::vector<std::string>& args)
    {
        std::string text = Call(function, args).text;
        return text.substr(0, text.find('\r'));
    }
    std::string Attribute(const fs::path& path, const std::string& word)
    {
        return Call("Kestr_GetAttribute", {Native(path), word}).text;
    }

#if !defined(_WIN32)
    // A chain of `levels` folders below `top` with a file at its end, made relative to each open
    // folder: its innermost path lies far beyond the system's path limit. Long names reach the
    // limit within a few levels, so copying up to it stays cheap.
    static const char* Link() { return "a-folder-name-long-enough-that-the-path-limit-comes-after-a-few-dozen-levels"; }
    // `eachFile`, where given, names a file of one byte made in every folder of the chain.
    static void MakeChain(const fs::path& top, int levels, const char* link = Link(), const char* eachFile = nullptr)
    {
        fs::create_directories(top);
        int folder = ::open(top.c_str(), O_DIRECTORY | O_RDONLY);
        for (int level = 0; level < levels && folder >= 0; ++level) {
            ::mkdirat(folder, link, 0755);
            int next = ::openat(folder, link, O_DIRECTORY | O_RDONLY);
            ::close(folder);
            folder = next;
            if (eachFile && folder >= 0) {
                const int file = ::openat(folder, eachFile, O_CREAT | O_WRONLY, 0644);
                EXPECT_EQ(::write(file, "x", 1), 1);
                ::close(file);
            }
        }
        ASSERT_GE(folder, 0);
        ::close(::openat(folder, "leaf.txt", O_CREAT | O_WRONLY, 0644));
        ::close(folder);
    }
    // Removes such a chain from its end upwards, relative to open folders (a removal by path
    // stops at the limit).
    static void RemoveChain(const fs::path& top, const char* link = Link())
    {
        int folder = ::open(top.c_str(), O_DIRECTORY | O_RDONLY);
        int depth = 0;
        for (int next; folder >= 0 && (next = ::openat(folder, link, O_DIRECTORY | O_RDONLY)) >= 0; ++depth) {
            ::close(folder);
            folder = next;
        }
        ::unlinkat(folder, "leaf.txt", 0);
        for (; depth > 0; --depth) {
            int parent = ::openat(folder, "..", O_DIRECTORY | O_RDONLY);
            ::close(folder);
            ::unlinkat(parent, link, AT_REMOVEDIR);
            folder = parent;
        }
        ::close(folder);
        fs::remove_all(top);
    }
    // The root moved to memory where the machine has such a folder: thousands of folders on a
    // disk take seconds.
    void UseMemoryRoot()
    {
        const fs::path memory = "/dev/shm";
        if (fs::is_directory(memory) && ::access(memory.c_str(), W_OK) == 0)
            root = memory / root.filename();
        fs::create_directories(root);
    }
#endif
    // Items below the root whose names begin with ".kestrune-".
    size_t LeftoverCopies() const
    {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(root))
            count += entry.path().filename().string().rfind(".kestrune-", 0) == 0;
        return count;
    }

    fs::path root;
};

TEST_F(DeepTreeFunctionTest, DeepTreesAreErasedAndRecycledWhole)
{
    fs::path erased = MakeDeepTree("erased", 300);
    fs::path recycled = MakeDeepTree("recycled", 300);
    std::ofstream(root / "neighbour.txt") << "stays";
    ASSERT_TRUE(fs::exists(erased));
    EXPECT_EQ(StatusOf("Kestr_Delete", {Native(root / "erased"), "eraseSilently"}), "000 (OK)");
    EXPECT_EQ(LastResult().text.substr(0, 8), "000 (OK)");
    EXPECT_FALSE(fs::exists(root / "erased"));

    EXPECT_EQ(StatusOf("Kestr_Delete", {Native(root / "recycled"), "trashSilently"}), "000 (OK)");
    EXPECT_FALSE(fs::exists(root / "recycled"));
    EXPECT_TRUE(fs::exists(root / "data/Trash/files/recycled" / recycled.lexically_relative(root / "recycled")));
    EXPECT_TRUE(fs::exists(root / "neighbour.txt"));
}

TEST_F(DeepTreeFunctionTest, DeepItemsAreFlaggedAndRead)
{
    fs::path leaf = MakeDeepTree("deep", 300);
    EXPECT_EQ(StatusOf("Kestr_SetAttribute", {Native(leaf), "hidden", "1"}), "000 (OK)");
    EXPECT_EQ(Attribute(leaf, "hidden"), "1");
    EXPECT_EQ(Attribute(leaf, "size"), "4");
    EXPECT_EQ(StatusOf("Kestr_SetAttribute", {Native(leaf), "hidden", "0"}), "000 (OK)");
    EXPECT_EQ(Attribute(leaf, "hidden"), "0");
}

TEST_F(DeepTreeFunctionTest, WindowsBitsAreSetOneAtATime)
{
    if (!IsWindowsBuild())
        GTEST_SKIP() << "the read-only, hidden and archive bits are the Windows build's";
    fs::path file = root / "a.txt";
    std::ofstream(file) << "a";
    EXPECT_EQ(StatusOf("Kestr_SetAttribute", {Native(file), "readOnly", "1"}), "000 (OK)");
    EXPECT_EQ(StatusOf("Kestr_SetAttribute", {Native(file), "hidden", "1"}), "000 (OK)");
    EXPECT_EQ(StatusOf("Kestr_SetAttribute", {Native(file), "archive", "1"}), "000 (OK)");
    EXPECT_EQ(Attribute(file, "readOnly"), "1");
    EXPECT_EQ(Attribute(file, "hidden"), "1");
    EXPECT_EQ(Attribute(file, "archive"), "1");
    EXPECT_EQ(Attribute(file, "writable"), "0");
    EXPECT_EQ(StatusOf("Kestr_SetAttribute", {Native(file), "readOnly", "0"}), "000 (OK)");
    EXPECT_EQ(Attribute(file, "readOnly"), "0");
    EXPECT_EQ(Attribute(file, "hidden"), "1");
    EXPECT_EQ(Attribute(file, "writable"), "1");
    EXPECT_EQ(StatusOf("Kestr_SetAttribute", {Native(file), "hidden", "0"}), "000 (OK)");
    EXPECT_EQ(Attribute(file, "hidden"), "0");
}

// A chain of 5,000 folders: copying it ends at the system's path limit with a clear code, at once,
// and leaves nothing behind; measuring it fails as any file-system error does.
TEST_F(DeepTreeFunctionTest, ATreeBeyondThePathLimitFailsClearly)
{
#if defined(_WIN32)
    GTEST_SKIP() << "folders made relative to open folders are the macOS build's";
#else
    UseMemoryRoot();
    MakeChain(root / "chain", 5000);
    const std::string copied = Call("Kestr_Copy", {Native(root / "chain"), Native(root / "copy")}).text;
    EXPECT_EQ(copied.substr(0, copied.find('\r')), "-050 (Incorrect path)");
    EXPECT_FALSE(fs::exists(root / "copy"));
    EXPECT_EQ(Attribute(root / "chain", "size"), "");
    EXPECT_EQ(LastResult().text, "-099 (Unknown Error)");
    EXPECT_EQ(LeftoverCopies(), 0u);
    // a listed item beyond the limit is not found; the next pair is still copied or moved
    std::string leaf = Native(root / "chain");
    for (int level = 0; level < 5000; ++level)
        leaf += std::string("/") + Link();
    leaf += "/leaf.txt";
    std::ofstream(root / "a.txt") << "a";
    for (const char* function : {"Kestr_Copy", "Kestr_Move"}) {
        const std::string text =
            Call(function, {leaf + "\r" + Native(root / "a.txt"), Native(root / "m1") + "\r" + Native(root / "b.txt")})
                .text;
        EXPECT_EQ(text.substr(0, text.find('\r')), "-053 (Item not found)") << function;
        EXPECT_EQ(ReadFile(root / "b.txt"), "a") << function;
        EXPECT_FALSE(fs::exists(root / "m1")) << function;
        fs::remove(root / "b.txt");
    }
    EXPECT_FALSE(fs::exists(root / "a.txt"));  // moved
    RemoveChain(root / "chain");
    fs::remove_all(root);
#endif
}

// A destination name longer than the system takes fails alone; the next pair is still copied.
TEST_F(DeepTreeFunctionTest, ANameTooLongFailsAloneAndTheRunGoesOn)
{
    std::ofstream(root / "a.txt") << "a";
    const std::string tooLong = Native(root / (std::string(300, 'n') + ".txt"));
    const std::string text = Call("Kestr_Copy", {Native(root / "a.txt") + "\r" + Native(root / "a.txt"),
                                                 tooLong + "\r" + Native(root / "b.txt")}).text;
    EXPECT_EQ(text.rfind("-0", 0), 0u) << text;
    EXPECT_EQ(text.find("Unknown Error"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(300, 'n')), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(root / "b.txt"));
    EXPECT_EQ(LeftoverCopies(), 0u);
}

// Items whose names are not valid text are copied with their folder by their native paths: a
// file's bytes, permissions and modification time, a folder's contents, a link as a link; the
// copy is measured and erased by native path too.
TEST_F(DeepTreeFunctionTest, NamesThatAreNoTextAreCopiedByTheirNativePaths)
{
#if defined(_WIN32)
    GTEST_SKIP() << "the Windows build's names are always wide text here";
#else
    const fs::path odd = root / "odd", copy = root / "copy";
    fs::create_directories(odd / "\xfe-folder");
    std::ofstream(odd / "good.txt") << "good";
    std::ofstream(odd / "\xff-not-text.txt") << "bad";
    std::ofstream(odd / "\xfe-folder" / "inner.txt") << "inner";
    std::ofstream(odd / "\xfe-folder" / "\xfc.txt") << "deeper";
    fs::create_symlink("good.txt", odd / "\xfd-link");
    fs::permissions(odd / "\xff-not-text.txt", fs::perms::owner_read | fs::perms::group_read);
    const auto modified = fs::last_write_time(odd / "\xff-not-text.txt") - std::chrono::hours(48);
    fs::last_write_time(odd / "\xff-not-text.txt", modified);
    std::ofstream(root / "a.txt") << "a";

    const std::string text = Call("Kestr_Copy", {Native(odd) + "\r" + Native(root / "a.txt"),
                                                 Native(copy) + "\r" + Native(root / "b.txt")}).text;
    EXPECT_EQ(text.substr(0, text.find('\r')), "000 (OK)") << text;
    EXPECT_TRUE(fs::exists(root / "b.txt"));
    auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(copy / "\xff-not-text.txt"), "bad");
    EXPECT_EQ(bytes(copy / "\xfe-folder" / "inner.txt"), "inner");
    EXPECT_EQ(bytes(copy / "\xfe-folder" / "\xfc.txt"), "deeper");
    EXPECT_EQ(fs::read_symlink(copy / "\xfd-link"), "good.txt");
    EXPECT_EQ(fs::status(copy / "\xff-not-text.txt").permissions(), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(copy / "\xff-not-text.txt") - modified).count(), 0);
    EXPECT_EQ(Attribute(copy, "size"), Attribute(odd, "size"));
    EXPECT_EQ(StatusOf("Kestr_Delete", {Native(copy), "eraseSilently"}), "000 (OK)");
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(LeftoverCopies(), 0u);
#endif
}

// Erasing a chain of 1,500 folders keeps only a few of them open: it succeeds under an open-file
// limit far below its depth, within the path limit and beyond it.
TEST_F(DeepTreeFunctionTest, DeepChainsAreErasedWithFewFoldersOpen)
{
#if defined(_WIN32)
    GTEST_SKIP() << "folders made relative to open folders are the macOS build's";
#else
    OpenFileLimit limit(1024);
    ASSERT_TRUE(limit.Lowered());
    UseMemoryRoot();
    const struct {
        const char* chain;
        const char* link;
    } cases[] = {{"within-the-path-limit", "d"}, {"beyond-the-path-limit", Link()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain);
        MakeChain(root / c.chain, 1500, c.link);
        std::ofstream(root / "neighbour.txt") << "stays";
        EXPECT_EQ(StatusOf("Kestr_Delete", {Native(root / c.chain), "eraseSilently"}), "000 (OK)");
        EXPECT_FALSE(fs::exists(fs::symlink_status(root / c.chain)));
        EXPECT_TRUE(fs::exists(root / "neighbour.txt"));
        RemoveChain(root / c.chain, c.link);
    }
    fs::remove_all(root);
#endif
}

// A chain of 1,500 folders, each holding a file, is listed and searched whole under an open-file
// limit far below its depth: the walk keeps only a few of its folders open.
TEST_F(DeepTreeFunctionTest, DeepChainsAreListedAndSearchedWithFewFoldersOpen)
{
#if defined(_WIN32)
    GTEST_SKIP() << "folders made relative to open folders are the macOS build's";
#else
    UseMemoryRoot();
    const int levels = 1500;
    MakeChain(root / "chain", levels, "d", "f");
    std::set<std::string> every;
    fs::path folder = root / "chain";
    for (int level = 0; level < levels; ++level) {
        folder /= "d";
        every.insert(HostReference(folder, true));
        every.insert(HostReference(folder / "f"));
    }
    // the one item of no size, at the chain's end
    const std::set<std::string> sized = every;
    every.insert(HostReference(folder / "leaf.txt"));
    {
        const size_t open = OpenFileCount();
        OpenFileLimit limit(open + 24);
        ASSERT_TRUE(limit.Lowered());
        const std::string chain = Native(root / "chain");
        EXPECT_EQ(ResultLines(Call("Kestr_GetFolderItems", {chain}).text), every);
        EXPECT_EQ(LastResult().text, "000 (OK)");
        EXPECT_EQ(ResultLines(Call("Kestr_GetFindResult", {"size > 0", chain}).text), sized);
        EXPECT_EQ(LastResult().text, "000 (OK)");
        EXPECT_EQ(ResultLines(Call("Kestr_GetFindResult", {"size = 1 and type = folder", chain}).text),
                  std::set<std::string>{HostReference(folder, true)});
        const std::string named =
            Call("Kestr_GetFindResult", {"hidden = 0 and modified > 01.01.2000 and name = f", chain}).text;
        EXPECT_EQ(ResultLines(named).size(), static_cast<size_t>(levels));
        // every folder the walks held is closed again
        EXPECT_EQ(OpenFileCount(), open);
    }
    fs::remove_all(root);
#endif
}
