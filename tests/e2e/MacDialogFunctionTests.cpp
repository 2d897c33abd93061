// The file, folder and information dialogs of the GNUstep build on a display, answered by the
// simulated user through the real panels.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "E2ETestSupport.h"
#include "kshost/SimulatedUser.h"

namespace fs = std::filesystem;

namespace {

using Outcome = std::pair<std::string, std::string>;

// A test sets the simulated user's answer first, then makes the call, and finally compares both
// the returned texts and the recorded requests. The answer has to be in place beforehand because
// the call does not return until its dialog is answered.
class MacDialogTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        // Resolves symbolic links in the temporary path, since paths coming back from the panels
        // are compared as plain text.
        root = fs::canonical(home);
        SetEnvironment("KESTRUNE_STANDIN_RECORD", (root / "requests").string());
        Start();
    }
    void TearDown() override
    {
        // Answers and environment variables outlive the fixture object, so they are cleared here
        // to keep them from reaching the next test.
        kshost::AnswerPanels("");
        SetEnvironment("KESTRUNE_STANDIN_RECORD", "");
        PluginTest::TearDown();
    }
    // Pairs the call's own result with the last result. A cancelled dialog, for example, gives
    // "(none)" and "-072 (User has cancelled a dialog)", which shows that the error is reported
    // only through the second value.
    Outcome Try(const std::string& name, const std::vector<std::string>& args)
    {
        kshost::CallResult r = Call(name, args);
        EXPECT_TRUE(r.called) << r.refusal;
        return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
    }
    std::string Requests() const { return ReadFile(root / "requests"); }
    std::string P(const std::string& name) const { return (root / name).string(); }

    fs::path root;
};

}  // namespace

TEST_F(MacDialogTest, AnOpenPanelCancelledGivesNoResult)
{
    kshost::AnswerPanels("cancel");
    EXPECT_EQ(Try("Kestr_ShowFileDialog", {"open", "Pick one"}), Outcome("(none)", "-072 (User has cancelled a dialog)"));
    EXPECT_NE(Requests().find("NSOpenPanel title="), std::string::npos) << Requests();
    EXPECT_NE(Requests().find(" files=1 folders=0 multiple=0 answer=0"), std::string::npos) << Requests();
}

TEST_F(MacDialogTest, AChosenFileComesBackAsItsHostPathText)
{
    std::ofstream(root / "a.txt") << "a";
    std::ofstream(root / "b.csv") << "b";
    kshost::AnswerPanels(P("a.txt"));
    // The mode word is accepted in capitals. The bracketed label is dropped from the filter and
    // the patterns are reduced to extensions, so "[Text] *.txt; *.csv" reaches the panel as
    // txt|csv.
    EXPECT_EQ(Try("Kestr_ShowFileDialog", {"OPEN", "Pick", "", HostReference(root, true), "[Text] *.txt; *.csv"}),
              Outcome(HostReference(root / "a.txt"), "000 (OK)"));
    EXPECT_NE(Requests().find("directory=" + root.string() + " types=txt|csv files=1"), std::string::npos)
        << Requests();
}

TEST_F(MacDialogTest, ASavePanelKeepsTheTypedName)
{
    // Just a name, not a path: the expected result joins it to the starting folder given as the
    // fourth argument, and the offered name is replaced.
    kshost::AnswerPanels("typed.txt");
    EXPECT_EQ(Try("Kestr_ShowFileDialog", {"save", "Save as", "offered.txt", P("")}),
              Outcome(HostReference(root / "typed.txt"), "000 (OK)"));
    EXPECT_NE(Requests().find("NSSavePanel title=Save as"), std::string::npos) << Requests();
}

TEST_F(MacDialogTest, AChosenFolderComesBackAsItsHostPathText)
{
    fs::create_directories(root / "sub");
    kshost::AnswerPanels(P("sub"));
    // P("") yields the root path with a trailing slash, so this also covers a starting folder
    // written that way.
    EXPECT_EQ(Try("Kestr_ShowFolderDialog", {"Choose", P("")}),
              Outcome(HostReference(root / "sub", true), "000 (OK)"));
    EXPECT_NE(Requests().find(" files=0 folders=1 multiple=0 answer=1"), std::string::npos) << Requests();
}

TEST_F(MacDialogTest, AFilterThatDoesNotParseShowsNoPanel)
{
    // If a panel did open, this answer would end the call with -072. Getting -068 therefore shows
    // that the filter was rejected first, and the empty request record confirms it.
    kshost::AnswerPanels("cancel");
    // The cases are an extension without label or pattern, a lone star, an unclosed label and a
    // filter of two lines.
    for (const char* filter : {"jpg", "*", "[Text *.txt", "[Text] *.txt\r\n[CSV] *.csv"})
        EXPECT_EQ(Try("Kestr_ShowFileDialog", {"open", "", "", "", filter}),
                  Outcome("(none)", "-068 (The specified file type filter is invalid)"))
            << filter;
    EXPECT_EQ(Requests(), "");
}

TEST_F(MacDialogTest, InfoDialogHandsTheItemToTheFinderService)
{
    std::ofstream(root / "a.txt") << "a";
    EXPECT_EQ(Try("Kestr_ShowInfoDialog", {HostReference(root / "a.txt")}), Outcome("000 (OK)", "000 (OK)"));
    // The item goes in as a host path text but must reach the service as a native path.
    EXPECT_NE(Requests().find("NSPerformService Finder/Show Info text=" + P("a.txt")), std::string::npos) << Requests();
}

TEST_F(MacDialogTest, ACopyOverAFileAnsweredNoThroughTheAlertKeepsIt)
{
    std::ofstream(root / "new.txt") << "new!";
    std::ofstream(root / "old.txt") << "old";
    // the user, once it has looked at the alert, holds its answer until a picture of it is taken
    const fs::path hold = root / "hold";
    SetEnvironment("KESTRUNE_USER_HOLD_FILE", hold.string());
    const std::string picture = std::string(KS_SCREENSHOT_FOLDER) + "/replace-alert.png";
    fs::create_directories(KS_SCREENSHOT_FOLDER);
    // Removes a picture from an earlier run, so that the final existence check speaks for this
    // one.
    fs::remove(picture);
    // The copy below blocks while its alert is open, so the picture has to be taken from a second
    // thread. The appearance of the hold file is the signal that the alert is up.
    std::thread camera([&] {
        if (Eventually([&] { return fs::exists(hold); }))
            std::system(("import -window root " + picture).c_str());
        // Deleting the file releases the simulated user. It happens even when the wait timed out,
        // so the copy is not left hanging on an answer.
        fs::remove(hold);
    });
    kshost::AnswerAlerts("No");
    Outcome outcome = Try("Kestr_Copy", {P("new.txt"), P("old.txt"), "replaceAsk"});
    // Joined before the settings are reset and the picture is checked, as the thread may still be
    // working when the copy returns.
    camera.join();
    kshost::AnswerAlerts("");
    SetEnvironment("KESTRUNE_USER_HOLD_FILE", "");
    // rfind with position 0 can match only at the start, which makes this a prefix test; further
    // lines may follow the first.
    EXPECT_EQ(outcome.second.rfind("-072 (Dialog cancelled)\r", 0), 0u) << outcome.second;
    EXPECT_EQ(ReadFile(root / "old.txt"), "old");
    EXPECT_NE(Requests().find(" buttons=Yes|No answer=0"), std::string::npos) << Requests();
    EXPECT_TRUE(fs::exists(picture));
}

TEST_F(MacDialogTest, TheStatusDialogIsShownWhileACopySteps)
{
    std::ofstream(root / "a.txt") << "a";
    std::ofstream(root / "b.txt") << "b";
    EXPECT_EQ(Try("Kestr_SetupStatusDialog", {"Copying", "", "", "", "", "showProgress"}), Outcome("000 (OK)", "000 (OK)"));
    EXPECT_EQ(Try("Kestr_ShowStatusDialog", {}), Outcome("000 (OK)", "000 (OK)"));
    // Sources and targets are return-separated lists matched by position: a.txt goes to c.txt and
    // b.txt to d.txt. Reading "b" from d.txt below confirms the pairing.
    Outcome copy = Try("Kestr_Copy", {P("a.txt") + "\r" + P("b.txt"), P("c.txt") + "\r" + P("d.txt")});
    EXPECT_EQ(copy.second.rfind("000 (OK)\r5 2 (Processed items)", 0), 0u) << copy.second;
    EXPECT_EQ(ReadFile(root / "d.txt"), "b");
    EXPECT_EQ(Try("Kestr_HideStatusDialog", {}), Outcome("000 (OK)", "000 (OK)"));
}
