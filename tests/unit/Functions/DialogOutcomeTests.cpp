// Kestr_ShowFileDialog, Kestr_ShowFolderDialog and Kestr_ShowInfoDialog over the recording fakes:
// what reaches the dialog operations, and what each of their answers becomes.
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "KSErrorState.h"
#include "KSFunctionDeclarations.h"
#include "KSPathConversion.h"
#include "Platform.h"
#include "UnitTestSupport.h"
#include "kshost/HostSimulator.h"

namespace {

using Outcome = CallOutcome;

// Each test scripts the answer of a fake dialog, calls the function as the host would, and
// compares the result with the last error's text. No real dialog opens.
class DialogOutcome : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        // Clears the recorded calls and scripted answers, so that counts such as calls.size()
        // refer to one test.
        fake::Reset();
        fake::AnswerTheUser();
    }
    Outcome Run(ExternalFunction function, fmx::int16 id, const std::vector<std::string>& args)
    {
        return OutcomeOfCall(function, id, args);
    }
    Outcome File(const std::vector<std::string>& args) { return Run(Kestr_ShowFileDialog, 110, args); }
    Outcome Folder(const std::vector<std::string>& args) { return Run(Kestr_ShowFolderDialog, 111, args); }
    // The expected reference is built by the plug-in's own conversion, so the tests hold for the
    // path form of either platform. They therefore do not check that form itself.
    std::string Reference(const std::filesystem::path& path) const
    {
        std::wstring reference;
        GetFilePathAsFileRef(reference, path.wstring());
        return wstring_to_utf8(reference);
    }
};

}  // namespace

TEST_F(DialogOutcome, EachDialogAnswerBecomesItsErrorWithoutResult)
{
    // The two dialogs share the texts for -72 and -50. The filter error -68 has a text of its own
    // for files only; for folders it falls to -099 with the number appended. -15 falls to -099 for
    // both, although the number has a text elsewhere.
    const struct {
        short answer;
        std::string file, folder;
    } cases[] = {
        {-72, "-072 (User has cancelled a dialog)", "-072 (User has cancelled a dialog)"},
        {-68, "-068 (The specified file type filter is invalid)", "-099 (Error occured while trying to open folder -68)"},
        {-50, "-050 (The patch specified by the user (file dialog) is invalid)",
         "-050 (The patch specified by the user (file dialog) is invalid)"},
        {-15, "-099 (Error occured while trying to open file -15)", "-099 (Error occured while trying to open folder -15)"},
    };
    for (const auto& c : cases) {
        // Both fakes get the same answer, so one row tests both functions.
        fake::On("ShowOpenDialogEx").answer = c.answer;
        fake::On("SelectFolder_OLD").answer = c.answer;
        EXPECT_EQ(File({"open"}), Outcome("(none)", c.file)) << c.answer;
        EXPECT_EQ(Folder({}), Outcome("(none)", c.folder)) << c.answer;
    }
    EXPECT_NE(NewLog().find("[error] - -072 (User has cancelled a dialog)"), std::string::npos);
}

TEST_F(DialogOutcome, ChosenItemsAreHostPathTextsOneALine)
{
    const std::string a = MakeFile(dir / "a.txt").string(), b = MakeFile(dir / "b.txt").string(),
                      c = MakeFile(dir / "c.txt").string();
    fake::On("ShowOpenDialogEx").texts = std::vector<std::wstring>{utf8_to_wstring(a), utf8_to_wstring(b), utf8_to_wstring(c)};
    // The chosen paths come back as references joined by carriage returns, in the order of the
    // dialog, with none after the last.
    EXPECT_EQ(File({"OpenMultiple", "Pick", "name.txt", dir.string(), "", "ALLOW"}),
              Outcome(Reference(a) + "\r" + Reference(b) + "\r" + Reference(c), "000 (OK)"));
    auto calls = fake::CallsOf("ShowOpenDialogEx");
    // Asserted because the arguments are read from the first call.
    ASSERT_EQ(calls.size(), 1u);
    // The empty filter argument reaches the dialog as "[All Files] *.*", and texts the caller did
    // not give arrive empty. The start folder is passed as a platform path.
    const std::vector<std::wstring> expected = {L"Pick", L"[All Files] *.*", dir.wstring(), L"", L"", L"",
                                                L"true", L"name.txt", L"true"};
    EXPECT_EQ(calls[0].arguments, expected);
}

TEST_F(DialogOutcome, SaveAndFolderDialogsTakeTheirParameters)
{
    const std::string chosen = (dir / "new.txt").string();
    fake::On("ShowSaveDialogEx").texts = std::vector<std::wstring>{utf8_to_wstring(chosen)};
    // The mode is written in capitals here and in lower case for "open" above, so its letter case
    // does not matter.
    EXPECT_EQ(File({"SAVE", "Save", "new.txt", "", "[Text] *.txt"}), Outcome(Reference(chosen), "000 (OK)"));
    // The save dialog receives a given filter as it is and has no "true" entries among its
    // arguments.
    EXPECT_EQ(fake::CallsOf("ShowSaveDialogEx")[0].arguments,
              (std::vector<std::wstring>{L"Save", L"[Text] *.txt", L"", L"", L"", L"", L"new.txt"}));
    // a folder that does not convert is still handed to the chooser, as written
    fake::On("SelectFolder_OLD").text = dir.wstring();
#if defined(_WIN32)
    // Each build is given the other one's prefix, which it cannot convert to a path of its own.
    const std::string otherBuild = "filemac:/Macintosh HD/x/";
#else
    const std::string otherBuild = "filewin:/C:/x/";
#endif
    // The call succeeds and leaves 000 as the last error, so the folder that did not convert shows
    // only in the log line checked at the end.
    EXPECT_EQ(Folder({"Choose", otherBuild}), Outcome(Reference(dir), "000 (OK)"));
    EXPECT_EQ(fake::CallsOf("SelectFolder_OLD")[0].arguments,
              (std::vector<std::wstring>{L"Choose", utf8_to_wstring(otherBuild)}));
    EXPECT_NE(NewLog().find("[error] - -008 (Incorrect parameters - initialFolder)"), std::string::npos);
}

TEST_F(DialogOutcome, InfoDialogFailureIsUnknownError)
{
    const std::string item = MakeFile(dir / "a.txt").string();
    EXPECT_EQ(Run(Kestr_ShowInfoDialog, 226, {item}), Outcome("000 (OK)", "000 (OK)"));
    // The number 112 does not appear in the outcome; it becomes the general -099. Unlike in the
    // file dialogs, the error text is also the function's result.
    fake::On("DisplayInfoDialog").answer = 112;
    EXPECT_EQ(Run(Kestr_ShowInfoDialog, 226, {item}), Outcome("-099 (Unknown Error)", "-099 (Unknown Error)"));
    // Both calls reached the platform, so the error came from its answer and not from a check of
    // the arguments.
    EXPECT_EQ(fake::CallsOf("DisplayInfoDialog").size(), 2u);
}
