// Start-up, registration, idle, get-string and shutdown as the host sees them.
#include "E2ETestSupport.h"

namespace {

// One row of the version table. `versionText` is what the simulated host reports, `extnVersLine`
// the debug line the plug-in must log for it, `major` picks the log file to read, and `answer` is
// what start-up must return, where -2 stands for a refusal.
struct VersionCase {
    const char* versionText;
    const char* extnVersLine;
    const char* major;
    intptr_t answer;
};

class StartupVersionTest : public PluginTest, public ::testing::WithParamInterface<VersionCase> {};

}  // namespace

TEST_P(StartupVersionTest, DerivesApiLevelAndMajorVersionFromVersionText)
{
    const VersionCase& c = GetParam();
    kshost::HostOptions options;
    options.versionText = c.versionText;
    Start(options, c.answer);
    // The log path depends on the major version, so a wrongly parsed version shows up here too:
    // the expected log would not be found under this name.
    std::string log = ReadFile(DesktopLogPath(c.major));
    EXPECT_NE(log.find(std::string("[debug] - ") + c.extnVersLine + "\r\n"), std::string::npos) << log;
    // A refusal has to show in three places at once: the -2 answer, the error line in the log and
    // an empty list of registrations. Comparing the last two with `refused` also checks the
    // accepted rows, where the error line must be absent.
    bool refused = c.answer == -2;
    EXPECT_EQ(log.find("[error] - Plug-in will not be loaded - Incompatible FileMaker version.\r\n") != std::string::npos,
              refused);
    EXPECT_EQ(kshost::Registrations().empty(), refused);
}

// The first number in the text counts: "12.0 11.0" gives major 12. Within one major version the
// minor number moves the level, so 26.0.1, 26.1 and 26.2 give 78, 79 and 80, and the last of these
// is refused. Text without a number ends up at level 11 and major 5, which is refused as well.
INSTANTIATE_TEST_SUITE_P(VersionTexts, StartupVersionTest,
                         ::testing::Values(VersionCase{"Pro 19.6.1", "ExtnVers == 68", "19", 79},
                                           VersionCase{"12.0 11.0", "ExtnVers == 53", "12", -2},
                                           VersionCase{"Server 26.0.1 Engine", "ExtnVers == 78", "26", 79},
                                           VersionCase{"Pro 26.1", "ExtnVers == 79", "26", 79},
                                           VersionCase{"Pro 26.2", "ExtnVers == 80", "26", -2},
                                           VersionCase{"Pro 40.0", "ExtnVers == 91", "40", 79},
                                           VersionCase{"no version here", "ExtnVers == 11", "5", -2}));

// Shares the parameterised fixture but runs as a plain TEST_F, so it has no parameter: a call to
// GetParam() here would abort the test.
TEST_F(StartupVersionTest, LogsProductHostAndUserAtStartUp)
{
    Start();
    std::string log = ReadFile(DesktopLogPath());
    EXPECT_NE(log.find(std::string("[info] - Kestrune v3.1.1 ") + kPlatformName + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[info] - Running on FileMaker Pro 19.6.1.\r\n"), std::string::npos);
    EXPECT_NE(log.find("[info] - User name: "), std::string::npos);
    EXPECT_NE(log.find("[debug] - App Value == 1\r\n"), std::string::npos);
}

TEST_F(PluginTest, LogsTheLoginNameOfTheUserAtStartUp)
{
    Start();
    const std::string login = LoginName();
    std::string log = ReadFile(DesktopLogPath());
    EXPECT_NE(log.find("[info] - User name: " + login + "\r\n"), std::string::npos) << log;
}

TEST_F(PluginTest, ExtensionVersion55RegistersPlainFunctionsWithoutSteps)
{
    kshost::HostOptions options;
    // At 55 the functions arrive under the plain kind, with no description in the prototype; the
    // two empty lists below show that neither extended functions nor script steps are tried at
    // this level.
    options.extnVersion = 55;
    Start(options);
    auto plain = RegistrationsOfKind(kFMXHost_Function);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain[0].id, 100);
    EXPECT_STREQ(plain[0].name, "Kestr_GetVersion");
    EXPECT_STREQ(plain[0].prototype, "Kestr_GetVersion ( {control} )");
    EXPECT_EQ(plain[0].minArgs, 0);
    EXPECT_EQ(plain[0].maxArgs, 1);
    EXPECT_EQ(plain[0].flags, 0xFF00u);
    EXPECT_TRUE(RegistrationsOfKind(kFMXHost_FunctionEx).empty());
    EXPECT_TRUE(RegistrationsOfKind(kFMXHost_ScriptStep).empty());
}

TEST_F(PluginTest, ExtensionVersion56AppendsTheDescriptionAsAComment)
{
    kshost::HostOptions options;
    options.extnVersion = 56;
    Start(options);
    auto extended = RegistrationsOfKind(kFMXHost_FunctionEx);
    ASSERT_FALSE(extended.empty());
    const std::string description = WithRegistryLineEnds(
        "Returns version and copyright information of the plug-in.\r"
        "control = Specifies the items of information to be returned. \r"
        "Empty value [default] retrieves all of the following items. \r"
        "Values: \"version\", \"product\", \"platform\" or \"copyright\".\r");
    EXPECT_EQ(extended[0].description, description);
    // The extended prototype is the plain one, a blank line and the description inside a block
    // comment. The description already ends in a line end of its own, so another one stands before
    // the closing mark.
    EXPECT_EQ(std::string(extended[0].prototype), "Kestr_GetVersion ( {control} )\r\r/*\r" + description + "\r*/");
    EXPECT_TRUE(RegistrationsOfKind(kFMXHost_ScriptStep).empty());
}

TEST_F(PluginTest, ExtensionVersion57AlsoRegistersScriptSteps)
{
    Start();
    auto steps = RegistrationsOfKind(kFMXHost_ScriptStep);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0].id, 600);
    EXPECT_STREQ(steps[0].name, "Kestr_GetVersion");
    EXPECT_EQ(steps[0].flags, 0xFF00u);
    EXPECT_EQ(std::string(steps[0].definition),
              WithRegistryLineEnds("<PluginStep>\r<Parameter Type=\"target\" Label=\"Destination\" ShowInLine=\"true\"/>\r"
                                   "<Parameter Type=\"calc\" DataType=\"text\" ShowInline=\"true\" Label=\"control\" ID=\"0\" />\r"
                                   "</PluginStep>"));
    // The script step and the calculation function must share one entry point, so both forms run
    // the same code.
    EXPECT_EQ(steps[0].function, RegistrationsOfKind(kFMXHost_FunctionEx)[0].function);
}

TEST_F(PluginTest, ShutdownUnregistersWhatTheHostAccepted)
{
    Start();
    Stop();
    auto gone = kshost::Unregistrations();
    // Functions and steps leave in pairs, each step's id being its function's plus 500: 100 with
    // 600, then 105 with 605. The function is unregistered under the plain kind although it was
    // registered as an extended one.
    ASSERT_GE(gone.size(), 4u);
    EXPECT_EQ(gone[0].kind, kFMXHost_Function);
    EXPECT_EQ(gone[0].id, 100);
    EXPECT_EQ(gone[0].answer, 0);
    EXPECT_EQ(gone[1].kind, kFMXHost_ScriptStep);
    EXPECT_EQ(gone[1].id, 600);
    EXPECT_EQ(gone[2].id, 105);
    EXPECT_EQ(gone[3].id, 605);
}

TEST_F(PluginTest, ARefusedRegistrationIsNotRemembered)
{
    // Has to be set before Start(), because registration happens during start-up. Refusing step
    // 600 also keeps its function 100 out of the later unregistrations, so the pair stands or
    // falls together.
    FMXHost_RefuseRegistration(kFMXHost_ScriptStep, 600, 5);
    Start();
    Stop();
    for (const FMXHost_Unregistration& gone : kshost::Unregistrations())
        EXPECT_TRUE(gone.id != 100 && gone.id != 600) << gone.id;
}

TEST_F(PluginTest, ShutdownAfterARefusedStartUpUnregistersNothing)
{
    kshost::HostOptions options;
    options.versionText = "Pro 14.0";
    Start(options, -2);
    Stop();
    EXPECT_TRUE(kshost::Unregistrations().empty());
    // Shutdown still reaches the plug-in after a refusal and is logged, in the file of the refused
    // major version.
    EXPECT_NE(ReadFile(DesktopLogPath("14")).find("[debug] - Unload plug-in\r\n"), std::string::npos);
}

TEST_F(PluginTest, UnknownMessagesAndGetStringLeaveTheResultSlotAlone)
{
    Start();
    // The last argument is the value the result slot starts with, and Send gives back what it
    // holds afterwards; an untouched slot returns the same number.
    EXPECT_EQ(host->Send(9, 0, 0, 0, 1234), 1234);
    EXPECT_EQ(host->Send(fmx::kFMXT_DoAppPreferences, 0, 0, 0, 77), 77);
    std::u16string buffer(32, u'\0');
    // An unchanged log size shows that the get-string message was handled without writing a log
    // line.
    uint64_t before = ReadFile(DesktopLogPath()).size();
    host->Send(fmx::kFMXT_GetString, 128, 0, 32, reinterpret_cast<intptr_t>(&buffer[0]));
    EXPECT_EQ(ReadFile(DesktopLogPath()).size(), before);
}

TEST_F(PluginTest, IdleAtAnyLevelAnswersNothing)
{
    Start();
    host->Idle(fmx::kFMXT_Unsafe);
    host->Idle(fmx::kFMXT_UserIdle);
    // Idle messages give nothing to check, so a normal call afterwards shows that the plug-in
    // still answers.
    EXPECT_EQ(host->Call("Kestr_GetVersion", {kshost::Value::Text("version")}).text, "3.1.1");
}

TEST_F(PluginTest, AFailureDuringStartUpRefusesThePlugIn)
{
    // Armed before Start() so that the failure strikes inside start-up. The host's out-of-memory
    // error must come out as the ordinary refusal, with nothing registered.
    FMXHost_FailNext("QuadChar_Constructor", fmx::kHostOutOfMemory, 1);
    Start(kshost::HostOptions(), -2);
    EXPECT_TRUE(kshost::Registrations().empty());
}
