// A plug-in test whose calls can run as an unprivileged user (POSIX builds), for the failures
// such a user meets.
#pragma once

#include "E2ETestSupport.h"
#include "KSUnprivileged.h"

class UnprivilegedPluginTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        Start();
        GiveToUnprivilegedUser(home);
    }
    // What the call set as its result ("(none)" for nothing), "|" and the last error's text, as the
    // unprivileged user meets them.
    std::string Unprivileged(const std::string& name, const std::vector<std::string>& args)
    {
        UnprivilegedRun run = RunUnprivileged([&] {
            kshost::CallResult r = Call(name, args);
            return (r.nativeType == 0 ? std::string("(none)") : r.text) + "|" + LastResult().text;
        });
        EXPECT_TRUE(run.ran) << run.failure;
        return run.output;
    }
};
