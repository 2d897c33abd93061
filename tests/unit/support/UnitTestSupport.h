// A test with the plug-in started, a desktop host, a fresh status dialog, the host stand-in
// reset, and a temporary folder of its own.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "KSLogger.h"
#include "StartedPlugin.h"
#include "fmx/FMXExtern.h"
#include "kshost/HostSimulator.h"

class PluginUnitTest : public StartedPluginTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a file holding `bytes` (folders on the way made too).
    std::filesystem::path MakeFile(const std::filesystem::path& path, const std::string& bytes = "x");

    std::filesystem::path dir;  // links resolved
};

void SetApplicationType(fmx::uint8 type);

typedef fmx::errcode (*ExternalFunction)(fmx::int16, const fmx::ExprEnv&, const fmx::DataVect&, fmx::Data&);
// Calls an external function in this process as the host does, with texts as its parameters;
// answers what it answers the host, its result in `result`.
fmx::errcode CallInProcess(ExternalFunction function, fmx::int16 id, const std::vector<std::string>& args,
                           fmx::Data& result);
// The same call's result text ("(none)" when none was set) and the last error's text, with any
// parameter values; expects the function to answer the host 0.
using CallOutcome = std::pair<std::string, std::string>;
CallOutcome OutcomeOfCall(ExternalFunction function, fmx::int16 id, const std::vector<kshost::Value>& args);
CallOutcome OutcomeOfCall(ExternalFunction function, fmx::int16 id, const std::vector<std::string>& args);

struct ItemTypeCase {
    std::wstring path;
    unsigned long type;
    std::wstring extended;  // the path as GetFMType leaves it
};
// Every path has its item type.
void ExpectItemTypes(const std::vector<ItemTypeCase>& cases);

inline boost::filesystem::path BoostPath(const std::filesystem::path& path)
{
    return boost::filesystem::path(path.native());
}
