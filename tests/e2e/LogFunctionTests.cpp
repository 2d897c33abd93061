// Kestr_SetupLog, Kestr_SetupDebugMode and Kestr_WriteLog through the host simulator.
#include "E2ETestSupport.h"

namespace {

bool Has(const std::string& log, const std::string& line)
{
    return log.find(line) != std::string::npos;
}

}  // namespace

TEST_F(PluginTest, WriteLogIsRegisteredHiddenWithExactlyTwoParameters)
{
    Start();
    for (const FMXHost_Registration& r : kshost::Registrations()) {
        // Other registrations are skipped. The flags are checked for both ids, the parameter
        // counts and prototype only where the entry is not a script step.
        if (r.id != 199 && r.id != 699)
            continue;
        EXPECT_EQ(r.flags, 0u);
        if (r.kind != kFMXHost_ScriptStep) {
            EXPECT_EQ(r.minArgs, 2);
            EXPECT_EQ(r.maxArgs, 2);
            EXPECT_STREQ(r.prototype, "Kestr_WriteLog ( type ; string )");
        }
    }
    // The loop would also pass if nothing matched, so this confirms that the function really is
    // registered.
    EXPECT_EQ(host->FunctionId("Kestr_WriteLog"), 199);
}

TEST_F(PluginTest, WriteLogWritesTheMessageAtEachLevel)
{
    Start();
    for (const char* level : {"trace", "debug", "info", "warning", "error", "fatal"}) {
        kshost::CallResult r = Call("Kestr_WriteLog", {level, std::string("note at ") + level});
        EXPECT_EQ(r.answer, 0);
        // Native type 0 means the call left no result of its own; the status text is fetched
        // separately through LastResult.
        EXPECT_EQ(r.nativeType, 0);
        EXPECT_TRUE(Has(ReadFile(DesktopLogPath()), std::string("[") + level + "] - note at " + level + "\r\n")) << level;
        EXPECT_EQ(LastResult().text, "000 (OK)");
    }
    // Quotes, newline, tab and question mark come out as backslash escapes, which keeps a message
    // with a line break on a single log line.
    Call("Kestr_WriteLog", {"warning", "say \"hi\"\nnext\tline?"});
    EXPECT_TRUE(Has(ReadFile(DesktopLogPath()), "[warning] - say \\\"hi\\\"\\nnext\\tline\\?\r\n"));
}

TEST_F(PluginTest, WriteLogWithAnUnknownLevelWritesAtInfoAndFails)
{
    Start();
    // Level names are case-sensitive: "Warning" is not "warning". The message is still kept, at
    // info, and the bad type is logged as an additional error record.
    kshost::CallResult r = Call("Kestr_WriteLog", {"Warning", "capital"});
    EXPECT_EQ(r.answer, 0);
    std::string log = ReadFile(DesktopLogPath());
    EXPECT_TRUE(Has(log, "[info] - capital\r\n"));
    EXPECT_TRUE(Has(log, "[error] - -008 (Incorrect parameters - type)\r\n"));
    EXPECT_TRUE(Has(log, "Function Kestr_WriteLog started"));
    // This failure path leaves out the closing record, so a started record without a finished one
    // is expected here.
    EXPECT_FALSE(Has(log, "Function Kestr_WriteLog finished"));
    kshost::CallResult last = LastResult();
    EXPECT_EQ(last.nativeType, fmx::Data::kDTText);
    EXPECT_EQ(last.text, "-008 (Incorrect parameters - type)");
}

TEST_F(PluginTest, SetupLogOffWritesNothingUntilAppend)
{
    Start();
    Call("Kestr_WriteLog", {"info", "before"});
    EXPECT_EQ(Call("Kestr_SetupLog", {"off"}).answer, 0);
    Call("Kestr_WriteLog", {"error", "while off"});
    // Read before logging is switched on again. The finished record of the "off" call is itself
    // missing, because logging has already stopped by the time it would be written.
    std::string off = ReadFile(DesktopLogPath());
    EXPECT_FALSE(Has(off, "Function Kestr_SetupLog finished"));
    EXPECT_FALSE(Has(off, "while off"));
    EXPECT_EQ(Call("Kestr_SetupLog", {"append"}).answer, 0);
    Call("Kestr_WriteLog", {"info", "after"});
    std::string on = ReadFile(DesktopLogPath());
    EXPECT_TRUE(Has(on, "[info] - before\r\n"));
    EXPECT_TRUE(Has(on, "[info] - after\r\n"));
    EXPECT_LT(on.find("before"), on.find("after"));
    // Choosing "overwrite" during a session does not empty the file: the "before" record must
    // survive it. The additional arguments are accepted without an error.
    EXPECT_EQ(Call("Kestr_SetupLog", {"overwrite", "mode", "10"}).answer, 0);
    EXPECT_TRUE(Has(ReadFile(DesktopLogPath()), "[info] - before\r\n"));
}

TEST_F(PluginTest, SetupLogIgnoresOtherWordsAndAnswersTheNumber)
{
    Start();
    // The unknown level leaves an error as the last result, so the 0 read after the first word
    // below must come from Kestr_SetupLog and not from an earlier success.
    Call("Kestr_WriteLog", {"Bad", "x"});
    // "OFF" in capitals is not the word "off", so it is ignored like the empty and unknown words.
    // The "still on" record afterwards shows that none of them stopped the log.
    for (const char* word : {"OFF", "", "whatever"}) {
        kshost::CallResult r = Call("Kestr_SetupLog", {word});
        EXPECT_EQ(r.answer, 0) << word;
        kshost::CallResult last = LastResult();
        EXPECT_EQ(last.nativeType, fmx::Data::kDTNumber);
        EXPECT_EQ(last.number, 0);
    }
    Call("Kestr_WriteLog", {"info", "still on"});
    EXPECT_TRUE(Has(ReadFile(DesktopLogPath()), "still on"));
}

TEST_F(PluginTest, SetupDebugModeChangesNothing)
{
    Start();
    for (const char* word : {"on", "off"}) {
        EXPECT_EQ(Call("Kestr_SetupDebugMode", {word}).answer, 0);
        // The last result is a number here, unlike the "000 (OK)" text that Kestr_WriteLog leaves.
        EXPECT_EQ(LastResult().nativeType, fmx::Data::kDTNumber);
    }
    // Written after "off", so a debug record getting through shows that the mode does not filter
    // anything.
    Call("Kestr_WriteLog", {"debug", "logging still on"});
    EXPECT_TRUE(Has(ReadFile(DesktopLogPath()), "logging still on"));
}
