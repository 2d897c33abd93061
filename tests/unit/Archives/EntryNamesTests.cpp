// Entry names of zip archives: made from paths, passed over, and kept inside their destination.
#include <vector>

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include "KSEntryNames.h"
#include "KSZipLayout.h"
#include "KSZlib.h"

namespace fs = boost::filesystem;

// Feeds tables of literal names, paths and byte ranges to the rules of the archive functions and
// compares each answer; no test here creates a file or an archive. The rules split by direction:
// some make or pass over names when adding, others judge a stored name before it may become a path
// below the destination. Failing rows print their input, so a new row needs a distinguishable one.
TEST(ArchiveEntryNames, RelativePathsBecomeSlashSeparatedNames)
{
    const struct {
        fs::path relative;
        std::string name;
    } cases[] = {
        {"a.txt", "a.txt"},
        {fs::path("docs") / "b.txt", "docs/b.txt"},
        {fs::path("..") / "other" / "c.txt", "../other/c.txt"},
        {fs::path("docs") / "", "docs"},  // a trailing separator adds no component
        {"", ""},
        {".", ""},
        {fs::path(L"M\u00fcller.txt"), "M\xc3\xbcller.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryNameOfRelativePath(c.relative), c.name) << c.relative;
}

TEST(ArchiveEntryNames, NamesPassedOver)
{
    EXPECT_TRUE(IsPassedOverWhenAdding(fs::path("a") / ".DS_Store"));
    EXPECT_FALSE(IsPassedOverWhenAdding(fs::path("a") / "x.DS_Store"));
    EXPECT_FALSE(IsPassedOverWhenAdding(fs::path("a") / "__MACOSX"));
    // Extracting is broader than adding: ".DS_Store" counts anywhere in the name, so
    // "x.DS_Store.txt" is passed over here, while adding wants the whole file name to match.
    for (const char* name : {"__MACOSX/._b", "docs/.DS_Store", "x.DS_Store.txt", "._.DS_Store"})
        EXPECT_TRUE(IsPassedOverWhenExtracting(name)) << name;
    for (const char* name : {"__MACOSX", "docs/DS_Store", "a.txt"})
        EXPECT_FALSE(IsPassedOverWhenExtracting(name)) << name;
}

TEST(ArchiveEntryNames, NamesBeginningWithSlashesGoBelowTheDestination)
{
    const struct {
        const char* name;
        const char* below;
    } cases[] = {{"/tmp/x.txt", "tmp/x.txt"}, {"//x", "x"}, {"a/b", "a/b"}, {"/", ""}, {"", ""}, {"\\x", "\\x"}};
    // Leading slashes all go, not just the first, so "//x" gives "x". A backslash stays, and
    // IsRootedName then refuses such a name.
    for (const auto& c : cases)
        EXPECT_EQ(NameBelowDestination(c.name), c.below) << c.name;
}

TEST(ArchiveEntryNames, RootedNames)
{
    for (const char* name : {"\\abs\\x", "C:/x", "c:x", "Z:"})
        EXPECT_TRUE(IsRootedName(name)) << name;
    for (const char* name : {"", "x", "a/b:c", "1:x", "docs/../x", "tmp/x.txt"})
        EXPECT_FALSE(IsRootedName(name)) << name;
}

TEST(ArchiveEntryNames, RelativePathsStayingInsideWithoutClimbingOut)
{
    const fs::path dest = fs::path("/d") / "dest";
    const struct {
        const char* name;
        bool stays;
    } cases[] = {{"a.txt", true},          {"docs/..", false},      {"docs/../a.txt", true}, {"../x.txt", false},
                 {"docs/../../x.txt", false}, {"", false},          {".", false},            {"./a", true},
                 {"a/./b/", true},         {"a/b/../../c", true},  {"a/b/../..", false},    {"..", false},
                 {"x/../../dest/y", false}};
    for (const auto& c : cases) {
        const fs::path relative(c.name);
        EXPECT_EQ(StaysInside(relative), c.stays) << c.name;
        // The check runs one way only: "x/../../dest/y" ends inside /d/dest again, but it left the
        // folder on the way, so StaysInside answers false.
        if (c.stays) {
            EXPECT_TRUE(LiesInside(dest / relative, dest)) << c.name;
        }
    }
}

TEST(ArchiveEntryNames, RelativePathsThatClimbOut)
{
    EXPECT_TRUE(ClimbsOut(fs::path("..") / "x"));
    EXPECT_TRUE(ClimbsOut(fs::path("..")));
    EXPECT_FALSE(ClimbsOut(fs::path("x") / ".." / "y"));
    // Whole components count, not leading characters: "..x" is an ordinary name.
    EXPECT_FALSE(ClimbsOut(fs::path("..x")));
    EXPECT_FALSE(ClimbsOut(fs::path()));
}

TEST(ArchiveEntryNames, TargetsStrictlyInsideTheirFolder)
{
    const fs::path dest = fs::path("/d") / "dest";
    const struct {
        fs::path target;
        bool inside;
    } cases[] = {
        {dest / "a.txt", true},
        {dest / "docs" / "..", false},
        {dest / "docs" / ".." / "a.txt", true},
        {dest / ".." / "x.txt", false},
        {dest / "docs" / ".." / ".." / "x.txt", false},
        {dest / "", false},
        {dest, false},
        {fs::path("/d") / "destination" / "a.txt", false},
    };
    // "/d/destination" begins with the characters of "/d/dest" but is another folder, so comparing
    // text prefixes would be wrong.
    for (const auto& c : cases)
        EXPECT_EQ(LiesInside(c.target, dest), c.inside) << c.target;
}

TEST(ArchiveEntryNames, EntriesSharingDataOrOutsideTheArchiveAreUnsound)
{
    const struct {
        const char* what;
        std::vector<KSEntryRange> ranges;
        // Answers stand in the order of the ranges as given, not sorted by offset. In the chain,
        // {0, 30} and {45, 60} do not touch, yet both are unsound because {20, 50} overlaps each.
        std::vector<bool> unsound;
    } cases[] = {
        {"side by side", {{0, 40}, {40, 90}, {90, 100}}, {false, false, false}},
        {"out of order", {{90, 100}, {0, 40}, {40, 90}}, {false, false, false}},
        {"one entry named twice", {{0, 40}, {0, 40}, {40, 50}}, {true, true, false}},
        {"one inside another", {{0, 100}, {10, 20}, {100, 120}}, {true, true, false}},
        {"a chain of overlaps", {{0, 30}, {20, 50}, {45, 60}, {60, 70}}, {true, true, true, false}},
        {"outside", {{0, 40}, {40, 40, true}}, {false, true}},
        {"none", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnsoundEntries(c.ranges), c.unsound) << c.what;
}

TEST(ArchiveEntryNames, DeflateLevelsOfTheCompressionKeywords)
{
    const struct {
        const char* keyword;
        int level;
    } cases[] = {{"lowCompression", 1}, {"normalCompression", 6}, {"maxCompression", 9},
                 {"MaxCompression", 9}, {"low", 9},               {"", 9}};
    // An unknown or empty keyword gets level 9, and "low" is not taken as short for
    // "lowCompression".
    for (const auto& c : cases)
        EXPECT_EQ(DeflateLevel(c.keyword), c.level) << c.keyword;
}
