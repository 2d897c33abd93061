// The choosers of files or a folder and the plain save dialog on a display, answered by the
// stand-in's simulated user through GNUstep's own panels.
#include "KSErrorCodes.h"
#include "KSStandInSettings.h"
#include "MacTestSupport.h"
#include "Platform.h"

namespace fs = std::filesystem;

namespace {

// Opens the choosers for files, folders and saving while a simulated user answers them. Ask stores
// the answer as a setting and then runs the dialog, and each panel leaves a line in panels.txt,
// which LastPanel reads back. The tests compare the answer code, the chosen paths and the way the
// panel was set up. Cancelling is checked for each form, because each reports it in its own way.
class FileChooser : public MacPlatformTest {
protected:
    void SetUp() override
    {
        MacPlatformTest::SetUp();
        // Resolved once, so that the starting folder, the user's answers and the expected paths
        // are spelled alike even when the test's folder lies behind a link.
        folder = fs::canonical(MakeFolder("files"));
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "notes.txt"})
            MakeFile(fs::path("files") / name);
        MakeFolder("files/sub");
        Set(ksgnustep::kRequestRecordSetting, Path("panels.txt").string());
    }
    // Runs `dialog` while the user answers every panel with `answer`.
    template <class Dialog>
    auto Ask(const std::string& answer, Dialog dialog)
    {
        // Has to be set before the dialog runs, since the call returns only when its panel has
        // been answered.
        Set(ksgnustep::kPanelAnswerSetting, answer);
        return dialog();
    }
    // The user's answer that chooses these items of the folder, one a line.
    std::string Choose(std::initializer_list<const char*> names) const
    {
        std::string answer;
        for (const char* name : names)
            answer += (answer.empty() ? "" : "\n") + (folder / name).string();
        return answer;
    }
    std::wstring Chosen(const char* name) const { return Wide(folder / name); }
    // The record's line of the last panel shown.
    std::string LastPanel() const
    {
        std::string record = ReadText(Path("panels.txt"));
        // The search starts before the final line break, or it would find that one. With "a\nb\n"
        // it starts at index 2, finds the break at 1 and gives "b\n". With a single line nothing
        // is found and the whole record is the answer.
        size_t start = record.rfind('\n', record.size() - 2);
        return record.substr(start == std::string::npos ? 0 : start + 1);
    }
    static WStringPtr P(const std::wstring& text) { return MakeWStringPtr(text); }

    fs::path folder;
};

}  // namespace

TEST_F(FileChooser, OldFormJoinsTheChosenFilesByCR)
{
    std::wstring text = L"kept";
    EXPECT_EQ(Ask(Choose({"a.pdf", "b.pdf", "c.pdf"}),
                  [&] { return SelectFileOrFolder_OLD(P(L"Pick"), P(Wide(folder)), true, text); }),
              kserr::kNoError);
    // The separator stands between the paths only; none follows the last one.
    EXPECT_EQ(LogTextOf(text), LogTextOf(Chosen("a.pdf") + L"\r" + Chosen("b.pdf") + L"\r" + Chosen("c.pdf")));
    EXPECT_NE(LastPanel().find(" directory=" + folder.string() + " types= files=1 folders=0 multiple=1 answer=1"),
              std::string::npos)
        << LastPanel();

    // One flag decides the whole panel: true offers files, several at once, and false offers a
    // single folder. The earlier three paths are replaced, not extended.
    EXPECT_EQ(Ask(Choose({"sub"}), [&] { return SelectFileOrFolder_OLD(P(L"Pick"), P(Wide(folder)), false, text); }),
              kserr::kNoError);
    EXPECT_EQ(LogTextOf(text), LogTextOf(Chosen("sub")));
    EXPECT_NE(LastPanel().find(" files=0 folders=1 multiple=0 answer=1"), std::string::npos) << LastPanel();

    text = L"kept";
    EXPECT_EQ(Ask("cancel", [&] { return SelectFileOrFolder_OLD(P(L"Pick"), P(Wide(folder)), true, text); }),
              kserr::kDialogCancelled);
    EXPECT_EQ(text, L"kept");
}

TEST_F(FileChooser, ListFormGivesOneEntryAPathAndOffersOnlyPDFs)
{
    // Here the kind of item and the number are separate flags, but several folders are not
    // offered: the case of "sub" asks for many and gets a panel with multiple=0. A single item
    // that is not offered spoils the whole answer, so a.pdf together with notes.txt gives no path
    // at all.
    const struct {
        std::string answer;
        bool multiple, files;
        short code;
        std::vector<std::wstring> paths;
        const char* panel;
    } cases[] = {
        {Choose({"b.pdf"}), false, true, kserr::kNoError, {Chosen("b.pdf")}, " files=1 folders=0 multiple=0 answer=1"},
        {Choose({"a.pdf", "c.pdf"}), true, true, kserr::kNoError, {Chosen("a.pdf"), Chosen("c.pdf")},
         " files=1 folders=0 multiple=1 answer=1"},
        {Choose({"sub"}), true, false, kserr::kNoError, {Chosen("sub")}, " files=0 folders=1 multiple=0 answer=1"},
        {"cancel", true, true, kserr::kDialogCancelled, {}, " files=1 folders=0 multiple=1 answer=0"},
        // a text file is not offered: the user, who cannot choose it, cancels
        {Choose({"notes.txt"}), false, true, kserr::kDialogCancelled, {}, " files=1 folders=0 multiple=0 answer=0"},
        {Choose({"a.pdf", "notes.txt"}), true, true, kserr::kDialogCancelled, {}, " files=1 folders=0 multiple=1 answer=0"},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> paths;
        EXPECT_EQ(Ask(c.answer, [&] { return SelectFileOrFolder(L"Pick", Wide(folder), c.multiple, c.files, paths); }),
                  c.code)
            << c.answer;
        EXPECT_EQ(paths, c.paths) << c.answer;
        EXPECT_NE(LastPanel().find(" types=pdf|PDF" + std::string(c.panel)), std::string::npos) << LastPanel();
    }
}

TEST_F(FileChooser, SaveDialogAnswersTheChosenPathOrNothing)
{
    // Cancelling gives a pointer to an empty text, not an empty pointer, so callers have to look
    // at the text to tell it from a choice.
    WStringPtr chosen = Ask("cancel", [&] { return SaveFileDialog(P(L"Save as"), P(L"old.txt"), P(Wide(folder))); });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, L"");
    EXPECT_EQ(LastPanel(), "NSSavePanel title=Save as message= directory=" + folder.string() +
                               " types= name=old.txt answer=0\n");

    // The user enters a bare name, and the answer is the full path in the starting folder. The
    // suggested old.txt has no part in it.
    chosen = Ask("new.txt", [&] { return SaveFileDialog(P(L"Save as"), P(L"old.txt"), P(Wide(folder))); });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(LogTextOf(*chosen), LogTextOf(Chosen("new.txt")));
    EXPECT_NE(LastPanel().find(" name=old.txt answer=1"), std::string::npos) << LastPanel();
}
