// The words of a listing (control, sort key, order) and the ten orders.
#include <gtest/gtest.h>

#include "KSFolderListing.h"
#include "KSListingSort.h"

namespace {

// The extension comes from ExtensionOf, so the sorting by extension tested below also depends on
// that function. `path` takes each byte of the name as one character without decoding UTF-8; the
// tests here do not read it.
FolderItemRecord Item(const std::string& name, int64_t size, int64_t modified, int32_t isFolder)
{
    FolderItemRecord record;
    record.name = name;
    record.path = std::wstring(name.begin(), name.end());
    record.size = size;
    record.modified = modified;
    record.extension = ExtensionOf(name);
    record.isFolder = isFolder;
    return record;
}

std::string Names(const std::vector<FolderItemRecord>& items)
{
    std::string names;
    for (const FolderItemRecord& item : items)
        names += (names.empty() ? "" : " ") + item.name;
    return names;
}

}  // namespace

TEST(ListingSort, OrderAndKeyWords)
{
    EXPECT_EQ(SortOrderOf(L"ascending"), KSSortOrder::Ascending);
    EXPECT_EQ(SortOrderOf(L"DESCENDING"), KSSortOrder::Descending);
    // Words match whole, in any letter case. Nothing is trimmed or abbreviated, and other text
    // means no sorting rather than an error.
    for (const wchar_t* none : {L"", L"asc", L" descending", L"ascending "})
        EXPECT_EQ(SortOrderOf(none), KSSortOrder::None);
    EXPECT_EQ(SortKeyOf(L"Name"), KSSortKey::Name);
    EXPECT_EQ(SortKeyOf(L"SIZE"), KSSortKey::Size);
    EXPECT_EQ(SortKeyOf(L"date"), KSSortKey::Date);
    EXPECT_EQ(SortKeyOf(L"Extension"), KSSortKey::Extension);
    // A word that names no other key selects Folder, the empty text included.
    for (const wchar_t* folder : {L"", L"type", L"name ", L"modified"})
        EXPECT_EQ(SortKeyOf(folder), KSSortKey::Folder);
}

TEST(ListingSort, EachKeyInEachDirection)
{
    // Sizes and dates rank the items alike, so both keys give the same lists. For them Ascending
    // puts the largest and the latest first: 40, 30, 20, 10. Extensions ascend from none through
    // .doc and .profile to .txt. With None the order of this list stays.
    const std::vector<FolderItemRecord> walk = {
        Item("b.txt", 30, 300, 0), Item("Zeta", 10, 100, 0), Item("a.doc", 20, 200, 0), Item(".profile", 40, 400, 0),
    };
    const struct {
        KSSortKey key;
        KSSortOrder order;
        const char* names;
    } cases[] = {
        {KSSortKey::Name, KSSortOrder::Ascending, ".profile Zeta a.doc b.txt"},
        {KSSortKey::Name, KSSortOrder::Descending, "b.txt a.doc Zeta .profile"},
        {KSSortKey::Size, KSSortOrder::Ascending, ".profile b.txt a.doc Zeta"},
        {KSSortKey::Size, KSSortOrder::Descending, "Zeta a.doc b.txt .profile"},
        {KSSortKey::Date, KSSortOrder::Ascending, ".profile b.txt a.doc Zeta"},
        {KSSortKey::Date, KSSortOrder::Descending, "Zeta a.doc b.txt .profile"},
        {KSSortKey::Extension, KSSortOrder::Ascending, "Zeta a.doc .profile b.txt"},
        {KSSortKey::Extension, KSSortOrder::Descending, "b.txt .profile a.doc Zeta"},
        {KSSortKey::Name, KSSortOrder::None, "b.txt Zeta a.doc .profile"},
    };
    for (const auto& c : cases) {
        // Sorting works in place, so each case starts from a fresh copy in walk order.
        std::vector<FolderItemRecord> items = walk;
        SortFolderItems(items, c.key, c.order);
        EXPECT_EQ(Names(items), c.names) << int(c.key) << " " << int(c.order);
    }
}

TEST(ListingSort, FolderKeyPartitions)
{
    std::vector<FolderItemRecord> items = {Item("a", 0, 0, 0), Item("B", 0, 0, 1), Item("c", 0, 0, 0), Item("D", 0, 0, 1)};
    SortFolderItems(items, KSSortKey::Folder, KSSortOrder::Ascending);
    // isFolder is 0 or 1 here, so the sum is 2 only if both folders come first. Their order among
    // themselves is left open.
    EXPECT_EQ(items[0].isFolder + items[1].isFolder, 2);
    SortFolderItems(items, KSSortKey::Folder, KSSortOrder::Descending);
    EXPECT_EQ(items[2].isFolder + items[3].isFolder, 2);
}

TEST(ListingSort, NamesCompareAsBytes)
{
    // Z (0x5A) sorts before a (0x61), file10 before file2 because 1 is less than 2 at the fifth
    // byte, and the accented name last because 0xC3 counts as an unsigned byte.
    std::vector<FolderItemRecord> items = {Item("file2", 0, 0, 0), Item("file1", 0, 0, 0), Item("alpha", 0, 0, 0),
                                           Item("file10", 0, 0, 0), Item("file", 0, 0, 0), Item("Zeta", 0, 0, 0),
                                           Item("\xC3\xA9t\xC3\xA9", 0, 0, 0)};
    SortFolderItems(items, KSSortKey::Name, KSSortOrder::Ascending);
    EXPECT_EQ(Names(items), "Zeta alpha file file1 file10 file2 \xC3\xA9t\xC3\xA9");
}

TEST(ListingSort, Extensions)
{
    // The extension runs from the last dot to the end, dot included, so .profile is all extension
    // and "file." yields a lone dot. The names . and .. are exceptions and have none.
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {
        {"report.txt", ".txt"}, {"archive.tar.gz", ".gz"}, {".profile", ".profile"}, {"Photos.2020", ".2020"},
        {"noextension", ""},    {".", ""},                  {"..", ""},                {"file.", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionOf(c.name), c.extension) << c.name;
}

TEST(ListingSort, ControlWords)
{
    // Words are split at commas and letter case is ignored. A blank stays part of its word, so the
    // second word of "hidden, nofiles" is not recognised. Empty and unknown words are passed over.
    const struct {
        const char* control;
        bool aliases, hidden, noFolders, noFiles;
    } cases[] = {
        {"", false, false, false, false},
        {"Hidden,NoFiles", false, true, false, true},
        {"hidden, nofiles", false, true, false, false},
        {"hidden,,aliases", true, true, false, false},
        {"noFolders", false, false, true, false},
        {",aliases,", true, false, false, false},
        {"all,files", false, false, false, false},
    };
    for (const auto& c : cases) {
        KSListingControl words = ControlWordsOf(c.control);
        EXPECT_EQ(words.aliases, c.aliases) << c.control;
        EXPECT_EQ(words.hidden, c.hidden) << c.control;
        EXPECT_EQ(words.noFolders, c.noFolders) << c.control;
        EXPECT_EQ(words.noFiles, c.noFiles) << c.control;
    }
}
