// The choosers of files or a folder and the plain save dialog, answered by the simulated user (each
// dialog takes wine a second or two to show).
#include <filesystem>

#include <gtest/gtest.h>

#include "KSErrorCodes.h"
#include "Platform.h"
#include "WindowsTestFolder.h"
#include "kshost/SimulatedUser.h"

namespace {

// A folder of the system's: the folder chooser's tree reaches the prefix's temporary folders late.
const std::wstring kFonts = L"C:\\windows\\Fonts";

class FileChooser : public WindowsFolderTest {
protected:
    void SetUp() override
    {
        WindowsFolderTest::SetUp();
        current = std::filesystem::current_path();
        for (const wchar_t* name : {L"a.pdf", L"b.pdf", L"c.pdf"})
            MakeFile(name);
    }
    // The file dialogs make the chosen file's folder the process's current folder, which then
    // cannot be removed.
    void TearDown() override
    {
        kshost::AnswerAlerts("");
        std::filesystem::current_path(current);
        WindowsFolderTest::TearDown();
    }
    // Runs `dialog` while the user answers it with `answer`.
    template <class Dialog>
    auto Ask(const std::string& answer, Dialog dialog)
    {
        kshost::AnswerAlerts(answer);
        auto outcome = dialog();
        kshost::AnswerAlerts("");
        return outcome;
    }
    std::wstring Chosen(const wchar_t* name) const { return Path(name).wstring(); }
    static std::string Typed(const std::wstring& path) { return "type:" + wstring_to_utf8(path); }

    std::filesystem::path current;
};

}  // namespace

TEST_F(FileChooser, OldFormJoinsTheChosenFilesByCR)
{
    std::wstring text = L"kept";
    EXPECT_EQ(Ask("type:\"a.pdf\" \"b.pdf\" \"c.pdf\"",
                  [&] { return SelectFileOrFolder_OLD(P(L"Pick"), P(folder), true, text); }),
              kserr::kNoError);
    EXPECT_EQ(text, Chosen(L"a.pdf") + L"\r" + Chosen(L"b.pdf") + L"\r" + Chosen(L"c.pdf"));

    text = L"kept";
    EXPECT_EQ(Ask("cancel", [&] { return SelectFileOrFolder_OLD(P(L"Pick"), P(folder), true, text); }),
              kserr::kDialogCancelled);
    EXPECT_EQ(text, L"kept");
}

TEST_F(FileChooser, ListFormGivesOneEntryAPath)
{
    const struct {
        std::string answer;
        bool multiple;
        short code;
        std::vector<std::wstring> paths;
    } cases[] = {
        {Typed(Chosen(L"b.pdf")), false, kserr::kNoError, {Chosen(L"b.pdf")}},
        {"type:\"a.pdf\" \"c.pdf\"", true, kserr::kNoError, {Chosen(L"a.pdf"), Chosen(L"c.pdf")}},
        {"cancel", true, kserr::kDialogCancelled, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> paths;
        EXPECT_EQ(Ask(c.answer, [&] { return SelectFileOrFolder(L"Pick", folder.wstring(), c.multiple, true, paths); }),
                  c.code)
            << c.answer;
        EXPECT_EQ(paths, c.paths) << c.answer;
    }
    // a folder: the one the chooser starts in
    std::vector<std::wstring> paths;
    EXPECT_EQ(Ask("default", [&] { return SelectFileOrFolder(L"Pick", kFonts, true, false, paths); }), kserr::kNoError);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].rfind(kFonts, 0), 0u) << wstring_to_utf8(paths[0]);
}

TEST_F(FileChooser, SaveDialogAnswersTheChosenPathOrNothing)
{
    WStringPtr chosen = Ask("type:new.txt", [&] { return SaveFileDialog(P(L"Save as"), P(L"old.txt"), P(folder)); });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, Chosen(L"new.txt"));

    chosen = Ask("cancel", [&] { return SaveFileDialog(P(L"Save as"), P(L"old.txt"), P(folder)); });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, L"");
}
