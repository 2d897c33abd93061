// The shell's progress dialog behind the status dialog, on a thread with COM as the host gives it.
#include <thread>

#include <gtest/gtest.h>

#include "KSWindows.h"
#include "Platform.h"
#include "TestPlatform.h"

namespace {

// The tests find the dialog by this exact title, so no other window may carry it.
const wchar_t* const kTitle = L"Kestrune progress test";

// The dialog's window, once it has one; null when it never comes.
HWND FindDialog()
{
    HWND window = nullptr;
    // Asks repeatedly, as the window may appear some time after the dialog was started. The
    // assignment inside the condition keeps the handle of the last attempt.
    Eventually([&window] { return (window = FindWindowW(nullptr, kTitle)) != nullptr; });
    return window;
}

bool DialogGone()
{
    return Eventually([] { return !FindWindowW(nullptr, kTitle); });
}

// What the user's press of Cancel sends the dialog.
void PressCancel(HWND dialog)
{
    DWORD_PTR answer = 0;
    // Sent with a time limit, so a dialog that does not respond cannot hang the tests.
    SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)), SMTO_NORMAL, kHangGuardMilliseconds,
                        &answer);
}

class ProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override
    {
        // Closes a dialog left by a test that stopped early, while COM is still there; the next
        // test's dialog would otherwise be refused with 13.
        HideProgressDialog();
        CoUninitialize();
    }
};

}  // namespace

// A step equal to the total keeps the dialog open, and only one beyond it closes: with total 10,
// step 10 stays and 11 ends it. Afterwards updates answer 112, while hiding still answers 0.
TEST_F(ProgressDialogTest, IsShownSteppedAndClosedPastItsTotal)
{
    ASSERT_EQ(DisplayProgressDialog(kTitle, L"Preparing", 10, true), 0);
    HWND dialog = FindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DisplayProgressDialog(L"another", L"", 5, true), 13);  // the first one stays
    EXPECT_EQ(FindWindowW(nullptr, L"another"), nullptr);
    EXPECT_EQ(UpdateProgressDialog(3, L"Copying a"), 0);
    EXPECT_EQ(UpdateProgressDialog(10, L""), 0);  // a full bar
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(UpdateProgressDialog(11, L""), 0);  // past the total: closed
    EXPECT_TRUE(DialogGone());
    EXPECT_EQ(UpdateProgressDialog(1, L""), 112);
    EXPECT_EQ(HideProgressDialog(), 0);
}

TEST_F(ProgressDialogTest, WithoutATotalTheBarIsAMarqueeUntilTheFirstStep)
{
    ASSERT_EQ(DisplayProgressDialog(kTitle, L"Counting", 0, false), 0);
    ASSERT_NE(FindDialog(), nullptr);
    // Step 1 is already past the total of 0, so it closes the dialog.
    EXPECT_EQ(UpdateProgressDialog(1, L"first"), 0);
    EXPECT_TRUE(DialogGone());
    EXPECT_EQ(UpdateProgressDialog(1, L""), 112);
}

TEST_F(ProgressDialogTest, ANewTotalTakesEffect)
{
    EXPECT_EQ(UpdateProgressDialog(20), 112);
    ASSERT_EQ(DisplayProgressDialog(kTitle, L"", 0, true), 0);
    // The call with a number alone sets the total. Without it, step 15 would be past the 0 given
    // at creation and close the dialog.
    EXPECT_EQ(UpdateProgressDialog(20), 0);
    EXPECT_EQ(UpdateProgressDialog(15, L"half way"), 0);
    EXPECT_NE(FindDialog(), nullptr);
    EXPECT_EQ(HideProgressDialog(), 0);
    EXPECT_TRUE(DialogGone());
    EXPECT_EQ(HideProgressDialog(), 0);
}

TEST_F(ProgressDialogTest, CancelEndsTheNextUpdate)
{
    ASSERT_EQ(DisplayProgressDialog(kTitle, L"", 10, true), 0);
    HWND dialog = FindDialog();
    ASSERT_NE(dialog, nullptr);
    PressCancel(dialog);
    // The press is noticed at the next update, which answers 1 and closes the dialog; the one
    // after finds none and answers 112.
    EXPECT_EQ(UpdateProgressDialog(1, L"next"), 1);
    EXPECT_TRUE(DialogGone());
    EXPECT_EQ(UpdateProgressDialog(2, L""), 112);
}

TEST_F(ProgressDialogTest, CancelIsReportedWhenHiding)
{
    ASSERT_EQ(DisplayProgressDialog(kTitle, L"", 10, true), 0);
    HWND dialog = FindDialog();
    ASSERT_NE(dialog, nullptr);
    PressCancel(dialog);
    // The cancel is reported once; with the dialog gone, hiding again answers 0.
    EXPECT_EQ(HideProgressDialog(), 1);
    EXPECT_EQ(HideProgressDialog(), 0);
}

TEST(ProgressDialogWithoutCOM, CreationFailsWithTheLowBitsOfTheSystemsAnswer)
{
    // a thread of our own has no COM: CO_E_NOTINITIALIZED (0x800401F0)
    short answer = 0;
    // join comes before `answer` is read, so the thread has finished writing it. The short keeps
    // the low 16 bits, 0x01F0.
    std::thread([&] { answer = DisplayProgressDialog(kTitle, L"", 1, true); }).join();
    EXPECT_EQ(answer, 0x01F0);
    EXPECT_EQ(UpdateProgressDialog(1, L""), 112);
}
