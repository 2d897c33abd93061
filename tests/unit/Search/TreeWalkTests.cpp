// The search and the listing over the recording fakes: how often they read each folder, and what a
// folder that cannot be read does to each.
#include <cerrno>
#include <set>

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "KSFindFile.h"
#include "KSFunctionDeclarations.h"
#include "KSPathConversion.h"
#include "Platform.h"
#include "TestPlatform.h"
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

std::string Reference(const fs::path& path, bool folder = false)
{
    return wstring_to_utf8(GetWalkedPathAsFileRef(path.wstring(), folder));
}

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

TEST_F(TreeWalk, AFolderThatCannotBeReadFailsTheListingAndIsSkippedByTheSearch)
{
    const fs::path root = dir / "tree";
    MakeFile(root / "a.txt");
    MakeFile(root / "unreadable" / "b.txt");
    MakeFile(root / "other" / "c.txt");
    const std::set<std::string> reached = {Reference(root / "a.txt"), Reference(root / "unreadable", true),
                                           Reference(root / "other", true), Reference(root / "other" / "c.txt")};
    using boost::system::errc::errc_t;
    // the user may not read it, it was removed during the walk, the system failed to read it
    for (errc_t failure : {errc_t::permission_denied, errc_t::no_such_file_or_directory, errc_t::io_error}) {
        fake::Reset();
        fake::On("ReadFolderEntries").answerForName[L"unreadable"] = static_cast<short>(failure);
        const std::string message = boost::system::generic_category().message(failure);
        EXPECT_EQ(OutcomeOfCall(Kestr_GetFolderItems, 106, {root.u8string()}),
                  CallOutcome("(none)", "-099 (Unknown Error)"))
            << message;
        const CallOutcome own = OutcomeOfCall(Kestr_GetFolderItems, 106, {root.u8string(), "excludeSubfolders"});
        EXPECT_EQ(own.second, "000 (OK)") << message;
        EXPECT_EQ(ResultLines(own.first), std::set<std::string>({Reference(root / "a.txt"), Reference(root / "unreadable", true),
                                                           Reference(root / "other", true)}))
            << message;
        const CallOutcome found = OutcomeOfCall(Kestr_GetFindResult, 123, {"name = *", root.u8string()});
        EXPECT_EQ(found.second, "000 (OK)") << message;
        EXPECT_EQ(ResultLines(found.first), reached) << message;
        EXPECT_NE(NewLog().find("[error] - Error While Accessing : " + message), std::string::npos) << NewLog();
    }
}

TEST_F(TreeWalk, AFolderBeyondThePathLimitFailsTheSearchToo)
{
    const fs::path root = dir / "tree";
    MakeFile(root / "a.txt");
    MakeFile(root / "deep" / "b.txt");
    fake::On("ReadFolderEntries").answerForName[L"deep"] =
        static_cast<short>(boost::system::errc::filename_too_long);
    EXPECT_EQ(OutcomeOfCall(Kestr_GetFolderItems, 106, {root.u8string()}), CallOutcome("(none)", "-099 (Unknown Error)"));
    const CallOutcome found = OutcomeOfCall(Kestr_GetFindResult, 123, {"name = *", root.u8string()});
    EXPECT_EQ(found.first, "(none)");
    EXPECT_EQ(found.second.substr(0, 6), "-099 (") << found.second;
    EXPECT_NE(found.second.find(boost::system::generic_category().message(ENAMETOOLONG)), std::string::npos)
        << found.second;
}

// The hidden flag, kind and dates of a walked item come from what the walk reads of it, relative to
// its folder; only where that read is not made does the search ask by the item's path.
TEST_F(TreeWalk, TheSearchReadsAnItemsAttributesAsTheWalkReadsThem)
{
    const fs::path root = dir / "tree";
    MakeFile(root / "a.txt");
    for (const bool walked : {true, false}) {
        fake::Reset();
        fake::AnswerTheUser();
        fake::Script& read = fake::On("GetWalkedEntryAttributes");
        read.flag = walked;
        read.number = 2000000000;  // 18 May 2033
        read.text = L"Walked";
        const std::vector<std::string> found = Find(root, L"hidden = 1 and modified > 01.01.2000 and kind = walked");
        EXPECT_EQ(found, walked ? std::vector<std::string>{"a.txt"} : std::vector<std::string>()) << walked;
        // one read an attribute, as the criteria ask for them
        EXPECT_EQ(fake::CallsOf("GetWalkedEntryAttributes").size(), walked ? 3u : 1u) << walked;
        // by its path the file is not hidden, and the rest is not read
        EXPECT_EQ(fake::CallsOf("GetFileAttributeHidden").size(), walked ? 0u : 1u) << walked;
        EXPECT_EQ(fake::CallsOf("GetFileAttributeDataTime:time").size(), 0u) << walked;
        EXPECT_EQ(fake::CallsOf("GetFileAttributeKind").size(), 0u) << walked;
    }
}
