// Items deeper than the old 260-character path limit through the functions that erase, recycle
// and flag them, in both builds; and the Windows build's attribute bits, each set on its own.
#include <fstream>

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
