// The macOS layer's tests run in UTC and with GNUstep's per-user folders (defaults, service lists)
// in the build tree, however they are started. GNUstep reads these settings from the environment
// before main, so the program starts itself again once with them in place.
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

const char* const kPrepared = "KESTRUNE_MAC_TEST_ENVIRONMENT";

void SetIfUnset(const char* name, const char* value)
{
    if (!std::getenv(name))
        ::setenv(name, value, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv(kPrepared)) {
        ::setenv(kPrepared, "1", 1);
        SetIfUnset("GNUSTEP_CONFIG_FILE", KS_TEST_GNUSTEP_CONFIG);
        SetIfUnset("GNUSTEP_TZ", "UTC");
        SetIfUnset("TZ", "UTC");
        ::execv("/proc/self/exe", argv);
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
