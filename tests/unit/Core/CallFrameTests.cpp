// The call frame every external function runs, driven with bodies made for the test.
#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include "KSFunctionDeclarations.h"
#include "KSCallFrame.h"
#include "KSErrorState.h"
#include "KSFileMakerPlugin.h"
#include "KSParameters.h"
#include "StartedPlugin.h"

namespace {

// Runs KSFrame with small lambdas as bodies and checks what a call leaves behind: the answer to
// the host, ks_last_error, the stored text, lastFuncId and the log lines. A frame records the id,
// clears the error and logs a start line, then runs the body, turns exceptions into codes, stores
// the result and logs the end line. The tests then change single steps through the frame's
// options, and the last ones read the stored state through Kestr_GetLastResultCode.
const char* const kStart = "[debug] - Function Kestr_Test started\r\n";
const char* const kEnd = "[debug] - Function Kestr_Test finished\r\n";
const wchar_t* const kRefusal = L"-015 (The operation is not supported the way it has been configured)";

bool Has(const std::string& log, const std::string& line)
{
    return log.find(line) != std::string::npos;
}

class CallFrameTest : public StartedPluginTest {
protected:
    void SetUp() override
    {
        StartedPluginTest::SetUp();
        // This id, and the code and text below, are marks: a test that still finds 77, -53 or
        // "before" after a call knows that the frame left that value alone.
        lastFuncId = 77;
        RecordLastError(-53, L"before");
    }
    // The application type is kept in the single plug-in object, so a server type set by one test
    // would reach the next.
    void TearDown() override { KSFileMakerPlugin::Instance().set_fmx_application(kFMXT_Pro); }
};

}  // namespace

TEST_F(CallFrameTest, LogsStartAndEndAndStoresOkWhenTheBodySetsNothing)
{
    bool ran = false;
    fmx::errcode answer = KSFrame("Kestr_Test").Run(201, [&](KSCall& call) {
        ran = true;
        EXPECT_EQ(lastFuncId, 201);
        // The -53 from SetUp is already cleared when the body starts, so a body does not see the
        // error of the call before.
        EXPECT_EQ(ks_last_error, 0);
        EXPECT_EQ(call.Code(), 0);
        EXPECT_EQ(call.Text(), L"000 (OK)");
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ks_last_error, 0);
    EXPECT_EQ(GetLastErrorDescription(), L"000 (OK)");
    std::string log = NewLog();
    ASSERT_TRUE(Has(log, kStart)) << log;
    EXPECT_LT(log.find(kStart), log.find(kEnd)) << log;
}

TEST_F(CallFrameTest, StoresTheCodeAndTextTheBodySets)
{
    fmx::errcode answer = KSFrame("Kestr_Test").Run(201, [&](KSCall& call) { call.Set(-53, L"-053 (Item not found)"); });
    // The host gets 0 although the call failed; the -53 is found only in the stored state.
    // AnsweringMapError changes this.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ks_last_error, -53);
    EXPECT_EQ(GetLastErrorDescription(), L"-053 (Item not found)");
    EXPECT_TRUE(Has(NewLog(), kEnd));
}

TEST_F(CallFrameTest, RecordsTheIdExactlyAsTheHostPassedIt)
{
    KSFrame("Kestr_Test").Run(701, [](KSCall&) {});
    EXPECT_EQ(lastFuncId, 701);
    // The 100 passed to Run is not stored; the frame puts -1 in its place.
    KSFrame("Kestr_Test").RecordingNoFunction().Run(100, [](KSCall&) {});
    EXPECT_EQ(lastFuncId, -1);
}

TEST_F(CallFrameTest, HandlersTurnExceptionsIntoTheLastError)
{
    // The code and the number in the text are given separately because they can differ in sign:
    // bad_alloc stores 7 with the text -007.
    const struct {
        const char* what;
        std::function<void()> raise;
        short code;
        const wchar_t* text;
    } cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, 7, L"-007 (Low Memory Error)"},
        {"runtime_error", [] { throw std::runtime_error("x"); }, -99, L"-099 (Unknown Error)"},
        {"uncaught plug-in exception", [] { throw KSPlugin_Exception(10100); }, -99, L"-099 (Unknown Error)"},
        {"uncaught file-system error",
         [] { boost::filesystem::file_size("/nonexistent/kestrune"); }, -99, L"-099 (Unknown Error)"},
    };
    for (const auto& c : cases) {
        fmx::errcode answer = KSFrame("Kestr_Test").Run(201, [&](KSCall& call) {
            // Set before the exception, to show that the handler's code and text replace what the
            // body had already chosen.
            call.Set(-53, L"-053 (Item not found)");
            c.raise();
        });
        EXPECT_EQ(answer, 0) << c.what;
        EXPECT_EQ(ks_last_error, c.code) << c.what;
        EXPECT_EQ(GetLastErrorDescription(), c.text) << c.what;
    }
    EXPECT_TRUE(Has(NewLog(), kEnd));
}

TEST_F(CallFrameTest, ExtraHandlersComeFirst)
{
    KSFrame frame("Kestr_Test");
    // An added handler gets the call and the exception and picks both values itself, here code 2
    // from the exception with an unrelated text.
    frame.CatchingPluginException([](KSCall& call, const KSPlugin_Exception& e) {
        call.Set(e.GetErrorCode(), L"-099 (Unknown Error)");
    });
    frame.CatchingFileSystemError([](KSCall& call, const boost::filesystem::filesystem_error&) {
        call.Set(-58, L"-058 (Access denied)");
    });
    // The same frame serves three runs, so its added handlers stay in place after a call.
    frame.Run(227, [](KSCall&) { throw KSPlugin_Exception(2); });
    EXPECT_EQ(ks_last_error, 2);
    EXPECT_EQ(GetLastErrorDescription(), L"-099 (Unknown Error)");
    frame.Run(227, [](KSCall&) { boost::filesystem::file_size("/nonexistent/kestrune"); });
    EXPECT_EQ(ks_last_error, -58);
    EXPECT_EQ(GetLastErrorDescription(), L"-058 (Access denied)");
    // Neither added handler fits bad_alloc, so the frame's own handler still gives 7.
    frame.Run(227, [](KSCall&) { throw std::bad_alloc(); });
    EXPECT_EQ(ks_last_error, 7);
}

TEST_F(CallFrameTest, AFailureEndsTheCallWithoutTheEndLine)
{
    bool after = false;
    fmx::errcode answer = KSFrame("Kestr_Test").Run(199, [&](KSCall& call) {
        // Fail does not throw: the next line still runs, and the call ends only because the body
        // returns the KSCallEnd it was given. The text goes to the log as an error, and no end
        // line follows.
        KSCallEnd end = call.Fail(-8, L"-008 (Incorrect parameters - type)");
        after = true;
        return end;
    });
    EXPECT_TRUE(after);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ks_last_error, -8);
    EXPECT_EQ(GetLastErrorDescription(), L"-008 (Incorrect parameters - type)");
    std::string log = NewLog();
    EXPECT_TRUE(Has(log, "[error] - -008 (Incorrect parameters - type)\r\n")) << log;
    EXPECT_FALSE(Has(log, kEnd)) << log;
}

TEST_F(CallFrameTest, AStoppedCallStoresNothingMore)
{
    KSFrame("Kestr_Test").Run(201, [](KSCall& call) {
        // This -81 is lost, because Stop skips the storing. What remains is the 0 set before the
        // body ran and the old text, which clearing the code does not touch.
        call.Set(-81, L"-081 (Operation cancelled)");
        return KSCallEnd::Stop;
    });
    EXPECT_EQ(ks_last_error, 0);
    EXPECT_EQ(GetLastErrorDescription(), L"before");
    EXPECT_FALSE(Has(NewLog(), kEnd));
}

TEST_F(CallFrameTest, MapErrorAnswersZeroOrMinus99AndKeepsTheStoredCode)
{
    KSFrame frame("Kestr_Test");
    frame.AnsweringMapError();
    EXPECT_EQ(frame.Run(104, [](KSCall&) {}), 0);
    // The host sees only -99 for any stored failure, while ks_last_error keeps the exact -53.
    EXPECT_EQ(frame.Run(104, [](KSCall& call) { call.Set(-53, L"-053 (Item not found)"); }), -99);
    EXPECT_EQ(ks_last_error, -53);
    // An exception goes through the same mapping: -99 for the host, 7 in the stored code.
    EXPECT_EQ(frame.Run(104, [](KSCall&) { throw std::bad_alloc(); }), -99);
    EXPECT_EQ(ks_last_error, 7);
    EXPECT_EQ(GetLastErrorDescription(), L"-007 (Low Memory Error)");
}

TEST_F(CallFrameTest, KeepingTheLastErrorTextStoresOnlyTheCode)
{
    KSFrame frame("Kestr_Test");
    // The options return the frame, so they can be chained, and they stay set for later runs.
    frame.KeepingLastErrorText().AnsweringMapError();
    EXPECT_EQ(frame.Run(223, [](KSCall&) {}), 0);
    EXPECT_EQ(ks_last_error, 0);
    EXPECT_EQ(GetLastErrorDescription(), L"before");
    // Only the text of a call that ends normally is held back; a handler for an exception still
    // stores its own.
    EXPECT_EQ(frame.Run(223, [](KSCall&) { throw std::runtime_error("x"); }), -99);
    EXPECT_EQ(ks_last_error, -99);
    EXPECT_EQ(GetLastErrorDescription(), L"-099 (Unknown Error)");
}

TEST_F(CallFrameTest, WithoutLogLinesOrEndLine)
{
    KSFrame("Kestr_Test").WithoutLogLines().Run(100, [](KSCall&) {});
    std::string log = NewLog();
    EXPECT_FALSE(Has(log, kStart));
    EXPECT_FALSE(Has(log, kEnd));
    KSFrame("Kestr_Test").WithoutEndLine().Run(106, [](KSCall&) {});
    // The first call wrote neither line, so a start line found now comes from the second.
    log = NewLog();
    EXPECT_TRUE(Has(log, kStart));
    EXPECT_FALSE(Has(log, kEnd));
}

TEST_F(CallFrameTest, ServerHostsRefuseAtTheRightPlace)
{
    // The three places differ in what has already happened when the call is refused. An id of 77
    // is the mark set before the run, so the id was not yet recorded; 310 means it was.
    const struct {
        KSServerTest where;
        bool startLine;
        fmx::int16 recordedId;
    } places[] = {
        {KSServerTest::BeforeStartLine, false, 77},
        {KSServerTest::BeforeRecording, true, 77},
        {KSServerTest::AfterNoError, true, 310},
    };
    for (fmx::uint8 type : {kFMXT_Server, kFMXT_Web}) {
        KSFileMakerPlugin::Instance().set_fmx_application(type);
        for (const auto& p : places) {
            // The round before left -15 and perhaps 310 behind, so the marks are set again for
            // each of the six runs.
            lastFuncId = 77;
            RecordLastError(-53, L"before");
            // The length of the log before the call, so that the text cut off at mark holds only
            // this run's records.
            size_t mark = ReadLog().size();
            bool ran = false;
            fmx::errcode answer = KSFrame("Kestr_Test").RefusedOnServer(p.where).AnsweringMapError().Run(310, [&](KSCall&) {
                ran = true;
            });
            std::string log = ReadLog().substr(mark);
            SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(static_cast<int>(p.where)));
            EXPECT_FALSE(ran);
            // A refusal answers 0 even with AnsweringMapError set, where a stored failure would
            // otherwise give -99; the code -15 is left for the caller to ask for.
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(ks_last_error, -15);
            EXPECT_EQ(GetLastErrorDescription(), kRefusal);
            EXPECT_EQ(lastFuncId, p.recordedId);
            EXPECT_EQ(Has(log, kStart), p.startLine) << log;
            EXPECT_TRUE(Has(log, "[error] - -015 (The operation is not supported the way it has been configured)\r\n"))
                << log;
            EXPECT_FALSE(Has(log, kEnd)) << log;
        }
    }
}

TEST_F(CallFrameTest, OnlyTheRawServerAndWebTypesRefuse)
{
    for (fmx::uint8 type : {kFMXT_Pro, kFMXT_Runtime, kFMXT_SASE, kFMXT_IWP}) {
        KSFileMakerPlugin::Instance().set_fmx_application(type);
        bool ran = false;
        // Has the server test switched on like the refused calls above, so it is the application
        // type that lets the body run.
        KSFrame("Kestr_Test").RefusedOnServer(KSServerTest::AfterNoError).Run(110, [&](KSCall&) { ran = true; });
        EXPECT_TRUE(ran) << static_cast<int>(type);
        EXPECT_EQ(ks_last_error, 0);
    }
}

TEST_F(CallFrameTest, FunctionsWithoutTheServerTestRunOnAServer)
{
    KSFileMakerPlugin::Instance().set_fmx_application(kFMXT_Server);
    bool ran = false;
    // The same server type without RefusedOnServer: the test is something each function has to ask
    // for.
    KSFrame("Kestr_Test").Run(201, [&](KSCall&) { ran = true; });
    EXPECT_TRUE(ran);
}

// Kestr_GetLastResultCode after framed calls: the text after the functions that report one, the
// number after a script step.
TEST_F(CallFrameTest, LastResultCodeAnswersTextOrNumberByTheLastFunction)
{
    // Every row stores the same -53 and text, so only the recorded id decides the form of the
    // answer. It does not go by hundreds: 201 gives text and 223 a number, 320 text and 311 a
    // number.
    const struct {
        fmx::int16 id;
        const char* answer;
        int nativeType;
    } cases[] = {
        {201, "-053 (Item not found)", fmx::Data::kDTText},
        {199, "-053 (Item not found)", fmx::Data::kDTText},
        {320, "-053 (Item not found)", fmx::Data::kDTText},
        {701, "-53", fmx::Data::kDTNumber},
        {223, "-53", fmx::Data::kDTNumber},
        {311, "-53", fmx::Data::kDTNumber},
        {1121, "-53", fmx::Data::kDTNumber},
    };
    for (const auto& c : cases) {
        KSFrame("Kestr_Test").Run(c.id, [](KSCall& call) { call.Set(-53, L"-053 (Item not found)"); });
        fmx::DataVectUniquePtr parameters;
        fmx::ExprEnvUniquePtr environment;
        fmx::DataUniquePtr result;
        EXPECT_EQ(Kestr_GetLastResultCode(105, *environment, *parameters, *result), 0);
        EXPECT_EQ(result->GetNativeType(), c.nativeType) << c.id;
        EXPECT_EQ(ResultText(*result), c.answer) << c.id;
        // Asking for the result must not record its own id 105, or a second question would be
        // answered for the wrong function.
        EXPECT_EQ(lastFuncId, c.id);
    }
}

TEST_F(CallFrameTest, LastResultCodeAsAScriptStepAnswersOnlyTheText)
{
    fmx::DataVectUniquePtr parameters;
    fmx::ExprEnvUniquePtr environment;
    KSFrame("Kestr_Test").Run(201, [](KSCall& call) { call.Set(-75, L"-075 (File already exists)"); });
    fmx::DataUniquePtr text;
    // Asked through id 605, after function 201, the stored text is the answer as before.
    EXPECT_EQ(Kestr_GetLastResultCode(605, *environment, *parameters, *text), 0);
    EXPECT_EQ(ResultText(*text), "-075 (File already exists)");
    // 701 is one of the ids that gave a number above; asked through 605 it gives no value at all,
    // and the result keeps its invalid type.
    KSFrame("Kestr_Test").Run(701, [](KSCall&) {});
    fmx::DataUniquePtr nothing;
    EXPECT_EQ(Kestr_GetLastResultCode(605, *environment, *parameters, *nothing), 0);
    EXPECT_EQ(nothing->GetNativeType(), fmx::Data::kDTInvalid);
}
