// Listing and searching trees that hold what the user may not read (POSIX builds): a folder
// without permissions, and links that lead round in a loop.
#include <fstream>
#include <set>

#include "UnprivilegedPluginTest.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a tree with y.txt, open/z.txt and locked/inside.txt, where locked has no
// permissions at all. What the tests compare is how a search or a listing treats that one folder.
class UnprivilegedListingTest : public UnprivilegedPluginTest {
protected:
    void SetUp() override
    {
        UnprivilegedPluginTest::SetUp();
        root = fs::canonical(home) / "tree";
        fs::create_directories(root / "locked");
        fs::create_directories(root / "open");
        std::ofstream(root / "locked/inside.txt") << "secret";
        std::ofstream(root / "open/z.txt") << "zzz";
        std::ofstream(root / "y.txt") << "yy";
        // This comes last because inside.txt could not be created in a closed folder without root.
        fs::permissions(root / "locked", fs::perms::none);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The folder must be open again before the base class clears up. The error is ignored
        // because a test may have removed the folder already.
        fs::permissions(root / "locked", fs::perms::owner_all, ignored);
        PluginTest::TearDown();
    }
    // An empty name stands for the tree's root itself.
    std::string Ref(const std::string& relative) const { return HostReference(relative.empty() ? root : root / relative); }
    static std::set<std::string> Lines(const std::string& text) { return ResultLines(text); }

    fs::path root;
};

}  // namespace

TEST_F(UnprivilegedListingTest, TheSearchLogsAnUnreadableFolderAndGoesOn)
{
    std::string outcome = Unprivileged("Kestr_GetFindResult", {"name = *.txt", root.string()});
    // The text before the first "|" is the call's result and the text after it the last error.
    std::string text = outcome.substr(0, outcome.find('|'));
    EXPECT_EQ(outcome.substr(outcome.find('|') + 1), "000 (OK)");
    // Lines are compared as a set, so their order does not matter. The unreadable folder costs
    // only its own content: the last error stays at 000 and the trouble shows in the log alone.
    EXPECT_EQ(Lines(text), std::set<std::string>({Ref("y.txt"), Ref("open/z.txt")})) << text;
    EXPECT_NE(Log().find("[error] - Error While Accessing : Permission denied"), std::string::npos) << Log();
}

TEST_F(UnprivilegedListingTest, ASizeCriterionOverAnUnreadableFolderFailsTheSearch)
{
    // the folder's size cannot be measured: the whole search fails, as reading its size does
    std::string outcome = Unprivileged("Kestr_GetFindResult", {"size >= 0", root.string()});
    EXPECT_EQ(outcome.substr(0, outcome.find('|')), "(none)");
    // Just the code is compared at the start, six characters up to the bracket; the reason is
    // looked for anywhere in the message.
    EXPECT_EQ(outcome.substr(outcome.find('|') + 1, 6), "-099 (") << outcome;
    EXPECT_NE(outcome.find("Permission denied"), std::string::npos) << outcome;
}

TEST_F(UnprivilegedListingTest, TheWholeTreeListingFailsOnAnUnreadableFolder)
{
    EXPECT_EQ(Unprivileged("Kestr_GetFolderItems", {root.string()}), "(none)|-099 (Unknown Error)");
    // its own entries can be listed
    std::string outcome = Unprivileged("Kestr_GetFolderItems", {root.string(), "excludeSubfolders"});
    EXPECT_EQ(outcome.substr(outcome.find('|')), "|000 (OK)");
    EXPECT_EQ(Lines(outcome.substr(0, outcome.find('|'))),
              std::set<std::string>({HostReference(root / "locked", true), HostReference(root / "open", true),
                                     Ref("y.txt")}));
}

TEST_F(UnprivilegedListingTest, LinksInALoopAreLoggedAndLeftOut)
{
    // The locked folder is opened and removed first, so that the links are the only obstacle left.
    fs::permissions(root / "locked", fs::perms::owner_all);
    fs::remove_all(root / "locked");
    // The first argument is the target: loop1 points to loop2, which does not exist until the next
    // line and then points back. Following either link never reaches a file.
    fs::create_symlink(root / "loop2", root / "loop1");
    fs::create_symlink(root / "loop1", root / "loop2");
    // Permissions play no part here, so the call runs directly as the test's own user.
    kshost::CallResult found = Call("Kestr_GetFindResult", {"name = *", root.string()});
    EXPECT_EQ(LastResult().text, "000 (OK)");
    EXPECT_EQ(Lines(found.text), std::set<std::string>({HostReference(root / "open", true), Ref("y.txt"),
                                                        Ref("open/z.txt")}));
    EXPECT_NE(Log().find("[error] - Exception :: "), std::string::npos) << Log();
    kshost::CallResult listed = Call("Kestr_GetFolderItems", {root.string(), "", "aliases"});
    EXPECT_EQ(LastResult().text, "000 (OK)");
    // Even with "aliases" asked for, neither link is listed and the call still ends with 000.
    EXPECT_EQ(Lines(listed.text), std::set<std::string>({HostReference(root / "open", true), Ref("y.txt"),
                                                         Ref("open/z.txt")}));
}
