// The file, folder and information dialogs through the host simulator: what they refuse before any
// dialog is shown.
#include "E2ETestSupport.h"

namespace fs = std::filesystem;

namespace {

using Outcome = std::pair<std::string, std::string>;

// Try leaves a trace of both outcomes: a call that sets no result has nativeType 0 and becomes
// "(none)", so a refusal can be told from an empty text. The result is held in r before LastResult
// makes a further call into the plug-in.
class DialogFunctionTest : public PluginTest {
protected:
    // The result's text, or "(none)" when the call set no result, and the last error's text.
    Outcome Try(const std::string& name, const std::vector<std::string>& args)
    {
        kshost::CallResult r = Call(name, args);
        EXPECT_TRUE(r.called) << r.refusal;
        EXPECT_EQ(r.answer, 0);
        return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
    }
};

}  // namespace

TEST_F(DialogFunctionTest, FileDialogRefusesItsParametersWithoutEndLine)
{
    // The last row pairs a bad mode with a bad folder and expects the folder's error, so the
    // folder is reported ahead of the mode. The row with "opens" has a usable folder, which lets
    // the mode's error through.
    Start();
    const std::string badMode = "-008 (Incorrect parameters - mode)";
    const std::string badFolder = "-008 (Incorrect parameters - initialFolder)";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"browse"}, badMode},
        {{""}, badMode},
        {{"opens", "t", "", fs::canonical(home).string()}, badMode},
        {{"open", "t", "", OtherBuildReference()}, badFolder},
        {{"nonsense", "t", "", OtherBuildReference()}, badFolder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try("Kestr_ShowFileDialog", c.args), Outcome("(none)", c.error)) << c.args[0];
    Stop();
    EXPECT_EQ(Log().find("Function Kestr_ShowFileDialog finished"), std::string::npos);
}

TEST_F(DialogFunctionTest, InfoDialogNamesWhatItCannotFind)
{
    Start();
    // Only home goes through canonical, which throws for a path that does not exist; the missing
    // name is added afterwards.
    const std::string missing = (fs::canonical(home) / "missing.txt").make_preferred().string();
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {"", "-053 (Item not found - )"},
        {missing, "-053 (Item not found - " + missing + ")"},
        {OtherBuildReference(), "-053 (Item not found - " + OtherBuildReference() + ")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try("Kestr_ShowInfoDialog", {c.path}), Outcome(c.error, c.error)) << c.path;
    // Only the start and end of the text are compared, as the test does not fix what path precedes
    // the name. rfind with position 0 is a starts-with check.
    Outcome relative = Try("Kestr_ShowInfoDialog", {"no such item"});
    EXPECT_EQ(relative.first.rfind("-053 (Item not found - ", 0), 0u) << relative.first;
    EXPECT_NE(relative.first.find("no such item)"), std::string::npos) << relative.first;
    Stop();
    EXPECT_NE(Log().find("Function Kestr_ShowInfoDialog finished"), std::string::npos);
}

TEST_F(DialogFunctionTest, ServerHostRefusesAllThree)
{
    // The info dialog gets an existing folder, so its refusal comes from the host type and not
    // from a missing item.
    kshost::HostOptions server;
    server.applicationType = kFMXT_Server;
    Start(server);
    const std::string refused = "-015 (The operation is not supported the way it has been configured)";
    EXPECT_EQ(Try("Kestr_ShowFileDialog", {"open"}), Outcome("(none)", refused));
    EXPECT_EQ(Try("Kestr_ShowFolderDialog", {}), Outcome("(none)", refused));
    EXPECT_EQ(Try("Kestr_ShowInfoDialog", {fs::canonical(home).string()}), Outcome("(none)", refused));
}
