// Kestr_GetLastResultCode, and the frame as Kestr_GetVersion runs it, through the host simulator.
#include "E2ETestSupport.h"

namespace {

// A failed ASSERT_TRUE leaves only this helper, not the test that called it. The type is checked
// beside the value, as the answer must be a number and not a text of the same digits.
void ExpectNumber(const kshost::CallResult& r, double number)
{
    ASSERT_TRUE(r.called) << r.refusal;
    EXPECT_EQ(r.answer, 0);
    EXPECT_EQ(r.nativeType, fmx::Data::kDTNumber);
    EXPECT_EQ(r.number, number);
}

}  // namespace

TEST_F(PluginTest, LastResultCodeIsTheNumberZeroAfterAFreshStart)
{
    Start();
    ExpectNumber(LastResult(), 0);
    // Reading the code is a call too, but leaves it unchanged.
    ExpectNumber(LastResult(), 0);
}

TEST_F(PluginTest, LastResultCodeIsRegisteredUnderItsNameWithoutParameters)
{
    Start();
    FMXHost_Registration r{};
    ASSERT_TRUE(FMXHost_FindRegistration(105, 0, &r));
    EXPECT_STREQ(r.name, "Kestr_GetLastResultCode");
    EXPECT_EQ(r.minArgs, 0);
    EXPECT_EQ(r.maxArgs, 0);
    EXPECT_EQ(r.flags, 0xFF00u);
    EXPECT_TRUE(FMXHost_FindRegistration(605, 1, &r));
}

TEST_F(PluginTest, LastResultCodeAfterGetVersionIsTheNumber)
{
    Start();
    Call("Kestr_GetVersion", {"VERSION"});
    ExpectNumber(LastResult(), 0);
    // The second form runs as a script step without arguments, and records success as well.
    host->Call("Kestr_GetVersion", {}, true);
    ExpectNumber(LastResult(), 0);
}

TEST_F(PluginTest, LastResultCodeAsAScriptStepAfterANumberSetsNothing)
{
    Start();
    // A script step gets no result, so the type stays 0.
    kshost::CallResult r = host->Call("Kestr_GetLastResultCode", {}, true);
    ASSERT_TRUE(r.called) << r.refusal;
    EXPECT_EQ(r.answer, 0);
    EXPECT_EQ(r.nativeType, 0);
}

TEST_F(PluginTest, LastResultCodeLogsNothing)
{
    Start();
    std::string before = ReadFile(DesktopLogPath());
    LastResult();
    EXPECT_EQ(ReadFile(DesktopLogPath()), before);
}

// The function's own failure to hand over its answer is what it reports.
TEST_F(PluginTest, LastResultCodeThatCannotSetItsResultAnswers7OrMinus99)
{
    Start();
    // Running out of memory maps to 7, another host error such as 100 to -99.
    const struct {
        FMX_Err hostError;
        fmx::errcode answer;
    } cases[] = {{fmx::kHostOutOfMemory, 7}, {100, -99}};
    for (const auto& c : cases) {
        // The failure covers one call only, so ExpectNumber below can read the code that this call
        // recorded about itself.
        host->FailInNextCall("Data_SetAsNumber", c.hostError);
        kshost::CallResult r = LastResult();
        ASSERT_TRUE(r.called) << r.refusal;
        EXPECT_EQ(r.answer, c.answer);
        EXPECT_EQ(r.nativeType, 0);
        ExpectNumber(LastResult(), c.answer);
    }
}

// Kestr_GetVersion has the memory and error handlers of every function, and still logs nothing.
TEST_F(PluginTest, GetVersionThatCannotSetItsResultRecordsTheFailure)
{
    Start();
    // The same two host errors map to the same codes here, yet the call answers 0; the failure is
    // seen only through the next LastResult.
    const struct {
        FMX_Err hostError;
        double code;
    } cases[] = {{fmx::kHostOutOfMemory, 7}, {100, -99}};
    for (const auto& c : cases) {
        std::string before = ReadFile(DesktopLogPath());
        host->FailInNextCall("Data_SetAsText", c.hostError);
        kshost::CallResult r = Call("Kestr_GetVersion", {"version"});
        ASSERT_TRUE(r.called) << r.refusal;
        EXPECT_EQ(r.answer, 0);
        EXPECT_EQ(r.nativeType, 0);
        ExpectNumber(LastResult(), c.code);
        EXPECT_EQ(ReadFile(DesktopLogPath()), before);
    }
    // A later success replaces the recorded failure.
    Call("Kestr_GetVersion", {"version"});
    ExpectNumber(LastResult(), 0);
}
