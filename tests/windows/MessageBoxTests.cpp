// The message box of the confirmations, relabelled with the caller's texts and answered by the
// simulated user (each box takes wine about two seconds to show on a display without a window
// manager).
#include <gtest/gtest.h>

#include "KSWindows.h"
#include "Platform.h"
#include "kshost/SimulatedUser.h"

namespace {

// The box's owner is the foreground window: a window of this program, so that no other program
// on the shared display (whose window may close at any time) owns it.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = CreateWindowExW(0, L"STATIC", L"Kestrune message box owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        kshost::AnswerAlerts("");
        DestroyWindow(owner);
    }
    short Ask(const std::string& answer, const std::wstring& first, const std::wstring& second, const std::wstring& third)
    {
        SetForegroundWindow(owner);
        kshost::AnswerAlerts(answer);
        short code = DisplayDialog(MakeWStringPtr(L"Kestrune message box test"), MakeWStringPtr(L"100% done"),
                                   MakeWStringPtr(first), MakeWStringPtr(second), MakeWStringPtr(third));
        kshost::AnswerAlerts("");
        return code;
    }

    HWND owner = nullptr;
};

}  // namespace

TEST_F(MessageBoxTest, EachButtonAnswersTheNumberOfItsLabel)
{
    // three labels: the box's Yes, No and Cancel buttons carry the first, third and second
    EXPECT_EQ(Ask("Skip", L"Replace", L"Stop", L"Skip"), 3);
    EXPECT_EQ(Ask("Stop", L"Replace", L"Stop", L"Skip"), 2);
    // two labels, as the confirmations ask
    EXPECT_EQ(Ask("Yes", L"Yes", L"No", L""), 1);
    EXPECT_EQ(Ask("cancel", L"Yes", L"No", L""), 2);
    // one label
    EXPECT_EQ(Ask("Replace", L"Replace", L"", L""), 1);
}
