// The API level and major version derived from the host's version text.
#include <gtest/gtest.h>

#include "KSFileMakerPlugin.h"
#include "KSHostFacts.h"

namespace {

// Feeds version texts to the parser and checks the API level it derives, then turns levels into
// major versions. Level widens a plain ASCII text to the host's 16-bit characters and starts from
// 0, so the level seen comes from the parser.
float Level(const std::string& text, bool* engine = nullptr)
{
    std::u16string units(text.begin(), text.end());
    float level = 0;
    KSFileMakerPlugin::UpdateFMVersion(reinterpret_cast<const fmx::unichar16*>(units.c_str()), level, engine);
    return level;
}

}  // namespace

TEST(VersionTable, LevelsAndMajorVersions)
{
    // Where two versions appear, the higher one wins in either order: "12.0 11.0" and "11.0 12.0"
    // both give 53. A text with no known version gives level 11, which is major version 5.
    const struct {
        const char* text;
        float level, major;
    } cases[] = {
        {"Pro 19.6.1", 68, 19}, {"12.0 11.0", 53, 12}, {"11.0 12.0", 53, 12}, {"40.", 91, 40},
        {"26.2", 80, 26},       {"26.1", 79, 26},      {"nothing", 11, 5},    {"17.0", 59, 17},
        {"16.0", 57, 16},       {"22.1", 77, 22},      {"21.0", 74, 21},      {"20.3", 73, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Level(c.text), c.level) << c.text;
        EXPECT_EQ(MajorVersionForApiLevel(c.level), c.major) << c.text;
    }
}

TEST(VersionTable, UnlistedLevelsFallToTheRangeBelow)
{
    // 85 lies between the levels of 26 and 40 but belongs to neither, so it falls back to 18.
    EXPECT_EQ(MajorVersionForApiLevel(85), 18);
    EXPECT_EQ(MajorVersionForApiLevel(94), 18);
    EXPECT_EQ(MajorVersionForApiLevel(58), 16);
    EXPECT_EQ(MajorVersionForApiLevel(61), 18);
}

TEST(VersionTable, TheWholeTextIsSearchedAndEngineIsNoticed)
{
    std::string longText(400, 'x');
    bool engine = false;
    EXPECT_EQ(Level(longText + " 19.2 Engine", &engine), 64);
    EXPECT_TRUE(engine);
}

TEST(VersionTable, MinorUpdateIsTheLastCharacter)
{
    std::u16string text = u"19.6.1";
    EXPECT_EQ(KSFileMakerPlugin::ExtractMinorUpdate(reinterpret_cast<const fmx::unichar16*>(text.c_str())), 1);
    std::u16string empty;
    EXPECT_EQ(KSFileMakerPlugin::ExtractMinorUpdate(reinterpret_cast<const fmx::unichar16*>(empty.c_str())), 0);
}
