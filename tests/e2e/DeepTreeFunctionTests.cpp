// Items deeper than the old 260-character path limit through the functions that erase, recycle
// and flag them, in both builds; and the Windows build's attribute bits, each set on its own.
#include <fstream>

#if !defined(_WIN32)
#include <fcntl.h>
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
    static void MakeChain(const fs::path& top, int levels)
    {
        fs::create_directories(top);
        int folder = ::open(top.c_str(), O_DIRECTORY | O_RDONLY);
        for (int level = 0; level < levels && folder >= 0; ++level) {
            ::mkdirat(folder, Link(), 0755);
            int next = ::openat(folder, Link(), O_DIRECTORY | O_RDONLY);
            ::close(folder);
            folder = next;
        }
        ASSERT_GE(folder, 0);
        ::close(::openat(folder, "leaf.txt", O_CREAT | O_WRONLY, 0644));
        ::close(folder);
    }
    // Removes such a chain from its end upwards, relative to open folders (a removal by path
    // stops at the limit).
    static void RemoveChain(const fs::path& top)
    {
        int folder = ::open(top.c_str(), O_DIRECTORY | O_RDONLY);
        int depth = 0;
        for (int next; folder >= 0 && (next = ::openat(folder, Link(), O_DIRECTORY | O_RDONLY)) >= 0; ++depth) {
            ::close(folder);
            folder = next;
        }
        ::unlinkat(folder, "leaf.txt", 0);
        for (; depth > 0; --depth) {
            int parent = ::openat(folder, "..", O_DIRECTORY | O_RDONLY);
            ::close(folder);
            ::unlinkat(parent, Link(), AT_REMOVEDIR);
            folder = parent;
        }
        ::close(folder);
        fs::remove_all(top);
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

// A chain of 5,000 folders: copying and measuring it end at the system's path limit with a clear
// code, at once, and leave nothing behind.
TEST_F(DeepTreeFunctionTest, ATreeBeyondThePathLimitFailsClearly)
{
#if defined(_WIN32)
    GTEST_SKIP() << "folders made relative to open folders are the macOS build's";
#else
    // in memory where the machine has such a folder: 5,000 folders on a disk take seconds
    const fs::path memory = "/dev/shm";
    if (fs::is_directory(memory) && ::access(memory.c_str(), W_OK) == 0)
        root = memory / root.filename();
    fs::create_directories(root);
    MakeChain(root / "chain", 5000);
    const std::string copied = Call("Kestr_Copy", {Native(root / "chain"), Native(root / "copy")}).text;
    EXPECT_EQ(copied.substr(0, copied.find('\r')), "-050 (Incorrect path)");
    EXPECT_FALSE(fs::exists(root / "copy"));
    EXPECT_EQ(Attribute(root / "chain", "size"), "");
    EXPECT_EQ(LastResult().text, "-050 (Incorrect path)");
    EXPECT_EQ(LeftoverCopies(), 0u);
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

// A name that is not valid text fails only its own item in a folder copy (the other pairs still
// run), and is measured and erased with its folder by its native path.
TEST_F(DeepTreeFunctionTest, ANameThatIsNoTextFailsOnlyItsOwnItem)
{
#if defined(_WIN32)
    GTEST_SKIP() << "the Windows build's names are always wide text here";
#else
    fs::create_directories(root / "odd");
    std::ofstream(root / "odd" / "good.txt") << "good";
    std::ofstream(root / "odd" / "\xff-not-text.txt") << "bad";
    std::ofstream(root / "a.txt") << "a";
    const std::string text = Call("Kestr_Copy", {Native(root / "odd") + "\r" + Native(root / "a.txt"),
                                                 Native(root / "copy") + "\r" + Native(root / "b.txt")}).text;
    EXPECT_EQ(text.substr(0, text.find('\r')), "-050 (Incorrect path)");
    EXPECT_TRUE(fs::exists(root / "b.txt"));
    EXPECT_EQ(Attribute(root / "odd", "size"), "7");
    EXPECT_EQ(StatusOf("Kestr_Delete", {Native(root / "odd"), "eraseSilently"}), "000 (OK)");
    EXPECT_FALSE(fs::exists(root / "odd"));
    EXPECT_EQ(LeftoverCopies(), 0u);
#endif
}
