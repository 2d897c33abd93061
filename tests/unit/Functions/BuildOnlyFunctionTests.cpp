// The functions one build has and the other has not: the SQL function, which the Windows build
// registers, and the functions built and not registered, which the macOS build carries (called in
// this process as the host would call them).
#include <algorithm>
#include <string>

#include "FakePlatform.h"
#include "KSDropZoneManager.h"
#include "KSErrorState.h"
#include "KSFunctionRegistry.h"
#include "Platform.h"
#include "UnitTestSupport.h"
#include "fmx/FMXHostControl.h"

namespace {

const std::string kOK = "000 (OK)";
const std::string kRefused = "-015 (The operation is not supported the way it has been configured)";

// The calls go through the carried function pointers, as these functions have no registered id to
// be called by.
class UnregisteredFunction : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        fake::Reset();
        // The skip leaves SetUp at once and the test body does not run, so the tests below may
        // take the functions for granted.
        if (!CarriesUnregisteredFunctions())
            GTEST_SKIP() << "this build carries no unregistered functions";
        // The answer the host gives when a function asks for the current file, which Create does
        // when no script file is named.
        FMXHost_SetCalculation("Get(FilePath)", "file:/Macintosh HD/DB/Sales.fmp12", 0);
    }
    // The function of that name as the build carries it.
    static ExternalFunction Function(const std::string& name)
    {
        for (const KSUnregisteredFunction& f : UnregisteredFunctions())
            if (name == f.name)
                return f.function;
        ADD_FAILURE() << name << " is not carried";
        return nullptr;
    }
    CallOutcome Create(const std::vector<std::string>& args)
    {
        // The id is a mere filler for a function that is not registered.
        return OutcomeOfCall(Function("Kestr_CreateWindowResizeHandler"), 1, args);
    }
    // The vector's type is written out because OutcomeOfCall also takes host values, and bare
    // braces would not say which is meant.
    CallOutcome Remove() { return OutcomeOfCall(Function("Kestr_RemoveWindowResizeHandler"), 1, std::vector<std::string>{}); }
};

}  // namespace

TEST(WindowsOnlyFunctions, OnlyTheWindowsBuildRegistersTheSQLFunction)
{
    const std::vector<KSFunctionRow> rows = FunctionRows();
    const auto sql = std::find_if(rows.begin(), rows.end(), [](const KSFunctionRow& r) { return r.id == 1121; });
    // The comparison works both ways: the row has to be there in a Windows build and has to be
    // absent in any other. The table and the registry entries are checked separately, since each
    // could go wrong alone.
    EXPECT_EQ(sql != rows.end(), OffersWindowsOnlyFunctions());
    const std::vector<KSFuncEntry> entries = RegistryEntries();
    EXPECT_EQ(std::any_of(entries.begin(), entries.end(), [](const KSFuncEntry& e) { return e.name == "Kestr_ExecuteSQL"; }),
              OffersWindowsOnlyFunctions());
}

TEST(UnregisteredFunctions, TheMacOSBuildCarriesBothAndRegistersNeither)
{
    const std::vector<KSUnregisteredFunction> carried = UnregisteredFunctions();
    if (!CarriesUnregisteredFunctions()) {
        EXPECT_TRUE(carried.empty());
        // A build without these functions is done once the list is known to be empty.
        return;
    }
    // Asserted because the next lines index the list.
    ASSERT_EQ(carried.size(), 2u);
    EXPECT_STREQ(carried[0].name, "Kestr_CreateWindowResizeHandler");
    EXPECT_STREQ(carried[1].name, "Kestr_RemoveWindowResizeHandler");
    const std::vector<KSFunctionRow> rows = FunctionRows();
    const std::vector<KSFuncEntry> entries = RegistryEntries();
    for (const KSUnregisteredFunction& f : carried) {
        EXPECT_NE(f.function, nullptr) << f.name;
        // The table is searched by function pointer, so a row under another name would be found
        // too; the registry entries are searched by name.
        EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [&](const KSFunctionRow& r) { return r.function == f.function; }))
            << f.name;
        EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [&](const KSFuncEntry& e) { return e.name == f.name; }))
            << f.name;
    }
}

TEST_F(UnregisteredFunction, CreateNeedsAScriptNameOnly)
{
    // Just the first argument is required, and an empty one counts as missing even when others
    // follow. A second, an empty third and a fourth argument do not change the outcome.
    const struct {
        std::vector<std::string> args;
        std::string outcome;
    } cases[] = {
        {{}, "-008 (Incorrect parameters - scriptName)"},
        {{"", "x", "Other.fmp12"}, "-008 (Incorrect parameters - scriptName)"},
        {{"Resized"}, kOK},
        {{"Resized", "", "Other.fmp12"}, kOK},
        {{"Resized", "ignored", "", "ignored"}, kOK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Create(c.args), CallOutcome(c.outcome, c.outcome)) << c.args.size();
    EXPECT_NE(NewLog().find("[error] - -008 (Incorrect parameters - scriptName)"), std::string::npos);
}

TEST_F(UnregisteredFunction, CreateAsksForTheCurrentFileOnlyWithoutAScriptFile)
{
    // the host fails the next calculation: only a call that asks for the current file meets it
    FMXHost_FailNext("ExprEnv_Evaluate", fmx::kHostOutOfMemory, 1);
    // The prepared failure is not used up here, because a named script file leaves nothing to ask
    // the host.
    EXPECT_EQ(Create({"Resized", "", "Other.fmp12"}), CallOutcome(kOK, kOK));
    // This call asks for the current file and meets the failure: an error and no result.
    EXPECT_EQ(Create({"Resized"}), CallOutcome("(none)", "-007 (Low Memory Error)"));
    // The failure was set for one call, so the same arguments succeed now.
    EXPECT_EQ(Create({"Resized"}), CallOutcome(kOK, kOK));
}

TEST_F(UnregisteredFunction, RemoveSwitchesDropReceptionOffAndKeepsTheZones)
{
    KSDropZoneManager& manager = KSDropZoneManager::Instance();
    // The zone is what installs the drop target. Both are asserted, since without them the checks
    // after Remove would prove nothing.
    ASSERT_EQ(manager.CreateDropzone("Zone", "", Rect{}, kFMModeAny, "Sales", KSScript("Sales.fmp12", "Dropped")), 0);
    ASSERT_NE(fake::DropTarget(), nullptr);
    EXPECT_EQ(Remove(), CallOutcome(kOK, kOK));
    // The platform is asked once to end the reception, and its target is gone.
    EXPECT_EQ(fake::CallsOf("RemoveDropReception").size(), 1u);
    EXPECT_EQ(fake::DropTarget(), nullptr);
    std::optional<KSDropzone> zone;
    // The manager still knows the zone: Remove ends the reception without clearing the list.
    EXPECT_TRUE(manager.FindDropzoneWithName("Zone", zone));
    // The manager is shared by the whole process, so the zone has to be taken out by hand or it
    // would outlast this test.
    manager.RemoveDropzone("Zone");
}

TEST_F(UnregisteredFunction, BothAreRefusedOnAServerHost)
{
    // Both host types without a user's window are tried, and each refusal leaves the result unset.
    for (fmx::uint8 type : {kFMXT_Server, kFMXT_Web}) {
        SetApplicationType(type);
        EXPECT_EQ(Create({"Resized"}), CallOutcome("(none)", kRefused)) << int(type);
        EXPECT_EQ(Remove(), CallOutcome("(none)", kRefused)) << int(type);
    }
    // Set back so that the type does not stay on Web after the loop.
    SetApplicationType(kFMXT_Pro);
    // The refusal comes before the platform is reached, so Remove has switched nothing off.
    EXPECT_TRUE(fake::CallsOf("RemoveDropReception").empty());
}
