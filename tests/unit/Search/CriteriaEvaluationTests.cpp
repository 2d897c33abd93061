// Evaluating criteria trees against items: masks, dates by day, sizes, flags, connectives and
// which attributes an evaluation reads.
#include <ctime>

#include <gtest/gtest.h>

#include "KSCalculator.h"
#include "KSExpressionParser.h"
#include "KSLogger.h"
#include "TestPlatform.h"

namespace {

// Parses criteria into a tree, evaluates the tree against made-up items and checks both the answer
// and which attributes were read. Matches does this in a fixed order: parse, ask the calculator
// which attributes the tree needs, store them as the item's flags, then calculate. An item either
// carries its values from the start or has a source that is asked for them during the evaluation.
// The date tests set the time zone first, because LocalSeconds and the comparison by day both
// depend on it.
int64_t LocalSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // Lets mktime work out whether daylight-saving time applies; a fixed 0 would move summer times
    // by an hour.
    fields.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&fields));
}

// Whether `item` matches `criteria`.
bool Matches(const std::wstring& criteria, ItemInfo item)
{
    std::unique_ptr<KSBinaryTreeNode> tree = KSExpressionParser::Parse(criteria);
    // Reports the text that failed to parse, and the check after it keeps the null tree from being
    // used.
    EXPECT_TRUE(tree) << LogText(criteria);
    if (!tree)
        return false;
    // The calculator is given a bare pointer, so the tree has to stay alive for as long as the
    // calculator is used.
    KSCalculator calculator(tree.get());
    item.flags = calculator.NecessaryItemInfoFlags();
    return calculator.Calculate(item);
}

// Answers each attribute as it is asked for and remembers which were.
class RecordingSource : public KSItemInfoSource {
public:
    // The bit of a criterion is 1 shifted by its number less one. The item gets a pointer to this
    // object's own name, so the source must outlive the item. `asked` gathers the bits of all
    // calls.
    void Gather(int32_t needed, ItemInfo& item) override
    {
        asked |= needed;
        if (needed & (1 << (kCriterionName - 1)))
            item.name = &name;
        if (needed & (1 << (kCriterionSize - 1)))
            item.size = 10;
    }
    int32_t asked = 0;
    std::wstring name = L"a.txt";
};

}  // namespace

TEST(CriteriaEvaluation, MasksMatchTheWholeName)
{
    // `*` stands for any run of characters, even an empty one, and `?` for exactly one. The emoji
    // row holds `?` to whole characters, also where wchar_t has 16 bits and the emoji takes two
    // units. Case counts at this level: "ABC" doesn't match "abc".
    const struct {
        const wchar_t* mask;
        const wchar_t* text;
        bool matches;
    } cases[] = {
        {L"*", L"", true},          {L"*", L"anything", true},   {L"?", L"", false},        {L"?", L"a", true},
        {L"", L"", true},           {L"", L"a", false},          {L"*.txt", L"a.txt", true}, {L"*.txt", L".txt", true},
        {L"*.txt", L"a.txt.bak", false}, {L"a*b*d", L"abd", true}, {L"a*b*d", L"aXbYd", true}, {L"a*b*d", L"abdx", false},
        {L"a?c", L"abc", true},     {L"a?c", L"ac", false},       {L"**", L"", true},        {L"a*?", L"a", false},
        {L"*x*", L"x", true},       {L"ABC", L"abc", false},      {L"\u00E9*", L"\u00E9t\u00E9", true},
        {L"?.txt", L"\U0001F600.txt", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KSCalculator::CompareStringWithMask(c.mask, c.text), c.matches)
            << LogText(c.mask) << " / " << LogText(c.text);
}

TEST(CriteriaEvaluation, ManyStarsTakeNoExponentialTime)
{
    // a backtracking matcher would try far more than 10^20 splits here
    std::wstring mask;
    for (int i = 0; i < 30; ++i)
        mask += L"*a";
    // The text of 5000 letters has no "b", so the matcher must rule out every way of placing the
    // stars before it can answer false. The second check adds one "b" and the same mask matches.
    mask += L"*b";
    const std::wstring text(5000, L'a');
    EXPECT_FALSE(KSCalculator::CompareStringWithMask(mask.c_str(), text.c_str()));
    EXPECT_TRUE(KSCalculator::CompareStringWithMask(mask.c_str(), (text + L"b").c_str()));
}

TEST(CriteriaEvaluation, NamesAndKindsIgnoreCase)
{
    std::wstring name = L"Report.TXT", kind = L"Plain Text";
    ItemInfo item;
    item.name = &name;
    item.kind = &kind;
    EXPECT_TRUE(Matches(L"name = *.txt", item));
    EXPECT_TRUE(Matches(L"name = REPORT.*", item));
    EXPECT_FALSE(Matches(L"name <> report.txt", item));
    EXPECT_TRUE(Matches(L"kind = plain*", item));
    // A missing kind or name acts like an empty text: `*` accepts it, `?*` needs at least one
    // character and doesn't.
    EXPECT_TRUE(Matches(L"kind = *", ItemInfo()));
    EXPECT_FALSE(Matches(L"name = ?*", ItemInfo()));
}

TEST(CriteriaEvaluation, AnASCIINameIsComparedAsItIsWithoutBeingGathered)
{
    const std::wstring masks[] = {L"name = *.txt", L"name = REPORT.*", L"name = r?port.TXT", L"name <> *.doc",
                                  L"name = *e*o*", L"name = \"Report.TXT\"", L"name = x*", L"name = ?"};
    // Spelled as single characters because the path's character type is char on some platforms and
    // wchar_t on others.
    const std::basic_string<boost::filesystem::path::value_type> native = {'R', 'e', 'p', 'o', 'r', 't', '.', 'T', 'X', 'T'};
    for (const std::wstring& criteria : masks) {
        ItemInfo gathered;
        std::wstring name = L"Report.TXT";
        gathered.name = &name;
        RecordingSource source;
        ItemInfo asIs;
        // The source is there to catch a request for the name; the comparison should get by with
        // asciiName.
        asIs.source = &source;
        asIs.asciiName = native;
        EXPECT_EQ(Matches(criteria, asIs), Matches(criteria, gathered)) << LogText(criteria);
        EXPECT_EQ(source.asked, 0) << LogText(criteria);
    }
}

TEST(CriteriaEvaluation, ADateWithoutATimeComparesByDay)
{
    // Must come before LocalSeconds, which reads the current time zone.
    SetTimeZone("EST5EDT");
    ItemInfo lastSecond;
    lastSecond.modified = LocalSeconds(2020, 2, 1, 23, 59, 59);
    ItemInfo nextDay;
    nextDay.modified = LocalSeconds(2020, 2, 2);
    // The two items are one second apart, on either side of midnight. A time of 00:00:00 counts as
    // no time, so the second row still matches 23:59:59 on that day. With a real time the
    // comparison is to the second, which is why the last row is false for an item of exactly that
    // second.
    const struct {
        const wchar_t* criteria;
        bool lastSecondMatches, nextDayMatches;
    } cases[] = {
        {L"modified = 01.02.2020", true, false},
        {L"modified = 01.02.2020 00:00:00", true, false},
        {L"modified > 01.02.2020", false, true},
        {L"modified >= 01.02.2020", true, true},
        {L"modified < 02.02.2020", true, false},
        {L"modified <= 02.02.2020", true, true},
        {L"modified <> 02.02.2020", true, false},
        {L"modified = 01.02.2020 23:59:59", true, false},
        {L"modified < 01.02.2020 23:59:59", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Matches(c.criteria, lastSecond), c.lastSecondMatches) << LogText(c.criteria);
        EXPECT_EQ(Matches(c.criteria, nextDay), c.nextDayMatches) << LogText(c.criteria);
    }
    ItemInfo created, accessed;
    created.created = LocalSeconds(2021, 6, 30, 8);
    accessed.accessed = LocalSeconds(2021, 6, 30, 8);
    EXPECT_TRUE(Matches(L"created = 30.06.2021", created));
    EXPECT_TRUE(Matches(L"accessed = 30.06.2021", accessed));
    // The item has a creation date but no access date, so a mix-up of the two fields would show
    // here.
    EXPECT_FALSE(Matches(L"accessed = 30.06.2021", created));
}

TEST(CriteriaEvaluation, AnItemOnTheDayDaylightSavingStartsIsOnThatDay)
{
    SetTimeZone("EST5EDT");
    // the first day of 2024 whose midnight and noon differ in daylight-saving time
    for (int day = 1; day <= 366; ++day) {
        // The day runs past the end of January and mktime carries it over: day 70 of 2024 is 10
        // March, when clocks go forward in this zone.
        const int64_t midnight = LocalSeconds(2024, 1, day);
        // Twelve hours of elapsed time, so on the day of the change this "noon" reads 13:00 on the
        // clock, still the same day.
        std::time_t at = static_cast<std::time_t>(midnight), noon = static_cast<std::time_t>(midnight + 12 * 3600);
        // localtime may return the same buffer each time, so the result is copied before the next
        // call.
        std::tm a = *std::localtime(&at);
        const int startDst = a.tm_isdst;
        std::tm n = *std::localtime(&noon);
        if (startDst == n.tm_isdst)
            continue;
        char date[16];
        std::strftime(date, sizeof date, "%d.%m.%Y", &a);
        ItemInfo item;
        item.modified = static_cast<int64_t>(noon);
        const std::wstring text(date, date + std::strlen(date));
        EXPECT_TRUE(Matches(L"modified = " + text, item)) << date;
        EXPECT_FALSE(Matches(L"modified > " + text, item)) << date;
        EXPECT_FALSE(Matches(L"modified < " + text, item)) << date;
        // The first change of the year is enough.
        return;
    }
    GTEST_SKIP() << "no daylight-saving change in this time zone";
}

TEST(CriteriaEvaluation, SizesCompareUnsignedAndAnItemWithoutASizeNeverMatches)
{
    ItemInfo empty, big, unmeasured;
    // More than 32 bits can hold, so a size cut to 32 bits would fail the checks below.
    big.size = 5000000000ULL;
    unmeasured.hasSize = false;
    EXPECT_FALSE(Matches(L"size < 0", empty));
    EXPECT_TRUE(Matches(L"size = 0", empty));
    EXPECT_TRUE(Matches(L"size > 4294967296", big));
    EXPECT_TRUE(Matches(L"size = 5000000000", big));
    // Compared unsigned, -1 is the largest possible value and no size exceeds it.
    EXPECT_FALSE(Matches(L"size > -1", big));
    // Without a size even "<>" is false, so a criterion and its opposite can both fail for the
    // same item.
    for (const wchar_t* criteria : {L"size = 0", L"size <> 0", L"size >= 0", L"size < 1"})
        EXPECT_FALSE(Matches(criteria, unmeasured)) << LogText(criteria);
}

TEST(CriteriaEvaluation, TypesAndFlags)
{
    ItemInfo folder;
    folder.type = kCriterionItemFolder;
    folder.fmType = 0;
    folder.hidden = true;
    EXPECT_TRUE(Matches(L"type = folder", folder));
    EXPECT_FALSE(Matches(L"type = file", folder));
    EXPECT_TRUE(Matches(L"type <> file", folder));
    EXPECT_TRUE(Matches(L"fmType = folder", folder));
    EXPECT_TRUE(Matches(L"fmType != image", folder));
    EXPECT_TRUE(Matches(L"hidden = 1", folder));
    EXPECT_FALSE(Matches(L"readonly = 1", folder));
    // A flag that was never set compares as 0.
    EXPECT_TRUE(Matches(L"archive = 0", folder));
}

TEST(CriteriaEvaluation, ConnectivesShortCircuitAndReadOnlyWhatTheyNeed)
{
    // The source gives size 10, with bit 0x20 for the size and 0x1 for the name. In the first row
    // "size > 50" is already false, so the name is never read and `asked` stays 0x20. In the third
    // row the size decides nothing, the name is needed too, and the bits add up to 0x21.
    const struct {
        const wchar_t* criteria;
        bool matches;
        int32_t asked;
    } cases[] = {
        {L"size > 50 and name = a.txt", false, 0x20},
        {L"size < 50 or name = b.txt", true, 0x20},
        {L"size < 50 and name = a.txt", true, 0x21},
        {L"size > 50 or name = a.txt", true, 0x21},
        {L"not (not (name = a.txt))", true, 0x1},
        {L"not (name = a.txt)", false, 0x1},
    };
    for (const auto& c : cases) {
        std::unique_ptr<KSBinaryTreeNode> tree = KSExpressionParser::Parse(c.criteria);
        ASSERT_TRUE(tree);
        KSCalculator calculator(tree.get());
        // The needed attributes cover the whole tree, whatever the evaluation later skips. The
        // criteria that begin with "not" mention just the name, hence 0x1.
        EXPECT_EQ(calculator.NecessaryItemInfoFlags(), c.criteria[0] == L'n' ? 0x1 : 0x21) << LogText(c.criteria);
        RecordingSource source;
        ItemInfo item;
        item.source = &source;
        item.flags = calculator.NecessaryItemInfoFlags();
        EXPECT_EQ(calculator.Calculate(item), c.matches) << LogText(c.criteria);
        EXPECT_EQ(source.asked, c.asked) << LogText(c.criteria);
    }
}

TEST(CriteriaEvaluation, NeededAttributesAndTheirRequestBits)
{
    // Uses each of the eleven attributes once, which sets eleven bits: 0x7FF.
    std::unique_ptr<KSBinaryTreeNode> tree = KSExpressionParser::Parse(
        L"name = a or type = file or created > 01.01.2020 or modified > 01.01.2020 or accessed > 01.01.2020 or "
        L"size > 1 or kind = a or readonly = 1 or hidden = 1 or archive = 1 or fmType = file");
    ASSERT_TRUE(tree);
    EXPECT_EQ(KSCalculator::GetNecessaryItemInfoFlags(*tree), 0x7FF);
    // The request puts the same attributes in another order. The lower seven bits move up by four
    // (0x1 to 0x10, 0x40 to 0x400) and the upper four move down by seven (0x80 to 0x1, 0x400 to
    // 0x8). A full mask therefore maps to itself.
    const struct {
        int32_t mask;
        int request;
    } cases[] = {
        {0x1, 0x10},  {0x2, 0x20},   {0x4, 0x40}, {0x8, 0x80}, {0x10, 0x100}, {0x20, 0x200},
        {0x40, 0x400}, {0x80, 0x1},  {0x100, 0x2}, {0x200, 0x4}, {0x400, 0x8},  {0x7FF, 0x7FF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestBitsForMask(c.mask), c.request) << c.mask;
}
