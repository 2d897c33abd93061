// Listing and searching trees the POSIX builds can make: a name that is not valid UTF-8.
#include <fstream>

#include "E2ETestSupport.h"

namespace fs = std::filesystem;

namespace {

// Lists and searches a small tree holding names that are not valid UTF-8, and checks that they are
// left out while the call still succeeds. Try pairs a call's result with the last error, and the
// log is read afterwards for the warnings.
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

}  // namespace

TEST_F(PosixListingTest, ANameThatIsNotTextIsLeftOutWithAWarning)
{
    std::ofstream(root / "good.txt") << "g";
    std::ofstream(root / "bad\xFF.txt") << "b";
    // \xC3 opens a two-byte character, but a "/" follows. The names below the folder are plain,
    // yet their paths contain the bad one, so they are missing from the results too.
    fs::create_directories(root / "folder\xC3/inner");
    std::ofstream(root / "folder\xC3/inner/deep.txt") << "d";
    const std::string good = HostReference(root / "good.txt");
    EXPECT_EQ(Try("Kestr_GetFolderItems", {root.string()}), std::make_pair(good + "\r", std::string("000 (OK)")));
    EXPECT_EQ(Try("Kestr_GetFolderItems", {root.string(), "", "hidden,aliases", "name", "ascending"}),
              std::make_pair(good + "\r", std::string("000 (OK)")));
    EXPECT_EQ(Try("Kestr_GetFindResult", {"name = *", root.string()}), std::make_pair(good, std::string("000 (OK)")));
    EXPECT_EQ(Try("Kestr_GetFindResult", {"size >= 0", root.string()}), std::make_pair(good, std::string("000 (OK)")));
    const std::string log = Log();
    // The four backslashes stand for two in the log, followed by the letters xFF in place of the
    // raw byte.
    EXPECT_NE(log.find("[warning] - Item left out, its name is not valid text: " + root.string() + "/bad\\\\xFF.txt"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("/folder\\\\xC3"), std::string::npos) << log;
}
