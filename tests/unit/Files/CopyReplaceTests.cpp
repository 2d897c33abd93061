// Kestr_Copy and Kestr_Move replacing an existing item, over recording fakes of the removals and
// the platform's copy: the old item is removed only once the new one has its name, and a removal
// that fails puts the old item back.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FakePlatform.h"
#include "KSFunctionDeclarations.h"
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
    // A file and a folder replaced by `function`, whose removals of the old items answer `code`
    // without removing anything; the call's status line.
    std::string Replace(const Function& function, const Removal& removal, short code)
    {
        fake::Reset();
        MakeFile(dir / "new.txt", "new");
        MakeFile(dir / "old.txt", "old");
        MakeFile(dir / "tree/f.txt", "new tree");
        MakeFile(dir / "folder/f.txt", "old tree");
        fake::On(removal.removal).answerForName = {{L"old.txt", code}, {L"folder", code}};
        const CallOutcome outcome = OutcomeOfCall(function.call, function.id, {P("new.txt") + "\r" + P("tree"),
                                                  P("old.txt") + "\r" + P("folder"), "replaceSilently", removal.word});
        return outcome.first.substr(0, outcome.first.find('\r'));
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

// A removal that fails puts the old item back under its name; the new copy goes.
TEST_F(CopyReplace, ARemovalThatFailsPutsTheOldItemBack)
{
    for (const auto& f : kFunctions) {
        for (const auto& r : kRemovals) {
            EXPECT_EQ(Replace(f, r, -58), "-058 (Access denied)") << f.name << " " << r.removal;
            EXPECT_EQ(Text("old.txt"), "old");
            EXPECT_EQ(Text("folder/f.txt"), "old tree");
            EXPECT_EQ(Text("new.txt"), "new");
            EXPECT_EQ(Text("tree/f.txt"), "new tree");
            EXPECT_EQ(OurItems(), 0u) << f.name << " " << r.removal;
        }
    }
    EXPECT_NE(NewLog().find("[error] - -58 - failed to replace"), std::string::npos);
}
