// Kestr_Copy and Kestr_Move replacing an existing item, over recording fakes of the removals and
// the platform's copy: the old item is removed only once the new one has its name, and a removal
// that fails leaves the new one there and the old one aside.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "FakePlatform.h"
#include "KSFunctionDeclarations.h"
#include "KSPathConversion.h"
#include "KSTemporaryNames.h"
#include "UnitTestSupport.h"

namespace fs = std::filesystem;

namespace {

const struct Function {
    const char* name;
    fmx::int16 id;
    ExternalFunction call;
} kFunctions[] = {{"Kestr_Copy", 201, Kestr_Copy}, {"Kestr_Move", 202, Kestr_Move}};

const struct Removal {
    const char* word;     // the delete control
    const char* removal;  // the operation that removes the old item
} kRemovals[] = {{"erase", "FileDelete"}, {"", "FileMoveToTrash"}};

class CopyReplace : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        fake::Reset();
        fake::AnswerTheUser();
    }
    std::string P(const std::string& name) const { return (dir / name).make_preferred().string(); }
    std::string Text(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Items of the temporary folder whose names are ours.
    size_t OurItems() const
    {
        size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            count += entry.path().filename().string().rfind(".kestrune-", 0) == 0;
        return count;
    }
    // Our folders in the temporary folder.
    std::vector<fs::path> OurFolders() const
    {
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(".kestrune-", 0) == 0)
                folders.push_back(entry.path());
        return folders;
    }
    // The host path text the result lists hold for an item of the temporary folder.
    std::string Ref(const std::string& name) const
    {
        std::wstring reference;
        EXPECT_TRUE(GetFilePathAsFileRefFromPathOrRef(reference, (dir / name).make_preferred().wstring()));
        return fs::path(reference).string();
    }
    // A file and a folder replaced by `function`, whose removals of the old items answer `code`
    // without removing anything; the call's outcome.
    CallOutcome ReplaceBoth(const Function& function, const Removal& removal, short code)
    {
        fake::Reset();
        MakeFile(dir / "new.txt", "new");
        MakeFile(dir / "old.txt", "old");
        MakeFile(dir / "tree/f.txt", "new tree");
        MakeFile(dir / "folder/f.txt", "old tree");
        fake::On(removal.removal).answerForName = {{L"old.txt", code}, {L"folder", code}};
        return OutcomeOfCall(function.call, function.id, {P("new.txt") + "\r" + P("tree"),
                             P("old.txt") + "\r" + P("folder"), "replaceSilently", removal.word});
    }
    // The same call's status line.
    std::string Replace(const Function& function, const Removal& removal, short code)
    {
        const CallOutcome outcome = ReplaceBoth(function, removal, code);
        return outcome.first.substr(0, outcome.first.find('\r'));
    }
    // A text as the log writes it: backslashes doubled.
    static std::string Logged(const std::string& text)
    {
        std::string logged;
        for (char c : text)
            logged += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return logged;
    }
};

}  // namespace

// When the old item is removed, the new one already has its name: the old one waits in a folder
// of ours under its own name (which the trash keeps).
TEST_F(CopyReplace, TheOldItemIsRemovedUnderItsOwnNameOnceTheNewOneHasItsName)
{
    for (const auto& f : kFunctions) {
        for (const auto& r : kRemovals) {
            EXPECT_EQ(Replace(f, r, 0), "000 (OK)") << f.name << " " << r.removal;
            EXPECT_EQ(Text("old.txt"), "new");
            EXPECT_EQ(Text("folder/f.txt"), "new tree");
            size_t removed = 0;
            for (const fake::Call& call : fake::CallsOf(r.removal)) {
                const fs::path item(call.arguments[0]);
                if (item.filename() != "old.txt" && item.filename() != "folder")
                    continue;  // a moved source
                ++removed;
                EXPECT_TRUE(KSIsTemporaryName(item.parent_path().filename().wstring())) << item;
                EXPECT_EQ(item.parent_path().parent_path(), fs::path(dir).make_preferred()) << item;
            }
            EXPECT_EQ(removed, 2u) << f.name << " " << r.removal;
            // the scripted removals took nothing away: the old items are gone with our folders
            EXPECT_EQ(OurItems(), 2u);
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.path().filename().string().rfind(".kestrune-", 0) == 0)
                    fs::remove_all(entry.path());
        }
    }
}

// A removal that fails once the new item has the name: the new item keeps it, the old one stays in
// our folder (logged where it lies), and the pair fails with the removal's code, its source listed
// as processed. A move keeps its source.
TEST_F(CopyReplace, ARemovalThatFailsLeavesTheNewItemInPlaceAndTheOldOneAside)
{
    for (const auto& f : kFunctions) {
        for (const auto& r : kRemovals) {
            const std::string what = std::string(f.name) + " " + r.removal;
            const CallOutcome outcome = ReplaceBoth(f, r, -58);
            EXPECT_EQ(outcome.first, "-058 (Access denied)\r" + Ref("old.txt") + "\r" + Ref("folder") +
                                         "\r7 2 (Processed items) \r10 0 (Skipped items) \r11 0 (Replaced items) \r" +
                                         Ref("new.txt") + "\r" + Ref("tree") + "\r\r\r")
                << what;
            EXPECT_EQ(outcome.second, outcome.first) << what;
            EXPECT_EQ(Text("old.txt"), "new") << what;
            EXPECT_EQ(Text("folder/f.txt"), "new tree") << what;
            EXPECT_EQ(Text("new.txt"), "new") << what;
            EXPECT_EQ(Text("tree/f.txt"), "new tree") << what;
            // only the old items were to be removed: a move's sources were not
            EXPECT_EQ(fake::CallsOf(r.removal).size(), 2u) << what;
            const std::string log = NewLog();
            std::vector<fs::path> folders = OurFolders();
            ASSERT_EQ(folders.size(), 2u) << what;
            std::map<std::string, std::string> aside;
            for (const fs::path& folder : folders) {
                for (const auto& entry : fs::recursive_directory_iterator(folder))
                    if (entry.is_regular_file())
                        aside[fs::relative(entry.path(), folder).generic_string()] = Text(fs::relative(entry.path(), dir).string());
                fs::path item = fs::directory_iterator(folder)->path();
                EXPECT_NE(log.find("[error] - what is left of the replaced item is kept at " +
                                   Logged(item.make_preferred().string()) + "\r\n"),
                          std::string::npos)
                    << what << " " << item;
                fs::remove_all(folder);
            }
            EXPECT_EQ(aside, (std::map<std::string, std::string>{{"old.txt", "old"}, {"folder/f.txt", "old tree"}})) << what;
            EXPECT_NE(log.find("[error] - -58 - failed to replace"), std::string::npos) << what;
        }
    }
}
