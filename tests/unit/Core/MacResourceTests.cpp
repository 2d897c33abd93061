// The macOS build's strings tables and system-error table.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "KSMacResources.h"
#include "KSResourceManager.h"
#include "Platform.h"
#include "StartedPlugin.h"

namespace {

// Checks the macOS build's lookups: localized strings by id, host strings copied into a caller's
// UTF-16 buffer, and system error numbers turned into plugin codes. The string tests run on a
// fixture derived from StartedPluginTest, while the error-table tests are plain tests without one.
// Most walk a table of cases and compare exact answers, including what happens when a lookup finds
// nothing.
class MacResourceTest : public StartedPluginTest {};

}  // namespace

TEST_F(MacResourceTest, LocalizedStringsComeFromTheBundleOrAnswerTheKey)
{
    const struct {
        unsigned short id;
        const wchar_t* text;
    } cases[] = {
        {23205, L"Item not found"},
        {23260, L"%d %d (Processed items) \r"},
        {23274, L"Moving to trash \n %s"},
        {9999, L"9999"},
        {65000, L"65000"},  // in the other table
        {23267, L"23267"},  // the Windows build's only
    };
    for (const auto& c : cases) {
        // The old content shows whether the output is replaced: an id without a text must still
        // overwrite it, with its own number in decimal.
        std::wstring text = L"old";
        GetLocalizedString(c.id, text);
        EXPECT_EQ(text, c.text) << c.id;
    }
}

TEST_F(MacResourceTest, TheWindowsOnlyTextsAreNotLoaded)
{
    std::wstring text;
    EXPECT_TRUE(PlatformResourceIds().empty());
    EXPECT_FALSE(KSResourceManager::GetResourceString(23267, text));
    EXPECT_FALSE(KSResourceManager::GetResourceString(23268, text));
}

TEST_F(MacResourceTest, HostStringsCopyOnlyWhatFitsWithRoomToSpare)
{
    const struct {
        unsigned short id;
        const char* table;
        uint32_t capacity;
        // Empty stands for nothing copied. A text needs two units more than its length: the 8
        // letters of Kestrune are copied at capacity 10 but not at 9, where they and a closing 0
        // would just fit.
        std::u16string text;
    } cases[] = {
        {128, "Kestrune", 32, u"Kestrune"},
        {128, "Kestrune", 10, u"Kestrune"},
        {128, "Kestrune", 9, u""},
        {128, "Kestrune", 8, u""},
        {128, "Kestrune", 1, u""},
        {128, "Kestrune", 0, u""},
        {65000, "KSPluginVersion", 64, u"Kestrune Labs Kestrune \r\rVersion: 3.1.1"},
        {65000, "KSPluginVersion", 10, u""},
        {65000, "Kestrune", 64, u""},
        {200, "Kestrune", 64, u""},
    };
    for (const auto& c : cases) {
        // The 8 extra units hold a marker that shows a write past the capacity, and they keep
        // buffer[0] readable when the capacity is 0.
        std::vector<uint16_t> buffer(c.capacity + 8, 0xFFFF);
        uint32_t copied = Sub_OSXLoadString(c.id, buffer.data(), c.capacity, c.table);
        SCOPED_TRACE(std::to_string(c.id) + " in " + std::to_string(c.capacity));
        EXPECT_EQ(copied, c.text.size());
        if (c.text.empty()) {
            EXPECT_EQ(buffer[0], 0xFFFF);
        } else {
            EXPECT_EQ(std::u16string(buffer.begin(), buffer.begin() + copied), c.text);
            EXPECT_EQ(buffer[copied], 0);
        }
        for (size_t i = c.capacity; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xFFFF) << "written past the capacity at " << i;
    }
    EXPECT_EQ(Sub_OSXLoadString(128, nullptr, 32, "Kestrune"), 0u);
}

TEST(MacErrorTable, MapsSystemNumbersToPluginCodes)
{
    const struct {
        int system;
        // Several system numbers share a code, as -5000, 513 and -54 all give -58. From 12345 on,
        // the rows give the code for an unknown error, -99.
        short code;
    } cases[] = {
        {0, 0},      {-5000, -58}, {513, -58},   {-54, -58},  {-37, -53},   {-43, -53},  {4, -53},
        {-45, -59},  {-128, -72},  {-1417, -79}, {3328, -49}, {-25310, -81}, {-48, -75}, {12345, -99},
        {2, -99},    {-1, -99},    {516, -99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetErrorFromSystemErrorCode(c.system), c.code) << c.system;
}

TEST(MacErrorTable, FirstLookupsFromManyThreadsAllSeeTheWholeTable)
{
    std::vector<std::thread> threads;
    // The workers count their misses at the same time, hence the atomic; it is read only after all
    // of them are joined.
    std::atomic<int> wrong{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (GetErrorFromSystemErrorCode(-43) != -53 || GetErrorFromSystemErrorCode(-48) != -75)
                ++wrong;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}
