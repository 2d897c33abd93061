// The host strings the plug-in answers to the get-string message.
#include "E2ETestSupport.h"

TEST_F(PluginTest, GetStringAnswersNameListTextOptionsAndHelpAddress)
{
    Start();
    const struct {
        fmx::uint8 id;
        std::u16string text;
    } cases[] = {
        {128, u"Kestrune"},
        {129, u"Kestrune Labs Kestrune \r\rVersion: 3.1.1"},
        {131, u"KSE11nnYYnn"},
        {132, u"https://www.kestrune.example/manual/kestrune2/#step="},
    };
    for (const auto& c : cases) {
        bool wrote = false, overrun = true;
        EXPECT_EQ(host->GetString(c.id, 256, &wrote, &overrun), c.text) << int(c.id);
        EXPECT_TRUE(wrote);
        EXPECT_FALSE(overrun);
    }
}

// A text that does not fit with room to spare is not cut: nothing is written.
TEST_F(PluginTest, GetStringWritesNothingThatDoesNotFitAndNeverPastTheBuffer)
{
    Start();
    const struct {
        fmx::uint8 id;
        uint32_t capacity;
        std::u16string text;
    } cases[] = {
        {128, 10, u"Kestrune"}, {128, 9, u""},  {128, 8, u""},  {128, 2, u""}, {128, 1, u""},
        {128, 0, u""},          {129, 10, u""}, {131, 13, u"KSE11nnYYnn"},     {131, 12, u""},
        {200, 256, u""},        {7, 256, u""},
    };
    for (const auto& c : cases) {
        bool wrote = true, overrun = true;
        EXPECT_EQ(host->GetString(c.id, c.capacity, &wrote, &overrun), c.text) << int(c.id) << " in " << c.capacity;
        EXPECT_EQ(wrote, !c.text.empty()) << int(c.id) << " in " << c.capacity;
        EXPECT_FALSE(overrun) << int(c.id) << " in " << c.capacity;
    }
}
