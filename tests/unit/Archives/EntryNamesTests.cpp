// Entry names of zip archives: made from paths, passed over, and kept inside their destination.
#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include "KSEntryNames.h"
#include "KSZlib.h"

namespace fs = boost::filesystem;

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
    for (const char* name : {"__MACOSX/._b", "docs/.DS_Store", "x.DS_Store.txt", "._.DS_Store"})
        EXPECT_TRUE(IsPassedOverWhenExtracting(name)) << name;
    for (const char* name : {"__MACOSX", "docs/DS_Store", "a.txt"})
        EXPECT_FALSE(IsPassedOverWhenExtracting(name)) << name;
}

TEST(ArchiveEntryNames, RootedNames)
{
    for (const char* name : {"/abs/x", "\\abs\\x", "C:/x", "c:x", "Z:"})
        EXPECT_TRUE(IsRootedName(name)) << name;
    for (const char* name : {"", "x", "a/b:c", "1:x", "docs/../x"})
        EXPECT_FALSE(IsRootedName(name)) << name;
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
    for (const auto& c : cases)
        EXPECT_EQ(LiesInside(c.target, dest), c.inside) << c.target;
}

TEST(ArchiveEntryNames, ExpansionBeyondAThousandTimesAboveOneMebibyte)
{
    const uint64_t mebibyte = 1 << 20;
    EXPECT_FALSE(ExpandsBeyondLimit(0, 0));
    EXPECT_FALSE(ExpandsBeyondLimit(mebibyte, 0));  // small entries are let through
    EXPECT_TRUE(ExpandsBeyondLimit(mebibyte + 1, 0));
    EXPECT_TRUE(ExpandsBeyondLimit(16 * mebibyte, 16 * mebibyte / 1000 - 1));
    EXPECT_FALSE(ExpandsBeyondLimit(16 * mebibyte, 16 * mebibyte / 1000 + 1));
    EXPECT_FALSE(ExpandsBeyondLimit(UINT64_MAX, UINT64_MAX));
    EXPECT_TRUE(ExpandsBeyondLimit(UINT64_MAX, UINT64_MAX / 1001));
}

TEST(ArchiveEntryNames, DeflateLevelsOfTheCompressionKeywords)
{
    const struct {
        const char* keyword;
        int level;
    } cases[] = {{"lowCompression", 1}, {"normalCompression", 6}, {"maxCompression", 9},
                 {"MaxCompression", 9}, {"low", 9},               {"", 9}};
    for (const auto& c : cases)
        EXPECT_EQ(DeflateLevel(c.keyword), c.level) << c.keyword;
}
