// Listing and searching trees the POSIX builds can make: a name that is not valid UTF-8, and a
// tree deeper than the system's path limit.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <memory>

#include "E2ETestSupport.h"

namespace fs = std::filesystem;

namespace {

class PosixListingTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        Start();
        root = fs::canonical(home) / "tree";
        fs::create_directories(root);
    }
    std::pair<std::string, std::string> Try(const std::string& name, const std::vector<std::string>& args)
    {
        kshost::CallResult r = Call(name, args);
        return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
    }
    fs::path root;
};

// Makes `levels` folders one inside the other below `top`, each reached from the one above it, and
// a file "leaf-N.txt" in the deepest `leaves` of them.
void MakeChain(const fs::path& top, int levels, int leaves)
{
    const std::string name(200, 'd');
    int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    for (int level = 0; level < levels; ++level) {
        ASSERT_EQ(::mkdirat(folder, name.c_str(), 0755), 0);
        int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(folder);
        ASSERT_GE(inner, 0);
        folder = inner;
        if (level >= levels - leaves) {
            const std::string leaf = "leaf-" + std::to_string(level) + ".txt";
            int file = ::openat(folder, leaf.c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(file, 0);
            ::close(file);
        }
    }
    ::close(folder);
}

// Removes what lies inside the open folder `folder`, relative to it (no path limit).
void RemoveInside(int folder)
{
    std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(::dup(folder)), ::closedir);
    ASSERT_TRUE(entries);
    std::vector<std::pair<std::string, bool>> names;
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name, entry->d_type == DT_DIR);
    }
    for (const auto& [name, isFolder] : names) {
        if (isFolder) {
            int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_GE(inner, 0);
            RemoveInside(inner);
            ::close(inner);
        }
        ::unlinkat(folder, name.c_str(), isFolder ? AT_REMOVEDIR : 0);
    }
}

}  // namespace

TEST_F(PosixListingTest, ANameThatIsNotTextIsLeftOutWithAWarning)
{
    std::ofstream(root / "good.txt") << "g";
    std::ofstream(root / "bad\xFF.txt") << "b";
    fs::create_directories(root / "folder\xC3/inner");
    std::ofstream(root / "folder\xC3/inner/deep.txt") << "d";
    const std::string good = HostReference(root / "good.txt");
    EXPECT_EQ(Try("Kestr_GetFolderItems", {root.string()}), std::make_pair(good + "\r", std::string("000 (OK)")));
    EXPECT_EQ(Try("Kestr_GetFolderItems", {root.string(), "", "hidden,aliases", "name", "ascending"}),
              std::make_pair(good + "\r", std::string("000 (OK)")));
    EXPECT_EQ(Try("Kestr_GetFindResult", {"name = *", root.string()}), std::make_pair(good, std::string("000 (OK)")));
    EXPECT_EQ(Try("Kestr_GetFindResult", {"size >= 0", root.string()}), std::make_pair(good, std::string("000 (OK)")));
    const std::string log = Log();
    EXPECT_NE(log.find("[warning] - Item left out, its name is not valid text: " + root.string() + "/bad\\\\xFF.txt"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("/folder\\\\xC3"), std::string::npos) << log;
}

TEST_F(PosixListingTest, ATreeDeeperThanThePathLimitIsNeverAnsweredWithItemsMissing)
{
    // 25 folders of 200 characters: the deepest five leaves lie beyond the 4096-byte limit
    MakeChain(root, 25, 5);
    const auto search = Try("Kestr_GetFindResult", {"name = leaf*", root.string()});
    const auto listing = Try("Kestr_GetFolderItems", {root.string(), "", "hidden,aliases", "name", "ascending"});
    int top = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(top, 0);
    RemoveInside(top);
    ::close(top);
    auto reachedAll = [](const std::string& text) {
        size_t leaves = 0;
        for (size_t at = text.find("leaf-"); at != std::string::npos; at = text.find("leaf-", at + 1))
            ++leaves;
        return leaves == 5;
    };
    for (const auto& outcome : {search, listing}) {
        if (outcome.second == "000 (OK)") {
            EXPECT_TRUE(reachedAll(outcome.first)) << "answered OK with items missing";
            continue;
        }
        EXPECT_EQ(outcome.first, "(none)");
        EXPECT_EQ(outcome.second.substr(0, 6), "-099 (") << outcome.second;
    }
    EXPECT_NE(search.second.find("File name too long"), std::string::npos) << search.second;
}
