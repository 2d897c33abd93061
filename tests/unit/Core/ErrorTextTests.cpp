// Error texts, the run-time status line, MapError and the plug-in's exception.
#include <gtest/gtest.h>

#include "KSErrorState.h"
#include "KSErrorText.h"
#include "KSPlugin_Exception.h"
#include "StartedPlugin.h"

// Checks how error codes become texts and how the shared error state changes. ErrorText and its
// relatives build a line from a code and a message, GetRunTimeErrorText looks the message up and
// may replace the code, MapError and NoError work on ks_last_error, and KSPlugin_Exception carries
// a code with its message. The state is global, so tests that depend on it set it first.
TEST(ErrorText, PadsToThreeDigitsAndKeepsTheMinusSignForPositiveCodes)
{
    // -32768 is the lowest short and its positive value does not fit in one, so the digits have to
    // be worked out in a wider type.
    const struct {
        short code;
        const wchar_t* message;
        const wchar_t* text;
    } cases[] = {
        {0, L"OK", L"000 (OK)"},
        {-53, L"Item not found", L"-053 (Item not found)"},
        {7, L"Low Memory Error", L"-007 (Low Memory Error)"},
        {-8, L"Incorrect parameters - type", L"-008 (Incorrect parameters - type)"},
        {-99, L"Unknown Error", L"-099 (Unknown Error)"},
        {-413, L"x", L"-413 (x)"},
        {10100, L"x", L"-10100 (x)"},
        {-32768, L"x", L"-32768 (x)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText(c.code, c.message), c.text) << c.code;
}

TEST(MapError, AnswersTheHostZeroOrMinus99)
{
    NoError();
    EXPECT_EQ(MapError(0, false), 0);
    EXPECT_EQ(ks_last_error, 0);

    NoError();
    EXPECT_EQ(MapError(-8, false), -99);
    EXPECT_EQ(ks_last_error, -8);

    // A code already stored wins over the one passed in: 7 stays, and -8 only makes the answer
    // -99.
    ks_last_error = 7;
    EXPECT_EQ(MapError(-8, false), -99);
    EXPECT_EQ(ks_last_error, 7);

    // With true the code itself is answered, and it replaces the stored 7.
    EXPECT_EQ(MapError(-53, true), -53);
    EXPECT_EQ(ks_last_error, -53);
}

TEST(NoError, ClearsTheCodesButNotTheTextOrTheFunction)
{
    RecordLastError(-53, L"-053 (Item not found)");
    lastFuncId = 201;
    ks_last_ddl_error = 5;
    EXPECT_EQ(NoError(), 0);
    EXPECT_EQ(ks_last_error, 0);
    EXPECT_EQ(ks_last_ddl_error, 0);
    EXPECT_EQ(GetLastErrorDescription(), L"-053 (Item not found)");
    EXPECT_EQ(lastFuncId, 201);
}

TEST(PluginException, CarriesItsCodeAndMessage)
{
    KSPlugin_Exception bare(10100);
    EXPECT_STREQ(bare.what(), "KSPlugin_Exception");
    EXPECT_EQ(bare.GetErrorCode(), 10100);
    KSPlugin_Exception named(-17, "Invalid parse expression");
    EXPECT_STREQ(named.what(), "Invalid parse expression");
    EXPECT_EQ(named.GetErrorCode(), -17);
    const std::runtime_error& base = named;
    // The code can still be reached when the exception was caught as a runtime_error; a failed
    // cast of a reference would throw bad_cast.
    EXPECT_EQ(dynamic_cast<const KSPlugin_Exception&>(base).GetErrorCode(), -17);
}

class RunTimeErrorText : public StartedPluginTest {};

TEST_F(RunTimeErrorText, UsesTheResourceTextOrFallsBackToMinus99)
{
    // recorded is what the function leaves in the variable it was given: a code without a text of
    // its own, such as -79 or 13, comes back as -99.
    const struct {
        short code;
        const wchar_t* line;
        short recorded;
    } cases[] = {
        {0, L"000 (OK)\r", 0},
        {-53, L"-053 (Item not found)\r", -53},
        {-58, L"-058 (Access denied)\r", -58},
        {-8, L"-008 (Incorrect parameters)\r", -8},
        {-49, L"-049 (Operation not supported)\r", -49},
        {-79, L"-099 (Unknown error)\r", -99},
        {-61, L"-099 (Unknown error)\r", -99},
        {13, L"-099 (Unknown error)\r", -99},
        {7, L"-099 (Unknown error)\r", -99},
        {-99, L"-099 (Unknown error)\r", -99},
    };
    for (const auto& c : cases) {
        // A copy, because the call can change its argument and the rows are const.
        short code = c.code;
        EXPECT_EQ(GetRunTimeErrorText(code), c.line) << c.code;
        EXPECT_EQ(code, c.recorded) << c.code;
    }
}

TEST(ErrorText, TextsThatNameAParameterAnItemOrASystemCode)
{
    EXPECT_EQ(IncorrectParameter(L"filePath"), L"-008 (Incorrect parameters - filePath)");
    EXPECT_EQ(ItemNotFound(L"/a b/c.txt"), L"-053 (Item not found - /a b/c.txt)");
    // An empty name keeps the dash and the space after it.
    EXPECT_EQ(ItemNotFound(L""), L"-053 (Item not found - )");
    EXPECT_EQ(FileAlreadyExists(L"/x"), L"-075 (File already exists - /x)");
    EXPECT_EQ(SystemCodeText(53), L"-099 (Error unknown, system code: 53)");
    EXPECT_EQ(SystemCodeText(-5000), L"-099 (Error unknown, system code: -5000)");
}
