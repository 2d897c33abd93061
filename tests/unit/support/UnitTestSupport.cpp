#include "UnitTestSupport.h"

#include <fstream>

#include "KSErrorState.h"
#include "KSFileMakerPlugin.h"
#include "KSStatusDialog.h"
#include "Platform.h"
#include "KSMediaTypes.h"
#include "fmx/FMXHostControl.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

void PluginUnitTest::SetUp()
{
    // Comes first, as the steps below use the plug-in object and the log path.
    StartedPluginTest::SetUp();
    FMXHost_Reset();
    SetApplicationType(kFMXT_Pro);
    KSStatusDialog::CreateInstance();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder sits beside the log's own folder and is named like Suite.Test; leftovers of an
    // earlier run are removed before it is made.
    dir = fs::path(LogPath()).parent_path().parent_path() / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Resolving needs an existing path, so it follows the creation.
    dir = fs::canonical(dir);
}

void PluginUnitTest::TearDown()
{
    // With an error code, a failed removal does not throw out of tear-down.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

fs::path PluginUnitTest::MakeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void SetApplicationType(fmx::uint8 type)
{
    KSFileMakerPlugin::Instance().set_fmx_application(type);
}

void ExpectItemTypes(const std::vector<ItemTypeCase>& cases)
{
    for (const ItemTypeCase& c : cases) {
        // A copy, because GetFMType may rewrite the path it is given.
        std::wstring path = c.path;
        unsigned long type = 99;
        EXPECT_EQ(GetFMType(path, type), 0) << LogText(c.path);
        EXPECT_EQ(type, c.type) << LogText(c.path);
        EXPECT_EQ(path, c.extended) << LogText(c.path);
    }
}

namespace {

std::vector<kshost::Value> TextValues(const std::vector<std::string>& args)
{
    std::vector<kshost::Value> values;
    for (const std::string& a : args)
        values.push_back(kshost::Value::Text(a));
    return values;
}

}  // namespace

fmx::errcode CallInProcess(ExternalFunction function, fmx::int16 id, const std::vector<std::string>& args,
                           fmx::Data& result)
{
    fmx::DataVectUniquePtr parameters = kshost::MakeParameters(TextValues(args));
    fmx::ExprEnvUniquePtr environment;
    return function(id, *environment, *parameters, result);
}

CallOutcome OutcomeOfCall(ExternalFunction function, fmx::int16 id, const std::vector<kshost::Value>& args)
{
    fmx::DataVectUniquePtr parameters = kshost::MakeParameters(args);
    fmx::ExprEnvUniquePtr environment;
    fmx::DataUniquePtr result;
    EXPECT_EQ(function(id, *environment, *parameters, *result), 0);
    kshost::CallResult read;
    kshost::ReadResult(*result, read);
    // Keeps an unset result, "(none)", apart from an empty text, "".
    return {read.nativeType == 0 ? "(none)" : read.text, wstring_to_utf8(GetLastErrorDescription())};
}

CallOutcome OutcomeOfCall(ExternalFunction function, fmx::int16 id, const std::vector<std::string>& args)
{
    return OutcomeOfCall(function, id, TextValues(args));
}
