// The result lists of the multi-item functions and their report.
#include <thread>

#include "KSResultListHolder.h"
#include "UnitTestSupport.h"
#include "KSPathConversion.h"

namespace {

// The lists live in one holder shared by the tests, so SetUp empties it before each of them. Tests
// add native paths by kind and read everything back through Report, which starts from a status
// line as a caller would. Failed items follow that line, then come three count lines, then the
// processed, skipped and replaced items with an empty line between sections. Each count line opens
// with the line number its section starts on, the status line being 1.
class ResultListTest : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        KSResultListHolder::Instance().Clear();
    }
    // An item of the test's folder, as a native path, and the host path text the lists hold.
    std::wstring Item(const char* name) const { return (dir / name).wstring(); }
    // Converts with the plugin's own function, so the expected texts do not spell out the form of
    // a host path. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    static std::wstring Ref(const std::wstring& native)
    {
        std::wstring reference;
        EXPECT_TRUE(GetFilePathAsFileRefFromPathOrRef(reference, native));
        return reference;
    }
    static std::wstring Report()
    {
        std::wstring out = L"status\r";
        KSResultListHolder::Instance().GetTextFromLists(out);
        return out;
    }
};

}  // namespace

TEST_F(ResultListTest, EmptyListsGiveTheCountLinesAndTwoEmptyLines)
{
    EXPECT_EQ(Report(), L"status\r5 0 (Processed items) \r6 0 (Skipped items) \r7 0 (Replaced items) \r\r\r");
}

TEST_F(ResultListTest, MixedListsNumberTheLineEachSectionStartsOn)
{
    KSResultListHolder& lists = KSResultListHolder::Instance();
    lists.SetFlags(15);
    lists.AddItem(Item("a.txt"), KSResultListHolder::kProcessed);
    lists.AddItem(Item("d.txt"), KSResultListHolder::kFailed);
    lists.AddItem(Item("b.txt"), KSResultListHolder::kProcessed);
    lists.AddItem(Item("c.txt"), KSResultListHolder::kSkipped);
    lists.AddItem(Item("b.txt"), KSResultListHolder::kReplaced);
    std::wstring expected = L"status\r" + Ref(Item("d.txt")) + L"\r" +
                            L"6 2 (Processed items) \r9 1 (Skipped items) \r11 1 (Replaced items) \r" +
                            Ref(Item("a.txt")) + L"\r" + Ref(Item("b.txt")) + L"\r\r" + Ref(Item("c.txt")) + L"\r\r" +
                            Ref(Item("b.txt")) + L"\r";
    EXPECT_EQ(Report(), expected);
    EXPECT_EQ(Report(), expected);  // reading the lists changes nothing
}

TEST_F(ResultListTest, FiveFailedItemsMoveTheCountsDown)
{
    // The same path five times gives five lines: duplicates are kept.
    for (int i = 0; i < 5; ++i)
        KSResultListHolder::Instance().AddItem(Item("f.txt"), KSResultListHolder::kFailed);
    std::wstring report = Report();
    EXPECT_NE(report.find(L"\r10 0 (Processed items) \r11 0 (Skipped items) \r12 0 (Replaced items) \r\r\r"),
              std::wstring::npos);
}

TEST_F(ResultListTest, TheMaskFiltersWhatIsRecorded)
{
    KSResultListHolder& lists = KSResultListHolder::Instance();
    // 14 is 15 without its lowest bit, which shuts out processed items. 3 and 16 are no single
    // kind of the four and are dropped too, although 3 shares a bit with the mask.
    lists.SetFlags(14);
    lists.AddItem(Item("a.txt"), KSResultListHolder::kProcessed);
    lists.AddItem(Item("a.txt"), 3);
    lists.AddItem(Item("a.txt"), 16);
    EXPECT_EQ(Report(), L"status\r5 0 (Processed items) \r6 0 (Skipped items) \r7 0 (Replaced items) \r\r\r");
    // Clear also lifts the mask: the same processed item is recorded after it.
    lists.Clear();
    lists.AddItem(Item("a.txt"), KSResultListHolder::kProcessed);
    EXPECT_NE(Report().find(L"5 1 (Processed items) "), std::wstring::npos);
}

TEST_F(ResultListTest, ItemsThatAreNotPathsAreRecordedAsEmptyLines)
{
    KSResultListHolder::Instance().AddItem(L"", KSResultListHolder::kSkipped);
    EXPECT_EQ(Report(), L"status\r5 0 (Processed items) \r6 1 (Skipped items) \r8 0 (Replaced items) \r\r\r\r");
}

TEST_F(ResultListTest, ThreadsAddingAtOnceLoseNoItem)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < 200; ++i)
                KSResultListHolder::Instance().AddItem(Item("x.txt"), KSResultListHolder::kProcessed);
        });
    // The report is read only after all threads have ended; 4 times 200 items must give 800.
    for (std::thread& t : threads)
        t.join();
    EXPECT_NE(Report().find(L"5 800 (Processed items) "), std::wstring::npos);
}

TEST_F(ResultListTest, ManyItemsKeepTheirOrder)
{
    std::wstring expected;
    for (int i = 0; i < 3000; ++i) {
        // long enough for the lists to hold them in more than one piece
        const std::wstring item = Item(("item " + std::to_string(i) + ".txt").c_str());
        KSResultListHolder::Instance().AddItem(item, KSResultListHolder::kProcessed);
        expected += Ref(item) + L"\r";
    }
    EXPECT_EQ(Report(), L"status\r5 3000 (Processed items) \r3006 0 (Skipped items) \r3007 0 (Replaced items) \r" +
                            expected + L"\r\r");
}
