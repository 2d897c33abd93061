// The message box of the confirmations, relabelled with the caller's texts and answered by the
// simulated user (each box takes wine about two seconds to show on a display without a window
// manager).
#include <gtest/gtest.h>

#include "Platform.h"
#include "kshost/SimulatedUser.h"

namespace {

// The simulated user brings the host's window to the front, which owns the box.
class MessageBoxTest : public ::testing::Test {
protected:
    void TearDown() override { kshost::AnswerAlerts(""); }
    short Ask(const std::string& answer, const std::wstring& first, const std::wstring& second, const std::wstring& third)
    {
        kshost::AnswerAlerts(answer);
        short code = DisplayDialog(MakeWStringPtr(L"Kestrune message box test"), MakeWStringPtr(L"100% done"),
                                   MakeWStringPtr(first), MakeWStringPtr(second), MakeWStringPtr(third));
        kshost::AnswerAlerts("");
        return code;
    }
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
