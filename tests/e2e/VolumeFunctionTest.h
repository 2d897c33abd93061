// The fixture of the volume function tests: the plug-in started, and a password to look out for.
#pragma once

#include <string>

#include "E2ETestSupport.h"

constexpr const char* kMountPassword = "S3cr3t-Pa55w0rd";

class VolumeFunctionTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        BeforeStart();
        Start();
    }
    // What a test sets before the plug-in starts.
    virtual void BeforeStart() {}
    // A share that cannot be reached from here.
    std::string NoShare() const
    {
        return IsWindowsBuild() ? "\\\\nowhere.invalid\\share" : "smb://nowhere.invalid/share";
    }
};
