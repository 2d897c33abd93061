// The dropzone functions through the host simulator: their parameters, codes and texts.
#include "E2ETestSupport.h"
#include "fmx/FMXHostControl.h"

namespace {

using Outcome = std::pair<std::string, std::string>;
using Args = std::vector<std::string>;

const std::string kOK = "000 (OK)";

class DropzoneFunctionTest : public PluginTest {
protected:
    // The base set-up calls FMXHost_Reset, so the host's answers are set after it.
    void SetUp() override
    {
        PluginTest::SetUp();
        FMXHost_SetCalculation("Get ( FileName )", "Sales.fmp12", 0);
        FMXHost_SetCalculation("Get(FilePath)", "file:/Macintosh HD/DB/Sales.fmp12", 0);
    }
    // The result's text ("(none)" when no result was set) and the last error as
    // Kestr_GetLastResultCode reports it: its text, or its code after Kestr_ModifyDropzone and
    // Kestr_CreateDropzoneHandler; `answer` is what the function returns to the host.
    Outcome Try(const std::string& name, const Args& args, fmx::errcode answer = 0)
    {
        // The default answer of 0 also covers failed calls of most functions here; the failing
        // Kestr_ModifyDropzone cases pass -99 instead.
        kshost::CallResult r = Call(name, args);
        EXPECT_TRUE(r.called) << r.refusal;
        EXPECT_EQ(r.answer, answer) << name;
        return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
    }
    static Outcome Failed(const std::string& text) { return {text, text}; }
    // The same for the functions after which the code is reported.
    static Outcome FailedWithCode(const std::string& text) { return {text, std::to_string(std::stoi(text))}; }
};

}  // namespace

TEST_F(DropzoneFunctionTest, CreateChecksItsParameters)
{
    // The rows run in order against one host. The refused rows for "a" must leave no zone behind,
    // or the later plain create of "a" would fail; once that has succeeded, "a" on layout Main is
    // a duplicate, so names are unique across layouts. Modes are case-sensitive: "Browse" is
    // refused, "browse" accepted. Bounds of "0 0 0 0" need no layout, while "10 20" is refused
    // even with one, under the same text as bounds without a layout.
    Start();
    const Outcome ok{kOK, kOK};
    const Outcome needsLayout = Failed("-032 (if you specify bounds, you should also specify layout)");
    const struct {
        Args args;
        Outcome outcome;
    } cases[] = {
        {{"", "s"}, Failed("-008 (Incorrect parameters - zoneName)")},
        {{"a", ""}, Failed("-008 (Incorrect parameters - scriptName)")},
        {{"a", "s", "", "", "Browse"}, Failed("-008 (Incorrect parameters - mode)")},
        {{"a", "s", "", "", "any"}, Failed("-008 (Incorrect parameters - mode)")},
        {{"a", "s", "", "10 10 100 100"}, needsLayout},
        {{"a", "s", "Main", "100 10 50 100"}, needsLayout},  // right of its left
        {{"a", "s", "Main", "10 20"}, needsLayout},
        {{"a", "s"}, ok},
        {{"a", "t", "Main"}, Failed("-030 ( Drop zone with the same name already exists )")},
        {{"b", "s", "", "0 0 0 0", "find"}, ok},
        {{"c", "s", "Main", "10 10 100 100", "preview", "Other", "Scripts.fmp12"}, ok},
        {{"d", "s", "Main", "10 10 100 100", "browse"}, ok},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try("Kestr_CreateDropzone", c.args), c.outcome) << testing::PrintToString(c.args);
    // no file name given and the host names no file
    FMXHost_SetCalculation("Get ( FileName )", "", 0);
    // The same zone name is used twice: the first create fails for want of a file name, and the
    // second succeeds because the sixth argument supplies it.
    EXPECT_EQ(Try("Kestr_CreateDropzone", {"e", "s"}), Failed("-071 ( Internal Error )"));
    EXPECT_EQ(Try("Kestr_CreateDropzone", {"e", "s", "", "", "", "Named"}), ok);
}

TEST_F(DropzoneFunctionTest, ModifyAndRemove)
{
    Start();
    const Outcome ok{kOK, kOK};
    // These two zones are asserted because the rows below depend on them: "whole" has no layout,
    // "main" has layout Main.
    ASSERT_EQ(Try("Kestr_CreateDropzone", {"whole", "s"}), ok);
    ASSERT_EQ(Try("Kestr_CreateDropzone", {"main", "s", "Main", "1 2 3 4"}), ok);
    const fmx::errcode failed = -99;
    const Outcome okCode{kOK, "0"};
    // FailedWithCode derives the expected last error from the text: stoi reads "-008 (Incorrect
    // parameters - mode)" up to the space, giving -8 and so "-8". The two layout refusals differ
    // in their spacing: "5 6" gets the text without inner spaces, "5 6 7 8" the one with them.
    // Bounds without a layout argument are refused for "whole" but accepted for "main", which was
    // created with a layout.
    const struct {
        Args args;
        Outcome outcome;
        fmx::errcode answer;
    } cases[] = {
        {{"whole"}, FailedWithCode("-008 (Incorrect parameters - scriptName)"), failed},
        {{"", "s"}, FailedWithCode("-008 (Incorrect parameters - zoneName)"), failed},
        {{"none", "s"}, FailedWithCode("-031 ( Drop zone with the same name does not exist )"), failed},
        {{"whole", "s", "", "", "Find"}, FailedWithCode("-008 (Incorrect parameters - mode)"), failed},
        {{"whole", "s", "", "5 6"}, FailedWithCode("-032 (if you specify bounds, you should also specify layout)"), failed},
        {{"whole", "s", "", "5 6 7 8"}, FailedWithCode("-032 ( If you specify bounds, you should also specify layout )"), failed},
        {{"whole", "t", "Main", "5 6 7 8", "find", "Other", "Scripts.fmp12"}, okCode, 0},
        {{"main", "t", "", "10 10 20 20"}, okCode, 0},
        {{"main", "t", "", "0 0 0 0", "preview"}, okCode, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try("Kestr_ModifyDropzone", c.args, c.answer), c.outcome) << testing::PrintToString(c.args);

    // Removing a zone twice shows that the first removal took effect. The second reports "-31",
    // without the leading zero that Kestr_ModifyDropzone's text has for the same missing zone.
    EXPECT_EQ(Try("Kestr_RemoveDropzone", {""}), Failed("-008 (Incorrect parameters - zoneName)"));
    EXPECT_EQ(Try("Kestr_RemoveDropzone", {"main"}), ok);
    EXPECT_EQ(Try("Kestr_RemoveDropzone", {"main"}), Failed("-31 (Dropzone not found)"));
    EXPECT_EQ(Try("Kestr_ModifyDropzone", {"main", "s"}, failed),
              FailedWithCode("-031 ( Drop zone with the same name does not exist )"));
}

TEST_F(DropzoneFunctionTest, HandlersAlwaysSucceed)
{
    Start();
    // The sequence removes before anything is created, creates twice and removes twice, so
    // repeated and unmatched calls must answer the same as matched ones.
    for (const char* name : {"Kestr_RemoveDropzoneHandler", "Kestr_CreateDropzoneHandler", "Kestr_CreateDropzoneHandler",
                             "Kestr_RemoveDropzoneHandler", "Kestr_RemoveDropzoneHandler"}) {
        const bool code = std::string(name) == "Kestr_CreateDropzoneHandler";
        EXPECT_EQ(Try(name, {}), Outcome(kOK, code ? "0" : kOK)) << name;
    }
}

TEST_F(DropzoneFunctionTest, RefusedOnAServerHost)
{
    kshost::HostOptions options;
    options.applicationType = 3;
    Start(options);
    const std::string refused = "-015 (The operation is not supported the way it has been configured)";
    // On this host Kestr_ModifyDropzone answers 0, not the -99 of its parameter failures, and sets
    // no result. The refusal shows only in the last error, which is a bare code for the two
    // functions that report codes.
    const struct {
        const char* name;
        Args args;
        std::string lastError;
    } calls[] = {
        {"Kestr_CreateDropzone", {"a", "s"}, refused}, {"Kestr_ModifyDropzone", {"a", "s"}, "-15"},
        {"Kestr_RemoveDropzone", {"a"}, refused},      {"Kestr_CreateDropzoneHandler", {}, "-15"},
        {"Kestr_RemoveDropzoneHandler", {}, refused},
    };
    for (const auto& c : calls) {
        kshost::CallResult r = Call(c.name, c.args);
        EXPECT_EQ(r.answer, 0) << c.name;
        EXPECT_EQ(r.nativeType, 0) << c.name;
        EXPECT_EQ(LastResult().text, c.lastError) << c.name;
    }
}
