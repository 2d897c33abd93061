// The status dialog's settings and steps, over a recording fake of the progress window.
#include "FakePlatform.h"
#include "KSStatusDialog.h"
#include "Platform.h"
#include "UnitTestSupport.h"

namespace {

// What the progress window was last shown with: title, text, maximum, cancel button.
std::vector<std::wstring> Shown()
{
    // The last recorded call counts, since a dialog may be shown more than once. With no call the
    // answer is empty, so a test must not index it before the window was shown.
    std::vector<fake::Call> shown = fake::CallsOf("DisplayProgressDialog");
    return shown.empty() ? std::vector<std::wstring>() : shown.back().arguments;
}

// The arguments of an update are the position and then the text, both as wide strings, as in
// {L"3", L"\ritem"}.
std::vector<fake::Call> Updates()
{
    return fake::CallsOf("UpdateProgressDialog");
}

// Clears the recorded calls before each test and lets the fakes answer in the user's place. Most
// tests work on the shared instance, so StartsWithTheDefaults holds only if no earlier change to
// that instance reaches it.
class StatusDialog : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        fake::Reset();
        fake::AnswerTheUser();
    }
    KSStatusDialog& Dialog() { return KSStatusDialog::Instance(); }
    // Arguments left out are passed as empty texts. On a dialog with its defaults that keeps the
    // label and both modes but turns the cancel button off, so a test that wants the button has to
    // ask for it.
    short Setup(const std::wstring& title, const std::wstring& allowCancel = L"", const std::wstring& label = L"",
                const std::wstring& textMode = L"", const std::wstring& customText = L"",
                const std::wstring& units = L"")
    {
        return Dialog().SetupStatus(title, allowCancel, label, textMode, customText, units);
    }
};

}  // namespace

TEST_F(StatusDialog, StartsWithTheDefaults)
{
    EXPECT_EQ(Dialog().Title(), L"");
    EXPECT_TRUE(Dialog().AllowsCancel());
    EXPECT_EQ(Dialog().CancelButtonLabel(), L"Cancel");
    EXPECT_EQ(Dialog().GetTextMode(), KSStatusDialog::kAutoText);
    EXPECT_EQ(Dialog().GetProgressMode(), KSStatusDialog::kShowInfinity);
    EXPECT_FALSE(Dialog().IsShown());
}

TEST_F(StatusDialog, SetupWithNothingOnlyTurnsTheCancelButtonOff)
{
    EXPECT_EQ(Setup(L""), 0);
    EXPECT_FALSE(Dialog().AllowsCancel());
    EXPECT_EQ(Dialog().Title(), L"");
    EXPECT_EQ(Dialog().CancelButtonLabel(), L"Cancel");
    EXPECT_EQ(Dialog().GetTextMode(), KSStatusDialog::kAutoText);
    EXPECT_EQ(Dialog().GetProgressMode(), KSStatusDialog::kShowInfinity);
}

TEST_F(StatusDialog, SetupAppliesEachSettingAndZeroLeavesItUnchanged)
{
    // The keywords are recognised in any case: SHOWPROGRESS here and showProgress in other tests
    // select the same mode.
    EXPECT_EQ(Setup(L"Copying", L"ALLOWCANCELON", L"Stop", L"combinedtext", L"Please wait", L"SHOWPROGRESS"), 0);
    EXPECT_EQ(Dialog().Title(), L"Copying");
    // the macOS window never offers its cancel button after a set-up
    EXPECT_EQ(Dialog().AllowsCancel(), ProgressWindowKeepsCancelAfterSetup());
    EXPECT_EQ(Dialog().CancelButtonLabel(), L"Stop");
    EXPECT_EQ(Dialog().GetTextMode(), KSStatusDialog::kCombinedText);
    EXPECT_EQ(Dialog().CustomText(), L"Please wait");
    EXPECT_EQ(Dialog().GetProgressMode(), KSStatusDialog::kShowProgress);

    // The text "0" means "leave as it is", so the values of the first set-up must still be there
    // afterwards.
    EXPECT_EQ(Setup(L"0", L"0", L"0", L"0", L"0", L"0"), 0);
    EXPECT_EQ(Dialog().Title(), L"Copying");
    EXPECT_EQ(Dialog().CancelButtonLabel(), L"Stop");
    EXPECT_EQ(Dialog().GetTextMode(), KSStatusDialog::kCombinedText);
    EXPECT_EQ(Dialog().CustomText(), L"Please wait");
    EXPECT_EQ(Dialog().GetProgressMode(), KSStatusDialog::kShowProgress);

    // other words are taken silently and change nothing
    EXPECT_EQ(Setup(L"", L"yes", L"", L"someText", L"", L"showSteps"), 0);
    // The cancel setting does not ignore a word it does not know: "yes" leaves the button off.
    EXPECT_FALSE(Dialog().AllowsCancel());
    EXPECT_EQ(Dialog().GetTextMode(), KSStatusDialog::kCombinedText);
    EXPECT_EQ(Dialog().GetProgressMode(), KSStatusDialog::kShowProgress);
    EXPECT_EQ(Setup(L"", L"", L"", L"customText", L"", L"showInfinity"), 0);
    EXPECT_EQ(Dialog().GetTextMode(), KSStatusDialog::kCustomText);
    EXPECT_EQ(Dialog().GetProgressMode(), KSStatusDialog::kShowInfinity);
}

TEST_F(StatusDialog, ShowingHandsTheWindowItsSettings)
{
    Setup(L"Title", L"", L"", L"customText", L"Custom", L"showProgress");
    EXPECT_EQ(Dialog().CreateStatus(), 0);
    EXPECT_TRUE(Dialog().IsShown());
    // In customText mode the custom text is shown from the start. The maximum is 1 while no total
    // has been set; with showInfinity, further down, it is 0.
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"Title", L"Custom", L"1", L"false"}));
    // Moves the position to 5, so that the return to 0 on the next showing can be seen.
    Dialog().UpdateStatus(5, L"x");
    EXPECT_EQ(Dialog().CreateStatus(), 0);  // again: the position starts at 0
    EXPECT_EQ(Dialog().Position(), 0);
    EXPECT_EQ(Dialog().HideStatus(), 0);
    EXPECT_FALSE(Dialog().IsShown());
    EXPECT_EQ(fake::CallsOf("HideProgressDialog").size(), 1u);

    Setup(L"", L"", L"", L"autoText", L"", L"showInfinity");
    Dialog().CreateStatus();
    // Automatic text comes from the item being stepped. None has been stepped since this showing,
    // and the "x" of the earlier step is not used again.
    EXPECT_EQ(Shown()[1], L"");
    EXPECT_EQ(Shown()[2], L"0");
}

TEST_F(StatusDialog, UpdatesShowTheTextOfTheTextMode)
{
    const struct {
        const wchar_t* mode;
        const wchar_t* custom;
        const wchar_t* shown;
    } cases[] = {
        {L"autoText", L"Custom", L"item"},
        {L"customText", L"Custom", L"Custom"},
        {L"combinedText", L"Custom", L"Custom\ritem"},
    };
    for (const auto& c : cases) {
        // Clears the records in each round, so that Updates() holds this round's single call.
        fake::Reset();
        fake::AnswerTheUser();
        Setup(L"", L"", L"", c.mode, c.custom);
        Dialog().UpdateStatus(-1, L"item");
        ASSERT_EQ(Updates().size(), 1u);
        EXPECT_EQ(Updates()[0].arguments[1], c.shown) << LogText(c.mode);
    }
    // combined with an empty custom text: a carriage return before the item
    Dialog().SetupStatus(L"", L"", L"", L"combinedText", L"", L"");
    // A dialog of its own, because the loop gave the shared one the custom text "Custom", which
    // must not take part here.
    KSStatusDialog fresh;
    fresh.SetupStatus(L"", L"", L"", L"combinedText", L"", L"");
    fresh.UpdateStatus(3, L"item");
    EXPECT_EQ(Updates().back().arguments, (std::vector<std::wstring>{L"3", L"\ritem"}));
    // A position of -1 means one further than the last, so after 3 the window is given 4.
    fresh.UpdateStatus(-1, L"");
    EXPECT_EQ(Updates().back().arguments[0], L"4");
}

TEST_F(StatusDialog, TheTotalReachesTheWindowOnlyWhenCountingSteps)
{
    // The dialog is still in showInfinity mode, which has no steps to count, so the total is taken
    // without telling the window.
    Dialog().SetProgressTotal(7);
    EXPECT_TRUE(fake::CallsOf("UpdateProgressDialog:total").empty());
    Setup(L"", L"", L"", L"", L"", L"showProgress");
    // Position 4 makes it visible that setting a total starts the count again at 0.
    Dialog().UpdateStatus(4, L"");
    EXPECT_EQ(Dialog().SetProgressTotal(7), 0);
    ASSERT_EQ(fake::CallsOf("UpdateProgressDialog:total").size(), 1u);
    EXPECT_EQ(fake::CallsOf("UpdateProgressDialog:total")[0].arguments[0], L"7");
    EXPECT_EQ(Dialog().Position(), 0);
}

TEST_F(StatusDialog, OnAServerHostItIsDisabledForGood)
{
    // The first call made under the server type disables the dialog, and the state stays:
    // CreateStatus still answers -15 after the type is back to kFMXT_Pro, and the title was never
    // taken.
    SetApplicationType(kFMXT_Server);
    EXPECT_EQ(Setup(L"Title"), -15);
    EXPECT_EQ(Dialog().CreateStatus(), -15);
    EXPECT_EQ(Dialog().HideStatus(), -15);
    EXPECT_EQ(Dialog().SetProgressTotal(3), -15);
    SetApplicationType(kFMXT_Pro);
    EXPECT_EQ(Dialog().CreateStatus(), -15);
    EXPECT_EQ(Dialog().Title(), L"");
    EXPECT_TRUE(fake::CallsOf("DisplayProgressDialog").empty());
}
