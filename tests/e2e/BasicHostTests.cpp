// A host whose plug-in library lacks the extended registration call (the plug-in looks it up at
// start-up): from extension version 56 on nothing is registered, yet the plug-in is enabled.
#include "E2ETestSupport.h"

TEST_F(PluginTest, WithoutTheExtendedCallNothingIsRegisteredYetThePlugInIsEnabled)
{
    Start(kshost::HostOptions(), 79);
    EXPECT_TRUE(kshost::Registrations().empty());
}

TEST_F(PluginTest, WithoutTheExtendedCallNoScriptStepIsRegisteredEitherNorUnregistered)
{
    kshost::HostOptions options;
    options.extnVersion = 57;
    Start(options, 79);
    Stop();
    // the ids were remembered, so shutdown unregisters the functions, but never a script step
    auto gone = kshost::Unregistrations();
    ASSERT_FALSE(gone.empty());
    for (const FMXHost_Unregistration& u : gone)
        EXPECT_EQ(u.kind, kFMXHost_Function);
    EXPECT_EQ(gone[0].id, 100);
}

TEST_F(PluginTest, BelowExtensionVersion56ThePlainCallStillRegisters)
{
    kshost::HostOptions options;
    options.extnVersion = 55;
    Start(options, 79);
    auto plain = RegistrationsOfKind(kFMXHost_Function);
    ASSERT_FALSE(plain.empty());
    EXPECT_STREQ(plain[0].name, "Kestr_GetVersion");
    EXPECT_EQ(Call("Kestr_GetVersion", {"platform"}).text, "Windows");
}
