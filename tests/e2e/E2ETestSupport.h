// A fixture that runs the real plug-in in the host simulator, with a home folder of its own.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

// A call's result text ("(none)" when it set no result) and the last error's text.
using Outcome = std::pair<std::string, std::string>;

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads and starts the plug-in; fails the test when start-up does not answer `expected`.
    kshost::Host& Start(const kshost::HostOptions& options = kshost::HostOptions(), intptr_t expected = 79);
    void Stop();

    kshost::CallResult Call(const std::string& name, const std::vector<std::string>& args = {});
    // Kestr_CreateDropzone, which must answer "000 (OK)".
    void Create(const std::vector<std::string>& args);
    // The call's outcome; the host must have called it and been answered 0.
    Outcome Try(const std::string& name, const std::vector<std::string>& args);
    // The same text as the result and as the last error.
    static Outcome Both(const std::string& text) { return {text, text}; }
    // The text or number Kestr_GetLastResultCode answers.
    kshost::CallResult LastResult();
    // The last error's code after a call through the function's script step (which records it as
    // a number).
    double LastCodeAfterScriptStep(const std::string& name, const std::vector<std::string>& args);

    // The desktop log file of a host of major version 19, and what it holds.
    std::filesystem::path DesktopLogPath(const std::string& major = "19") const;
    std::string ReadFile(const std::filesystem::path& path) const;
    std::string Log() const { return ReadFile(DesktopLogPath()); }

    std::filesystem::path home;
    std::unique_ptr<kshost::Host> host;
    bool started = false;
};

// The build's host path text of a native path, as the plug-in writes it for an item on the boot
// volume: "filemac:/Macintosh HD/..." or "filewin:/C:/..."; a folder's text ends in "/".
std::string HostReference(const std::filesystem::path& native, bool folder = false);
bool IsWindowsBuild();
// Points the trash of the build's tests (the GNUstep stand-in's and wine's freedesktop trash) at
// `data`/Trash; makes `data`, without which wine erases what it cannot recycle.
void UseTrashIn(const std::filesystem::path& data);
// A word of a script of the command-line host (`kestrune-host --script`): the text in double
// quotes, with its backslashes, quotes and line ends escaped.
std::string ScriptWord(const std::string& text);
// A host path text of the other build, which this build refuses.
std::string OtherBuildReference();

// The host's answers for a window of the file Sales.fmp12 at `filePath` showing the layout Main in
// browse mode, where the drop tests drop.
void AnswerForSalesLayout(const std::string& filePath);
// The scripts the plug-in started so far: "file/script:parameter".
std::vector<std::string> Scripts();

// Registrations of one kind made since the last reset.
std::vector<FMXHost_Registration> RegistrationsOfKind(fmx::int32 kind);

// The report of the result lists (failed, then processed, skipped and replaced items), as a
// multi-item function puts it after its status line.
std::string ReportLines(const std::vector<std::string>& failed, const std::vector<std::string>& processed,
                        const std::vector<std::string>& skipped, const std::vector<std::string>& replaced);

// The files of a tree by their paths relative to it, with their contents.
using Tree = std::map<std::string, std::string>;
Tree ReadTree(const std::filesystem::path& folder);
void WriteTree(const std::filesystem::path& folder, const Tree& tree);
