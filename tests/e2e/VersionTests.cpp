// Kestr_GetVersion through the host simulator.
#include "E2ETestSupport.h"

TEST_F(PluginTest, GetVersionAnswersEachKeywordIgnoringCase)
{
    Start();
    // Each part is followed by a space, the last one included, so the joined answer ends in a
    // space.
    const std::string joined =
        std::string("Kestrune 3.1.1 ") + kPlatformName + " Copyright (c) 2009-2026 Kestrune Labs. All rights reserved. ";
    // Letter case is ignored but blanks are not trimmed: "version " with its trailing space
    // matches no keyword and gets the joined text, just as an empty or an absent parameter does.
    const struct {
        std::vector<std::string> args;
        std::string answer;
    } cases[] = {
        {{"version"}, "3.1.1"},
        {{"VERSION"}, "3.1.1"},
        {{"Version"}, "3.1.1"},
        {{"product"}, "Kestrune"},
        {{"PRODUCT"}, "Kestrune"},
        {{"platform"}, kPlatformName},
        {{"copyright"}, "Copyright (c) 2009-2026 Kestrune Labs. All rights reserved."},
        {{"version "}, joined},
        {{""}, joined},
        {{}, joined},
    };
    for (const auto& c : cases) {
        kshost::CallResult r = Call("Kestr_GetVersion", c.args);
        ASSERT_TRUE(r.called) << r.refusal;
        EXPECT_EQ(r.answer, 0);
        EXPECT_EQ(r.nativeType, fmx::Data::kDTText);
        EXPECT_EQ(r.text, c.answer) << (c.args.empty() ? "(absent)" : c.args[0]);
    }
}

TEST_F(PluginTest, GetVersionTakesAtMostOneParameter)
{
    Start();
    // One argument too many means the call is not made at all, so there is no answer to look at.
    kshost::CallResult r = Call("Kestr_GetVersion", {"version", "extra"});
    EXPECT_FALSE(r.called);
}

TEST_F(PluginTest, GetVersionAsAScriptStep)
{
    Start();
    kshost::CallResult r = host->Call("Kestr_GetVersion", {kshost::Value::Text("product")}, true);
    ASSERT_TRUE(r.called) << r.refusal;
    EXPECT_EQ(r.text, "Kestrune");
}

TEST_F(PluginTest, GetVersionWhenTheHostCannotTakeTheResult)
{
    Start();
    // Set after Start and right before the call, since the failure is meant for the next call. The
    // function still answers 0, and the result keeps no type.
    host->FailInNextCall("Data_SetAsText", fmx::kHostOutOfMemory);
    kshost::CallResult r = Call("Kestr_GetVersion", {"version"});
    EXPECT_TRUE(r.called);
    EXPECT_EQ(r.answer, 0);
    EXPECT_EQ(r.nativeType, 0);
}
