// Starting host scripts.
#include <string>

#include "KSScript.h"
#include "UnitTestSupport.h"
#include "fmx/FMXHostControl.h"

namespace {

fmx::DataUniquePtr TextData(const std::string& utf8)
{
    fmx::TextUniquePtr text;
    text->Assign(utf8.c_str(), fmx::Text::kEncoding_UTF8);
    fmx::LocaleUniquePtr locale;
    fmx::DataUniquePtr data;
    data->SetAsText(*text, *locale);
    return data;
}

fmx::TextUniquePtr Text(const std::string& utf8)
{
    fmx::TextUniquePtr text;
    text->Assign(utf8.c_str(), fmx::Text::kEncoding_UTF8);
    return text;
}

// Uses EXPECT_EQ because ASSERT_EQ cannot be used in a function that returns a value. The record
// is zeroed first so that its fields start out defined.
FMXHost_ScriptStart OnlyStart()
{
    EXPECT_EQ(FMXHost_ScriptStartCount(), 1);
    FMXHost_ScriptStart start{};
    FMXHost_GetScriptStart(0, &start);
    return start;
}

}  // namespace

using Scripts = PluginUnitTest;

TEST_F(Scripts, ExecuteStartsTheScriptWithItsParameter)
{
    KSScript script(u8"Dépôt.fmp12", u8"Import ✓");
    // The trailing carriage return is part of the parameter and has to reach the script unchanged.
    EXPECT_TRUE(script.Execute(TextData("/a.txt\r")));
    FMXHost_ScriptStart start = OnlyStart();
    EXPECT_STREQ(start.fileName, u8"Dépôt.fmp12");
    EXPECT_STREQ(start.scriptName, u8"Import ✓");
    EXPECT_EQ(start.control, 2);
    EXPECT_TRUE(start.hasParameter);
    EXPECT_STREQ(start.parameter, "/a.txt\r");
}

TEST_F(Scripts, NoFileNameStartsNothing)
{
    // True does not prove that a script was started: with an empty file name the call succeeds and
    // does nothing.
    EXPECT_TRUE(KSScript("", "Import").Execute(TextData("x")));
    EXPECT_EQ(FMXHost_ScriptStartCount(), 0);
}

TEST_F(Scripts, ARefusedStartAnswersFalse)
{
    // Execute reduces the host's answer to true or false, so the 3 itself is lost; ExecuteScript
    // hands the number back.
    FMXHost_SetScriptAnswer(3);
    EXPECT_FALSE(KSScript("Contacts.fmp12", "Import").Execute(TextData("x")));
}

TEST_F(Scripts, ExecuteScriptUsesTheCurrentFileWhenNoneIsGiven)
{
    fmx::ExprEnvUniquePtr environment(FMXHost_NewCallEnv());
    // The file name comes from this calculation, so it is used as answered, without an extension.
    // It matters only for the first call, as the second names its file.
    FMXHost_SetCalculation("Get ( FileName )", "Contacts", 0);
    FMXHost_SetScriptAnswer(4);
    EXPECT_EQ(ExecuteScript(*Text("Report"), *Text(""), *TextData("p"), *environment), 4);
    EXPECT_EQ(ExecuteScript(*Text("Report"), *Text("Other.fmp12"), *TextData("q"), *environment), 4);
    // Stops the test here if a start is missing, since both records are read next.
    ASSERT_EQ(FMXHost_ScriptStartCount(), 2);
    FMXHost_ScriptStart first{}, second{};
    FMXHost_GetScriptStart(0, &first);
    FMXHost_GetScriptStart(1, &second);
    EXPECT_STREQ(first.fileName, "Contacts");
    EXPECT_STREQ(first.scriptName, "Report");
    EXPECT_EQ(first.control, 3);
    EXPECT_STREQ(first.parameter, "p");
    EXPECT_STREQ(second.fileName, "Other.fmp12");
}

TEST_F(Scripts, ExecuteScriptTurnsHostFailuresIntoCodes)
{
    fmx::ExprEnvUniquePtr environment(FMXHost_NewCallEnv());
    // The texts and the parameter are built before a failure is arranged, so that it strikes
    // inside ExecuteScript and not in these helpers.
    fmx::TextUniquePtr script = Text("Report"), file = Text("Contacts.fmp12");
    fmx::DataUniquePtr parameter = TextData("p");
    // The failure comes while the parameter is being copied, before the host is asked to start
    // anything. Lack of memory gives 7, any other exception from the host here gives -99, and the
    // count stays 0.
    FMXHost_FailNext("Data_SetData", fmx::kHostOutOfMemory, 1);
    EXPECT_EQ(ExecuteScript(*script, *file, *parameter, *environment), 7);
    FMXHost_FailNext("Data_SetData", 5, 1);
    EXPECT_EQ(ExecuteScript(*script, *file, *parameter, *environment), -99);
    EXPECT_EQ(FMXHost_ScriptStartCount(), 0);
}
