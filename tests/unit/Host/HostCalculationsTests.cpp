// Calculations evaluated by the host, and the host state read through them.
#include <atomic>
#include <chrono>
#include <new>
#include <thread>

#include "KSCallRecord.h"

#include "Platform.h"
#include "UnitTestSupport.h"
#include "KSHostCalculations.h"
#include "fmx/FMXHostControl.h"

namespace {

class HostCalculations : public PluginUnitTest {
protected:
    // An environment as the host hands one to a function.
    fmx::ExprEnvUniquePtr environment{FMXHost_NewCallEnv()};
};

}  // namespace

TEST_F(HostCalculations, EvaluateAnswersTheHostsResult)
{
    // The third argument is the error the evaluation ends with; 0 lets it succeed.
    FMXHost_SetCalculation("Get ( AccountName )", "Admin", 0);
    fmx::DataUniquePtr result;
    EXPECT_TRUE(EvaluateFMCode(result, "Get ( AccountName )"));
    std::wstring text;
    EXPECT_TRUE(EvaluateFMCode(text, "Get ( AccountName )"));
    EXPECT_EQ(text, L"Admin");
}

TEST_F(HostCalculations, FailuresAreLoggedWithTheCalculation)
{
    FMXHost_SetCalculation("Empty", "", 0);
    FMXHost_SetCalculation("Broken", "partial", 1200);
    // Three ways to fail: an empty answer without an error, an answer that comes with error 1200,
    // and a calculation the host was never told about. The message holds the calculation's text,
    // so the entry of one pass cannot satisfy the check of the next.
    for (const char* calculation : {"Empty", "Broken", "Unknown"}) {
        fmx::DataUniquePtr result;
        EXPECT_FALSE(EvaluateFMCode(result, calculation)) << calculation;
        EXPECT_NE(NewLog().find(std::string("Unable to evaluate the code: ") + calculation), std::string::npos)
            << calculation;
    }
}

TEST_F(HostCalculations, NoCurrentContext)
{
    FMXHost_SetCalculation("Get ( AccountName )", "Admin", 0);
    // The calculation itself would succeed, as its answer is set above; the lack of a current
    // context alone makes the call fail, and the text stays empty.
    FMXHost_SetCurrentContext(false);
    std::wstring text;
    EXPECT_FALSE(EvaluateFMCode(text, "Get ( AccountName )"));
    EXPECT_EQ(text, L"");
    EXPECT_NE(NewLog().find("Unable to set current env"), std::string::npos);
}

TEST_F(HostCalculations, WideResultIsAppendedEvenOnFailureAndKeepsEveryCharacter)
{
    FMXHost_SetCalculation("Get(FilePath)", u8"file:/Macintosh HD/Été/😀.fmp12", 0);
    FMXHost_SetCalculation("Failing", "kept", 7);
    // Starts non-empty to tell appending from replacing: a caller that reuses a string gets the
    // old content in front of the result.
    std::wstring text = L">";
    EXPECT_TRUE(EvaluateFMCode(text, "Get(FilePath)"));
    EXPECT_EQ(text, L">file:/Macintosh HD/\u00c9t\u00e9/\U0001F600.fmp12");
    // Error 7 makes the call answer false, yet the partial answer is still delivered. Callers have
    // to go by the returned value, not by whether the text is empty.
    std::wstring failed;
    EXPECT_FALSE(EvaluateFMCode(failed, "Failing"));
    EXPECT_EQ(failed, L"kept");
}

TEST_F(HostCalculations, HostFailuresReachTheCaller)
{
    FMXHost_SetCalculation("Get ( AccountName )", "Admin", 0);
    // Only the next evaluation fails. Running out of memory is not folded into a false answer like
    // other failures; it leaves EvaluateFMCode as std::bad_alloc.
    FMXHost_FailNext("ExprEnv_Evaluate", fmx::kHostOutOfMemory, 1);
    fmx::DataUniquePtr result;
    EXPECT_THROW(EvaluateFMCode(result, "Get ( AccountName )"), std::bad_alloc);
}

TEST_F(HostCalculations, TemporaryFolderLosesTheVolumeName)
{
    // What remains starts at the first slash after the first character. In "/Macintosh
    // HD/private/tmp/" that is the slash behind the volume name, in "C:/Temp/" the one behind the
    // colon; "/Macintosh HD" has no further slash, so nothing remains.
    const struct {
        const char* answer;
        const char* folder;
    } cases[] = {
        {"/Macintosh HD/private/tmp/", "/private/tmp/"},
        {"/Macintosh HD", ""},
        {"C:/Temp/", "/Temp/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        FMXHost_SetCalculation("Get ( TemporaryPath )", c.answer, 0);
        EXPECT_EQ(GetFileMakerTemporaryDirectory(*environment), c.folder) << c.answer;
    }
}

TEST_F(HostCalculations, GetQueriesReadTheirCalculations)
{
    FMXHost_SetCalculation("Get ( LayoutName )", u8"Übersicht", 0);
    FMXHost_SetCalculation("Get ( FileName )", "Contacts", 0);
    FMXHost_SetCalculation("Get(FilePath)", "file:/Macintosh HD/Shared/Contacts.fmp12", 0);
    FMXHost_SetCalculation("Get ( WindowMode )", "2", 0);
    FMXHost_SetCalculation("Get ( StatusAreaState )", "3", 0);
    // Not a number on purpose: the numeric query below reads it as 0 instead of failing.
    FMXHost_SetCalculation("Get ( UseSystemFormatsState )", "x", 0);
    FMXHost_SetCalculation("Get ( AllowAbortState )", "1", 0);
    EXPECT_EQ(GetFileMakerLayoutName(*environment), u8"Übersicht");
    EXPECT_EQ(GetFileMakerFileName(*environment), "Contacts");
    EXPECT_EQ(GetFileMakerFilePath(*environment), "file:/Macintosh HD/Shared/Contacts.fmp12");
    EXPECT_EQ(GetFileMakerFMMode(*environment), 2);
    EXPECT_EQ(GetFileMakerStatusAreaState(*environment), 3);
    EXPECT_EQ(GetFileMakerUseSystemFormatsState(*environment), 0);
    EXPECT_TRUE(AllowUserAbort(*environment));
}

TEST_F(HostCalculations, CurrentFileName)
{
    // Both queries share this signature, so one table can drive them; assigning to the pointer
    // type also picks the matching function should a name be overloaded.
    typedef bool (*NameQuery)(std::string&);
    const NameQuery withoutExtension = KSGetCurrentFileName, withExtension = KSGetCurrentFileNameWithExt;
    // The extension is cut at the last dot, so "a.b.c" becomes "a.b", and "Report.old" loses its
    // ending too although it came from the file name. A name whose only dot comes first is
    // delivered whole but with false, from either query. With extension, the name is what follows
    // the last slash of the path.
    const struct {
        NameQuery query;
        const char* calculation;
        const char* answer;
        const char* name;
        bool ok;
    } cases[] = {
        {withoutExtension, "Get ( FileName )", "Report.old", "Report", true},
        {withoutExtension, "Get ( FileName )", ".hidden", ".hidden", false},
        {withoutExtension, "Get ( FileName )", "Contacts", "Contacts", true},
        {withoutExtension, "Get ( FileName )", "a.b.c", "a.b", true},
        {withExtension, "Get(FilePath)", "file:/Macintosh HD/Shared/Contacts.fmp12", "Contacts.fmp12", true},
        {withExtension, "Get(FilePath)", u8"file:/Macintosh HD/Été/Ünïcode.fmp12", u8"Ünïcode.fmp12", true},
        {withExtension, "Get(FilePath)", "file:/Macintosh HD/Shared/.hidden", ".hidden", false},
    };
    for (const auto& c : cases) {
        FMXHost_SetCalculation(c.calculation, c.answer, 0);
        // A new string for each case, so nothing from the previous name can show up in the
        // comparison.
        std::string name;
        EXPECT_EQ(c.query(name), c.ok) << c.answer;
        EXPECT_EQ(name, c.name) << c.answer;
    }
}

TEST_F(HostCalculations, CurrentModeLayoutAndBars)
{
    // An empty answer counts as browse mode, and the query still reports success.
    const struct {
        const char* windowMode;
        FMMode mode;
    } modes[] = {{"0", kFMModeBrowse}, {"1", kFMModeFind}, {"2", kFMModePreview}, {"", kFMModeBrowse}};
    for (const auto& m : modes) {
        FMXHost_SetCalculation("Get ( WindowMode )", m.windowMode, 0);
        // Begins with a mode that no case expects, so a query that leaves the variable untouched
        // is noticed.
        FMMode mode = kFMModeAny;
        EXPECT_TRUE(KSGetCurrentFMMode(mode));
        EXPECT_EQ(mode, m.mode) << m.windowMode;
    }
    FMXHost_SetCalculation("Get ( LayoutName )", "List", 0);
    std::string layout;
    EXPECT_TRUE(KSGetCurrentLayoutName(layout));
    EXPECT_EQ(layout, "List");

    // Both calculations get the same state, but the two bars read it differently: the status area
    // shows for 1 and 2, the formatting bar for 1 only. State 2 is the one that separates them.
    const struct {
        const char* state;
        bool statusArea, formattingBar;
    } bars[] = {{"0", false, false}, {"1", true, true}, {"2", true, false}, {"3", false, false}};
    for (const auto& b : bars) {
        FMXHost_SetCalculation("Get ( StatusAreaState )", b.state, 0);
        FMXHost_SetCalculation("Get ( UseSystemFormatsState )", b.state, 0);
        EXPECT_EQ(IsStatusAreaVisible(), b.statusArea) << b.state;
        EXPECT_EQ(IsFormattingBarVisible(), b.formattingBar) << b.state;
    }
}

namespace {

// Answers success without looking at the environment, so a bind that reaches the record gives 0
// and can be counted.
fmx::errcode BindAnything(fmx::ExprEnv*)
{
    return 0;
}

}  // namespace

TEST_F(HostCalculations, TheCallRecordIsReadOnceWhileMessagesReplaceIt)
{
    // Another host thread keeps replacing the record (a message with none in between); a call
    // that found a record uses that record.
    FMX_ExternCallStruct record{};
    // Only this callback is filled in; the other fields stay zero. The record lives on this test's
    // stack, so the global pointer must stop referring to it before the test returns.
    record.cCurrentEnv = BindAnything;
    // The pointer is global to the program and later tests use it, so its value is kept to be put
    // back.
    FMX_ExternCallStruct* saved = gFMX_ExternCallPtr.load();
    std::atomic<bool> done{false};
    std::atomic<bool> replacing{false};
    std::thread messages([&] {
        replacing = true;
        // Alternates between the record and null. A bind that tested the pointer and then loaded
        // it a second time could meet null in between and would crash, not merely fail to count.
        while (!done)
            for (FMX_ExternCallStruct* next : {&record, static_cast<FMX_ExternCallStruct*>(nullptr)})
                gFMX_ExternCallPtr = next;
    });
    // Without this wait, all the reads could be over before the first replacement, and the test
    // would exercise no overlap.
    while (!replacing)
        std::this_thread::yield();
    // on a loaded machine the replacing thread may sit still for a while: read on until a record
    // was found, within a bound
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int bound = 0;
    // At least 200000 reads are made. After that the loop goes on only while no bind has succeeded
    // and the 20 seconds are not over. Each successful bind adds one, since the comparison is
    // evaluated before the addition.
    for (int i = 0; i < 200000 || (bound == 0 && std::chrono::steady_clock::now() < limit); ++i)
        bound += BindToCurrentContext(*environment) == 0;
    // The order matters: the flag has to be set or the join would wait forever, and the pointer
    // may be restored only after the join, or the thread could overwrite it again.
    done = true;
    messages.join();
    gFMX_ExternCallPtr = saved;
    // How many reads meet the record depends on scheduling, so no more than one success is
    // required.
    EXPECT_GT(bound, 0);
}
