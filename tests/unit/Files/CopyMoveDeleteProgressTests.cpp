// Kestr_Copy, Kestr_Move and Kestr_Delete with the status dialog shown, over recording fakes of the
// progress window, the alert and the removals: the totals and texts of the steps, and the user's
// cancel, which ends the call at once.
#include <algorithm>
#include <filesystem>

#include "FakePlatform.h"
#include "KSErrorState.h"
#include "KSFunctionDeclarations.h"
#include "KSStatusDialog.h"
#include "UnitTestSupport.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

class CopyMoveDeleteProgress : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        fake::Reset();
        fake::AnswerTheUser();
        KSStatusDialog::Instance().CreateStatus();
    }
    void TearDown() override
    {
        KSStatusDialog::Instance().HideStatus();
        PluginUnitTest::TearDown();
    }
    std::string P(const std::string& name) const { return (dir / name).make_preferred().string(); }
    std::wstring W(const std::string& name) const { return (dir / name).make_preferred().wstring(); }
    // Names joined by CR as the paths of those items in `folder`, joined the same way.
    static std::string PathsIn(const fs::path& folder, const std::string& names)
    {
        std::string paths;
        size_t start = 0;
        while (start <= names.size()) {
            size_t end = std::min(names.find('\r', start), names.size());
            paths += (paths.empty() ? "" : "\r") + (folder / names.substr(start, end - start)).make_preferred().string();
            start = end + 1;
        }
        return paths;
    }

    // Calls the function in this process; `set` tells whether it set a result.
    fmx::errcode Run(ExternalFunction function, fmx::int16 id, const std::vector<std::string>& args, bool& set)
    {
        fmx::DataUniquePtr result;
        fmx::errcode answer = CallInProcess(function, id, args, *result);
        set = result->GetNativeType() != fmx::Data::kDTInvalid;
        return answer;
    }
    // The user presses Cancel at the update with this number (from 1).
    void CancelAtUpdate(size_t number) { fake::On("UpdateProgressDialog").answerOfCall[number] = 1; }
    static std::vector<fake::Call> Updates() { return fake::CallsOf("UpdateProgressDialog"); }
    // The position of an update, and its text.
    static std::wstring Position(const fake::Call& update) { return update.arguments[0]; }
    static std::wstring Text(const fake::Call& update) { return update.arguments[1]; }
    // A previous call's outcome, which a cancelled call leaves in place.
    void PreviousOutcome() { RecordLastError(-53, L"previous"); }
    void ExpectCancelled(const std::string& name)
    {
        EXPECT_EQ(ks_last_error, 0);
        EXPECT_EQ(GetLastErrorDescription(), L"previous");
        std::string log = NewLog();
        EXPECT_NE(log.find("Function " + name + " started"), std::string::npos);
        EXPECT_EQ(log.find("Function " + name + " finished"), std::string::npos);
    }
};

}  // namespace

TEST_F(CopyMoveDeleteProgress, CopyStepsEachPairWithItsText)
{
    MakeFile(dir / "a.txt");
    MakeFile(dir / "tree/b.txt");
    bool set = false;
    EXPECT_EQ(Run(Kestr_Copy, 201, {P("a.txt") + "\r" + P("tree"), P("x.txt") + "\r" + P("y")}, set), 0);
    EXPECT_TRUE(set);
    const std::vector<fake::Call> updates = Updates();
    // per pair: its text, one step before a new destination, and one after the copy; the folder
    // copy steps once for the folder made and once per file
    ASSERT_EQ(updates.size(), 8u);
    EXPECT_EQ(Position(updates[0]), L"0");
    EXPECT_EQ(Text(updates[0]), L"Copying: " + W("a.txt") + L"\n to " + W("x.txt"));
    EXPECT_EQ(Text(updates[1]), L"");
    EXPECT_EQ(Position(updates[3]), L"1");
    EXPECT_EQ(Text(updates[3]), L"Copying: " + W("tree") + L"\n to " + W("y"));
}

TEST_F(CopyMoveDeleteProgress, TheTotalCountsEveryItemOfTheSources)
{
    KSStatusDialog::Instance().SetupStatus(L"", L"", L"", L"", L"", L"showProgress");
    MakeFile(dir / "a.txt");
    MakeFile(dir / "tree/b.txt");
    MakeFile(dir / "tree/sub/c.txt");
    bool set = false;
    Run(Kestr_Copy, 201, {P("a.txt") + "\r" + P("tree"), P("x.txt") + "\r" + P("y")}, set);
    Run(Kestr_Delete, 206, {P("x.txt") + "\r" + P("y"), "eraseSilently"}, set);
    // a.txt; b.txt, sub, c.txt
    std::vector<fake::Call> totals = fake::CallsOf("UpdateProgressDialog:total");
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].arguments[0], L"4");
    EXPECT_EQ(totals[1].arguments[0], L"4");
}

TEST_F(CopyMoveDeleteProgress, MoveStepsEachPairAtPositionZero)
{
    MakeFile(dir / "a.txt");
    bool set = false;
    Run(Kestr_Move, 202, {P("a.txt"), P("out")}, set);
    const std::vector<fake::Call> updates = Updates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(Position(updates[0]), L"0");
    EXPECT_EQ(Text(updates[0]), L"Move: " + W("a.txt") + L"\n to " + W("out/a.txt"));
    std::vector<fake::Call> trashed = fake::CallsOf("FileMoveToTrash");
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(trashed[0].arguments, (std::vector<std::wstring>{W("a.txt"), L"false"}));
}

TEST_F(CopyMoveDeleteProgress, ACancelEndsTheCallAtOnce)
{
    const struct {
        ExternalFunction function;
        fmx::int16 id;
        const char* name;
        std::vector<std::string> files;  // made first, in the case's own folder
        std::vector<std::string> args;   // names joined by CR, each made a path of that folder
        const char* control;             // a further parameter as it is, if any
        size_t cancelAt;
        std::vector<std::string> present, absent;
        size_t trashed;
    } cases[] = {
        // the step after the first copy
        {Kestr_Copy, 201, "Kestr_Copy", {"a.txt", "b.txt"}, {"a.txt\rb.txt", "x.txt\ry.txt"}, "", 3, {"x.txt"},
         {"y.txt"}, 0},
        // the step after the copy: the source of its pair stays
        {Kestr_Move, 202, "Kestr_Move", {"a.txt"}, {"a.txt", "x.txt"}, "", 2, {"a.txt", "x.txt"}, {}, 0},
        {Kestr_Delete, 206, "Kestr_Delete", {"a.txt", "b.txt"}, {"a.txt\rb.txt"}, "trashSilently", 1, {"b.txt"},
         {"a.txt"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        for (const std::string& file : c.files)
            MakeFile(folder / file);
        std::vector<std::string> args;
        for (const std::string& names : c.args)
            args.push_back(PathsIn(folder, names));
        if (*c.control)
            args.push_back(c.control);
        KSStatusDialog::Instance().HideStatus();
        fake::Reset();
        fake::AnswerTheUser();
        KSStatusDialog::Instance().CreateStatus();
        logStart = ReadLog().size();
        PreviousOutcome();
        CancelAtUpdate(c.cancelAt);
        bool set = true;
        EXPECT_EQ(Run(c.function, c.id, args, set), 0);
        EXPECT_FALSE(set);
        ExpectCancelled(c.name);
        for (const std::string& name : c.present)
            EXPECT_TRUE(fs::exists(folder / name)) << name;
        for (const std::string& name : c.absent)
            EXPECT_FALSE(fs::exists(folder / name)) << name;
        EXPECT_EQ(fake::CallsOf("FileMoveToTrash").size(), c.trashed);
    }
}

TEST_F(CopyMoveDeleteProgress, ACancelInsideAFolderCopyFailsThatPair)
{
    MakeFile(dir / "tree/a.txt");
    MakeFile(dir / "tree/b.txt");
    CancelAtUpdate(4);  // text, step before, folder made, first file
    bool set = false;
    EXPECT_EQ(Run(Kestr_Copy, 201, {P("tree"), P("copy")}, set), 0);
    EXPECT_TRUE(set);
    EXPECT_EQ(ks_last_error, -81);
    EXPECT_EQ(GetLastErrorDescription().rfind(L"-081 (Operation cancelled)\r", 0), 0u);
}

TEST_F(CopyMoveDeleteProgress, DeleteAsksOnceForTheWholeList)
{
    MakeFile(dir / "a.txt");
    MakeFile(dir / "b.txt");
    fake::On("DisplayDialog").answer = 1;
    // asked, the system's own delete would confirm too
    fake::On("FileDelete").answer = 0;
    fake::On("FileMoveToTrash").answer = 0;
    bool set = false;
    Run(Kestr_Delete, 206, {P("a.txt") + "\r" + P("b.txt"), "eraseAsk"}, set);
    std::vector<fake::Call> alerts = fake::CallsOf("DisplayDialog");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].arguments,
              (std::vector<std::wstring>{L"Confirm File Delete",
                                         L"Are you sure you want to delete?\r" + W("a.txt") + L"\r" + W("b.txt"), L"Yes",
                                         L"No", L""}));
    std::vector<fake::Call> erased = fake::CallsOf("FileDelete");
    ASSERT_EQ(erased.size(), 2u);
    EXPECT_EQ(erased[0].arguments, (std::vector<std::wstring>{W("a.txt"), L"true"}));
    // the ask modes do not step the dialog
    EXPECT_TRUE(Updates().empty());

    MakeFile(dir / "c.txt");
    Run(Kestr_Delete, 206, {P("c.txt"), ""}, set);
    EXPECT_EQ(fake::CallsOf("DisplayDialog").back().arguments[1],
              L"Are you sure you want to send contents to the Recycle Bin?\r" + W("c.txt"));
    EXPECT_EQ(fake::CallsOf("FileMoveToTrash").size(), 1u);
}

TEST_F(CopyMoveDeleteProgress, AReplacedDestinationIsRemovedOnlyAfterTheNewCopyIsWhole)
{
    MakeFile(dir / "a.txt", "new");
    MakeFile(dir / "b.txt", "old");
    fake::On("FileMoveToTrash").answerForName[L"b.txt"] = -58;
    bool set = false;
    Run(Kestr_Copy, 201, {P("a.txt"), P("b.txt"), "replaceSilently"}, set);
    // the copy was made beside the destination first and took its name; the old one, which could
    // not be removed, stays in a folder of ours
    std::vector<fake::Call> copies = fake::CallsOf("FileCopy");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(fs::path(copies[0].arguments[1]).parent_path(), dir);
    EXPECT_NE(copies[0].arguments[1], W("b.txt"));
    EXPECT_EQ(ks_last_error, -58);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].rfind(".kestrune-", 0), 0u);
    EXPECT_TRUE(fs::is_regular_file(dir / names[0] / "b.txt"));
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A delete control that is none of the four is refused before anything is counted, asked,
// stepped or removed.
TEST_F(CopyMoveDeleteProgress, ADeleteControlThatIsNoneOfTheFourDoesNothing)
{
    MakeFile(dir / "a.txt");
    for (const char* control : {"trash", "erase", "trashAsk ", "x"}) {
        fake::Reset();
        fake::AnswerTheUser();
        const CallOutcome outcome = OutcomeOfCall(Kestr_Delete, 206, {P("a.txt"), control});
        EXPECT_EQ(outcome.first, "-008 (Incorrect parameters - deleteControl)\r5 0 (Processed items) \r"
                                 "6 0 (Skipped items) \r7 0 (Replaced items) \r\r\r")
            << control;
        EXPECT_EQ(outcome.second, outcome.first) << control;
        EXPECT_EQ(ks_last_error, -8) << control;
        std::string calls;
        for (const fake::Call& call : fake::Calls())
            calls += call.operation + " ";
        EXPECT_EQ(calls, "") << control;
        EXPECT_TRUE(fs::exists(dir / "a.txt")) << control;
    }
    EXPECT_NE(NewLog().find("[error] - -008 (Incorrect parameters - deleteControl)\r\n"), std::string::npos);
}
