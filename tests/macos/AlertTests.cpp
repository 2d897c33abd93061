// The alert of the confirmations, answered by the GNUstep stand-in's scripted user.
#include "KSStandInSettings.h"
#include "MacTestSupport.h"
#include "Platform.h"

namespace {

// Asks through the real DisplayDialog while settings decide what the scripted user presses.
class AlertTest : public MacPlatformTest {
protected:
    short Ask(const std::string& answer, const std::wstring& message, const std::wstring& first,
              const std::wstring& second, const std::wstring& third)
    {
        // Both settings must be in place before the dialog is asked, because the call returns with
        // the answer already given.
        Set(ksgnustep::kAlertAnswerSetting, answer);
        Set(ksgnustep::kRequestRecordSetting, Path("alerts.txt").string());
        return DisplayDialog(MakeWStringPtr(L"Title"), MakeWStringPtr(message), MakeWStringPtr(first),
                             MakeWStringPtr(second), MakeWStringPtr(third));
    }
};

}  // namespace

TEST_F(AlertTest, EachButtonAnswersItsNumber)
{
    // The first row answers by the button's role and the second by its title. "cancel" and
    // "Nothing" match no button, so both give 0.
    const struct {
        std::string answer;
        short code;
    } cases[] = {
        {"default", 1}, {"alternate", 2}, {"other", 3}, {"cancel", 0},
        {"Replace", 1}, {"Stop", 2},      {"Skip", 3},  {"Nothing", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.answer, L"m", L"Replace", L"Stop", L"Skip"), c.code) << c.answer;
}

TEST_F(AlertTest, OnlyButtonsWithATitleAreShown)
{
    // With an empty third title only two buttons exist. "No" is the second and gives 2, while
    // "other" has no button to press and gives 0.
    EXPECT_EQ(Ask("No", L"m", L"Yes", L"No", L""), 2);
    EXPECT_EQ(Ask("other", L"m", L"Yes", L"No", L""), 0);
    // The record holds the alert's own numbers, not those of DisplayDialog: its 0 was returned as
    // 2 and its -2 as 0. Both requests stand in one file, in order.
    EXPECT_EQ(ReadText(Path("alerts.txt")),
              "NSAlert title=Title message=m buttons=Yes|No answer=0\n"
              "NSAlert title=Title message=m buttons=Yes|No answer=-2\n");
}

TEST_F(AlertTest, TheMessageIsShownAsWritten)
{
    // The percent sequences would be replaced if the message were used as a format. The carriage
    // return is real in the message and appears as a backslash and r in the record.
    Ask("default", L"100%s done %@ %d\r\u00e9", L"OK", L"", L"");
    EXPECT_EQ(ReadText(Path("alerts.txt")), "NSAlert title=Title message=100%s done %@ %d\\r\u00e9 buttons=OK answer=1\n");
}
