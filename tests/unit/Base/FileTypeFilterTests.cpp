// The file-type filter grammar: accepted and refused filters, labels, cuts and normalised patterns.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KSFileTypeFilter.h"

namespace {

// Drives the filter parser and the pattern normaliser from tables. Each FilterCase becomes a test
// of its own: ParseFileTypeFilter splits a filter into groups, and its labels and patterns are
// compared with the row's. The second table gives single patterns to NormalizeFileTypePattern.
typedef std::vector<std::wstring> Texts;

struct FilterCase {
    // It becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::wstring filter;
    bool valid;
    Texts labels;
    // Runs parallel to labels: patterns[i] holds the extensions of the group labels[i].
    std::vector<Texts> patterns;
};

const std::wstring k300(300, L'x');
const std::wstring k255(255, L'x');

std::vector<FilterCase> Cases()
{
    // Where a filter holds a return, only returns split it, and a line feed is ordinary text; so
    // CRLF puts a line feed before the second bracket, and the filter is refused. Texts are cut to
    // 255 characters before they are split or stripped: in PatternTextCut the ";b" is lost, and in
    // StarLabelCut "*." takes 2 of the 255, leaving 253 for the pattern.
    return {
        {"Empty", L"", true, {}, {}},
        {"AllFiles", L"[All Files] *.*", true, {L"All Files"}, {{L""}}},
        {"TwoPatterns", L"[JPEG Image] *.jpg; *.jepg", true, {L"JPEG Image"}, {{L"jpg", L"jepg"}}},
        {"LineIsItsLabel", L"*.txt;*.csv", true, {L"*.txt;*.csv"}, {{L"txt", L"csv"}}},
        {"GroupsByCR", L"[Images] *.jpg; *.png\r[Text] *.txt", true, {L"Images", L"Text"}, {{L"jpg", L"png"}, {L"txt"}}},
        {"GroupsByLF", L"[Text] *.txt\n[CSV] *.csv", true, {L"Text", L"CSV"}, {{L"txt"}, {L"csv"}}},
        {"GroupsByCRLF", L"[Text] *.txt\r\n[CSV] *.csv", false, {}, {}},
        {"CRPreferredOverEarlierLF", L"[A] a\nb\r[B] c", true, {L"A", L"B"}, {{L"a\nb"}, {L"c"}}},
        {"OneBreakAtEnd", L"[Text] *.txt\r", true, {L"Text"}, {{L"txt"}}},
        {"EmptyLineBetween", L"[Text] *.txt\r\r[CSV] *.csv", false, {}, {}},
        {"BlanksAfterLastBreak", L"[Text] *.txt\r ", false, {}, {}},
        {"LabelAlone", L"[Text]", true, {L"Text"}, {{L""}}},
        {"TrailingSemicolon", L"[Text] *.txt;", true, {L"Text"}, {{L"txt", L""}}},
        {"BlanksAndTabs", L" \t[T]\t .a \t;\t b\t ", true, {L"T"}, {{L"a", L"b"}}},
        {"LabelSpansBreak", L"[Te\rxt] *.txt", true, {L"Te\rxt"}, {{L"txt"}}},
        {"PlainExtension", L"[T] tar.gz; j*g", true, {L"T"}, {{L"tar.gz", L"j*g"}}},
        {"StarAlone", L"*", false, {}, {}},
        {"NoBracketOrStar", L"jpg", false, {}, {}},
        {"NoClosingBracket", L"[Text *.txt", false, {}, {}},
        {"StarWithoutDot", L"[T] *jpg", false, {}, {}},
        {"StarDotAlone", L"[T] *.", false, {}, {}},
        {"DotAlone", L"[T] .", false, {}, {}},
        {"BadPieceBeforeSemicolon", L"[T] *; *.txt", false, {}, {}},
        {"OnlyBlanks", L"  ", false, {}, {}},
        {"LabelCut", L"[" + k300 + L"] *.txt", true, {k255}, {{L"txt"}}},
        {"PatternTextCut", L"[T] " + k300 + L";b", true, {L"T"}, {{k255}}},
        {"StarLabelCut", L"*." + k300, true, {L"*." + std::wstring(253, L'x')}, {{std::wstring(253, L'x')}}},
    };
}

class FileTypeFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(FileTypeFilter, Parses)
{
    const FilterCase& c = GetParam();
    Texts labels;
    std::vector<Texts> patterns;
    ASSERT_EQ(ParseFileTypeFilter(c.filter, labels, patterns), c.valid);
    // What a refused filter leaves in the two lists is not checked.
    if (!c.valid)
        return;
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(patterns, c.patterns);
}

INSTANTIATE_TEST_SUITE_P(Filters, FileTypeFilter, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(FileTypeFilterPattern, Normalises)
{
    struct Case {
        std::wstring pattern;
        bool valid;
        std::wstring normalised;
    };
    // One leading "*." or "." is stripped and a later star stays, as in "j*g". "*.*" becomes the
    // empty pattern, which stands for all files, while a prefix with nothing after it is refused.
    const Case cases[] = {
        {L"", true, L""},       {L"jpg", true, L"jpg"},  {L"tar.gz", true, L"tar.gz"}, {L"j*g", true, L"j*g"},
        {L"*.*", true, L""},    {L"*.jpg", true, L"jpg"}, {L".jpg", true, L"jpg"},      {L"*.", false, L""},
        {L"*", false, L""},     {L"*jpg", false, L""},    {L".", false, L""},
    };
    for (const Case& c : cases) {
        // The function rewrites its argument, so it gets a copy of the constant row.
        std::wstring pattern = c.pattern;
        ASSERT_EQ(NormalizeFileTypePattern(pattern), c.valid) << std::string(c.pattern.begin(), c.pattern.end());
        if (c.valid) {
            EXPECT_EQ(pattern, c.normalised);
        }
    }
}

}  // namespace
