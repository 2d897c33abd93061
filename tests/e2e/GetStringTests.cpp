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

// macOS: a text that does not fit with room to spare is not cut: nothing is written. Windows: it
// is cut to the buffer and terminated. Neither writes past the buffer.
TEST_F(PluginTest, GetStringWritesWithinTheBuffer)
{
    Start();
    const struct {
        fmx::uint8 id;
        uint32_t capacity;
        std::u16string text;
        bool written;
    } uncut[] = {
        {128, 10, u"Kestrune", true}, {128, 9, u"", false},  {128, 8, u"", false},
        {128, 2, u"", false},         {128, 1, u"", false},  {128, 0, u"", false},
        {129, 10, u"", false},        {131, 13, u"KSE11nnYYnn", true},
        {131, 12, u"", false},        {200, 256, u"", false}, {7, 256, u"", false},
    }, cut[] = {
        {128, 10, u"Kestrune", true},  {128, 9, u"Kestrune", true}, {128, 8, u"Kestrun", true},
        {128, 2, u"K", true},          {128, 1, u"", true},         {128, 0, u"", false},
        {129, 10, u"Kestrune ", true}, {131, 13, u"KSE11nnYYnn", true},
        {131, 12, u"KSE11nnYYnn", true}, {200, 256, u"", false},   {7, 256, u"", false},
    };
    for (const auto& c : kHostStringsAreCut ? cut : uncut) {
        bool wrote = !c.written, overrun = true;
        EXPECT_EQ(host->GetString(c.id, c.capacity, &wrote, &overrun), c.text) << int(c.id) << " in " << c.capacity;
        EXPECT_EQ(wrote, c.written) << int(c.id) << " in " << c.capacity;
        EXPECT_FALSE(overrun) << int(c.id) << " in " << c.capacity;
    }
}
