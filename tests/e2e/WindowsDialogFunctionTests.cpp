// The file and folder dialogs of the Windows build, answered by the simulated user.
#include <fstream>

#include "E2ETestSupport.h"
#include "kshost/SimulatedUser.h"

namespace fs = std::filesystem;

namespace {

class WindowsDialogTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            std::ofstream(home / name) << "x";
        Start();
    }
    void TearDown() override
    {
        kshost::AnswerAlerts("");
        PluginTest::TearDown();
    }
    // Calls `function` while the user answers its dialog with `answer`.
    kshost::CallResult Ask(const std::string& answer, const std::string& function, const std::vector<std::string>& args)
    {
        kshost::AnswerAlerts(answer);
        kshost::CallResult r = Call(function, args);
        kshost::AnswerAlerts("");
        return r;
    }
    std::string Folder() const { return home.string(); }
};

}  // namespace

TEST_F(WindowsDialogTest, OpenDialogsGiveTheChosenFiles)
{
    kshost::CallResult r = Ask("cancel", "Kestr_ShowFileDialog", {"open", "Pick", "", Folder(), ""});
    EXPECT_EQ(r.nativeType, 0);
    EXPECT_EQ(LastResult().text, "-072 (User has cancelled a dialog)");

    r = Ask("type:" + (home / "b.txt").string(), "Kestr_ShowFileDialog", {"open", "Pick", "", Folder(), ""});
    EXPECT_EQ(r.text, HostReference(home / "b.txt"));
    EXPECT_EQ(LastResult().text, "000 (OK)");

    r = Ask("type:\"a.txt\" \"b.txt\" \"c.txt\"", "Kestr_ShowFileDialog",
            {"openMultiple", "Pick", "", Folder(), "[Text] *.txt"});
    EXPECT_EQ(r.text, HostReference(home / "a.txt") + "\r" + HostReference(home / "b.txt") + "\r" +
                          HostReference(home / "c.txt"));
}

TEST_F(WindowsDialogTest, TheSaveDialogGivesTheTypedName)
{
    // a default name longer than the dialog's buffer is left out, not copied past it
    Ask("cancel", "Kestr_ShowFileDialog", {"save", "Save as", std::string(3000, 'n'), Folder(), ""});
    EXPECT_EQ(LastResult().text, "-072 (User has cancelled a dialog)");

    kshost::CallResult r =
        Ask("type:new.txt", "Kestr_ShowFileDialog", {"save", "Save as", "old.txt", Folder(), "[Text] *.txt"});
    EXPECT_EQ(r.text, HostReference(home / "new.txt"));
}

TEST_F(WindowsDialogTest, TheFolderChooserStartsInTheInitialFolder)
{
    // a folder of the system's (the chooser's tree reaches the prefix's temporary folders late)
    const fs::path fonts = "C:\\windows\\Fonts";
    kshost::CallResult r = Ask("default", "Kestr_ShowFolderDialog", {"Choose", fonts.string()});
    EXPECT_EQ(r.text.rfind(HostReference(fonts), 0), 0u) << r.text;
    r = Ask("cancel", "Kestr_ShowFolderDialog", {"Choose", Folder()});
    EXPECT_EQ(r.nativeType, 0);
    EXPECT_EQ(LastResult().text, "-072 (User has cancelled a dialog)");
}
