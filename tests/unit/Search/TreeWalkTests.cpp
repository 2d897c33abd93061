// The search over the recording fakes: how often it reads each folder.
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "KSFindFile.h"
#include "UnitTestSupport.h"

namespace fs = std::filesystem;

namespace {

class TreeWalk : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        fake::Reset();
        fake::AnswerTheUser();
    }
    // The native paths the search finds, relative to `root`, in its order.
    std::vector<std::string> Find(const fs::path& root, const std::wstring& criteria)
    {
        std::vector<std::wstring> found;
        KSFindFile().FindFile(root.wstring(), criteria, found);
        std::vector<std::string> relative;
        for (const std::wstring& path : found)
            relative.push_back(fs::path(path).lexically_relative(root).generic_string());
        return relative;
    }
    static size_t FolderReads() { return fake::CallsOf("ReadFolderEntries").size(); }
};

}  // namespace

TEST_F(TreeWalk, ASizeSearchMeasuresEachFolderOfAChainOnce)
{
    // 40 folders one inside the other, each holding a file of one byte
    const int levels = 40;
    const fs::path root = dir / "chain";
    fs::path folder = root;
    std::string relative;
    for (int level = 0; level < levels; ++level) {
        folder /= "d";
        relative += relative.empty() ? "d" : "/d";
        MakeFile(folder / "f.txt");
    }
    fake::Reset();
    EXPECT_EQ(Find(root, L"size > 0").size(), 2u * levels);
    // the walk reads each folder once, and the first folder's measure reads each folder below it
    // once: the other folders' sizes are known by then
    EXPECT_LE(FolderReads(), 2u * levels + 1);

    fake::Reset();
    EXPECT_EQ(Find(root, L"size = 40"), std::vector<std::string>({"d"}));
    EXPECT_EQ(Find(root, L"size = 2 and type = folder"), std::vector<std::string>({relative.substr(0, relative.size() - 2)}));
    EXPECT_EQ(Find(root, L"size = 1 and type = folder"), std::vector<std::string>({relative}));
    EXPECT_LE(FolderReads(), 3 * (2u * levels + 1));
}
