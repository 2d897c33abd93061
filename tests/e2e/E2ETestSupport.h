// A fixture that runs the real plug-in in the host simulator, with a home folder of its own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads and starts the plug-in; fails the test when start-up does not answer `expected`.
    kshost::Host& Start(const kshost::HostOptions& options = kshost::HostOptions(), intptr_t expected = 79);
    void Stop();

    kshost::CallResult Call(const std::string& name, const std::vector<std::string>& args = {});
    // The text or number Kestr_GetLastResultCode answers.
    kshost::CallResult LastResult();

    // The desktop log file of a host of major version 19, and what it holds.
    std::filesystem::path DesktopLogPath(const std::string& major = "19") const;
    std::string ReadFile(const std::filesystem::path& path) const;

    std::filesystem::path home;
    std::unique_ptr<kshost::Host> host;
    bool started = false;
};

// Registrations of one kind made since the last reset.
std::vector<FMXHost_Registration> RegistrationsOfKind(fmx::int32 kind);
