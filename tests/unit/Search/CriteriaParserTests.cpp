// The criteria language: which texts the parser takes, the tree it makes of them, and the
// "-017 (Invalid parse expression)" the search answers for every text it refuses.
#include <ctime>
#include <iomanip>
#include <sstream>

#include <boost/date_time/c_time.hpp>

#include "UnitTestSupport.h"
#include "KSBinaryTree.h"
#include "KSErrorState.h"
#include "KSExpressionParser.h"
#include "KSFunctionDeclarations.h"
#include "Platform.h"
#include "TestPlatform.h"
#include "kshost/HostSimulator.h"

namespace {

// Describe indexes this array and kAttributes by the numeric values of the node's enums, so the
// entries must stay in the order of those values.
const char* const kOperators[] = {"?", "=", "<>", "<=", ">=", "<", ">"};
const char* const kAttributes[] = {"?",    "name", "type",     "created", "modified", "accessed",
                                   "size", "kind", "readonly", "hidden",  "archive",  "fmType"};

// Breaks the stored seconds down in the time zone of the process. 01.02.2020 comes back as
// 2020-02-01 00:00:00 only if the parser read the date in that same zone.
std::string LocalText(int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm buffer{};
    const std::tm& local = *boost::date_time::c_time::localtime(&t, &buffer);
    std::ostringstream text;
    text << std::put_time(&local, "%Y-%m-%d %H:%M:%S");
    return text.str();
}

// The tree as text: and(...), or(...), not(...) and comparisons such as size>=5, with the times
// as local time.
std::string Describe(const KSBinaryTreeNode& node)
{
    // A not node keeps its only operand in `left`. It has to be handled before the lines below,
    // which take `right` of any node that is not a comparison.
    if (node.IsNot())
        return "not(" + Describe(*node.left) + ")";
    // What remains is a connective, and any operator but kLogicalAnd prints as or(...). Brackets
    // leave no node of their own; their grouping shows only in the nesting of the result.
    if (!node.IsComparison())
        return std::string(node.logicalOperator == kLogicalAnd ? "and(" : "or(") + Describe(*node.left) + "," +
               Describe(*node.right) + ")";
    std::string text = std::string(kAttributes[node.attribute]) + kOperators[node.comparisonOperator];
    // The attribute decides which member of `value` holds the operand, so a new attribute needs
    // its own case unless its operand is a flag.
    switch (node.attribute) {
    case kCriterionName:
    case kCriterionKind:
        return text + wstring_to_utf8(node.value.text);
    // These print the code the word was turned into, and the codes differ by attribute: folder is
    // 2 for type but 0 for fmType.
    case kCriterionType:
    case kCriterionFMType:
        return text + std::to_string(node.value.word);
    case kCriterionSize:
        return text + std::to_string(node.value.number);
    case kCriterionCreated:
    case kCriterionModified:
    case kCriterionAccessed:
        return text + LocalText(node.value.number);
    // readonly, hidden and archive end here. Their operand was read as a number, so "hidden = 01"
    // prints as hidden=1 and "hidden = -0" as hidden=0.
    default:
        return text + std::to_string(node.value.flag);
    }
}

// Nested(2) is ((size > 1)): the depth grows while the number of comparisons stays at one, so only
// the nesting limit is tested.
std::wstring Nested(int levels)
{
    return std::wstring(levels, L'(') + L"size > 1" + std::wstring(levels, L')');
}

class CriteriaParserTest : public PluginUnitTest {
protected:
    // The last error's text after Kestr_GetFindResult searched the test's folder with `criteria`.
    std::string SearchOutcome(const std::wstring& criteria)
    {
        fmx::DataVectUniquePtr parameters =
            kshost::MakeParameters({kshost::Value::Text(wstring_to_utf8(criteria)), kshost::Value::Text(dir.string())});
        fmx::ExprEnvUniquePtr environment;
        fmx::DataUniquePtr result;
        // A refused text still has to return 0 here: the refusal is reported through the last
        // error, not through the function's own result.
        EXPECT_EQ(Kestr_GetFindResult(123, *environment, *parameters, *result), 0);
        return wstring_to_utf8(GetLastErrorDescription());
    }
};

}  // namespace

TEST_F(CriteriaParserTest, AcceptedAndRefusedTexts)
{
    // Has to come before the first Parse, since dates are read as local time. It also keeps the
    // expected texts independent of the machine's own zone.
    SetTimeZone("EST5EDT");
    const std::wstring name255(255, L'n'), name256(256, L'n');
    // Also stands for a null tree on the actual side below, so one comparison checks both
    // outcomes.
    const std::string refused = "";
    const struct {
        std::wstring text;
        std::string tree;  // empty: refused
    } cases[] = {
        // comparisons, with and without blanks
        {L"name = *.txt", "name=*.txt"},
        {L"name=*.txt", "name=*.txt"},
        {L" \t name = a \r\n", "name=a"},
        {L"size>=5", "size>=5"},
        {L"kind = \"Plain Text*\"", "kind=Plain Text*"},
        {L"readonly = 1", "readonly=1"},
        {L"archive != 0", "archive<>0"},
        // connectives: "and" before "or", both from the left, case ignored; "not" exact
        {L"name = a or name = b and name = c", "or(name=a,and(name=b,name=c))"},
        {L"name = a and name = b or name = c and name = d", "or(and(name=a,name=b),and(name=c,name=d))"},
        {L"name = a or name = b or name = c", "or(or(name=a,name=b),name=c)"},
        {L"name = a and name = b and name = c", "and(and(name=a,name=b),name=c)"},
        {L"name = a AND name = b", "and(name=a,name=b)"},
        {L"name = a Or name = b", "or(name=a,name=b)"},
        {L"not (size > 0)", "not(size>0)"},
        {L"not (not (size > 0))", "not(not(size>0))"},
        {L"((name = a) or (size > 1)) and hidden = 0", "and(or(name=a,size>1),hidden=0)"},
        {L"name = x and (size > 1 or size < 0)", "and(name=x,or(size>1,size<0))"},
        {L"NOT (size > 0)", refused},
        {L"not size > 0", refused},
        {L"Name = x", refused},
        {L"foo = 1", refused},
        {L"name = a xor name = b", refused},
        {L"name = a and", refused},
        {L"name = a or or name = b", refused},
        // operator forms
        {L"size <> 5", "size<>5"},
        {L"size != 5", "size<>5"},
        {L"size \u2260 5", "size<>5"},
        {L"size \u2264 5", "size<=5"},
        {L"size \u2265 5", "size>=5"},
        {L"size\u00E2\u0089\u00A05", "size<>5"},
        {L"size\u00E2\u0089\u00A45", "size<=5"},
        {L"size \u00E2\u0089\u00A5 5", "size>=5"},
        {L"size\u22655", refused},
        {L"size =< 5", refused},
        {L"size 5", refused},
        {L"size >", refused},
        // operators per attribute: only the dates and size take an ordering
        {L"modified > 01.02.2020", "modified>2020-02-01 00:00:00"},
        {L"created <= 01.02.2020", "created<=2020-02-01 00:00:00"},
        {L"accessed < 01.02.2020", "accessed<2020-02-01 00:00:00"},
        {L"name < x", refused},
        {L"type >= file", refused},
        {L"kind <= a", refused},
        {L"readonly < 1", refused},
        {L"hidden > 0", refused},
        {L"archive >= 1", refused},
        {L"fmType > file", refused},
        // flags and sizes
        {L"hidden = 1", "hidden=1"},
        {L"hidden = 01", "hidden=1"},
        {L"hidden = -0", "hidden=0"},
        {L"hidden = 2", refused},
        {L"hidden = -1", refused},
        {L"hidden = yes", refused},
        {L"size = -5", "size=-5"},
        {L"size > 99999999999", "size>99999999999"},
        {L"size > 99999999999999999999", "size>9223372036854775807"},
        {L"size = 10KB", refused},
        {L"size = \"5\"", refused},
        // type words
        {L"type = file", "type=1"},
        {L"type = \"folder\"", "type=2"},
        {L"type = files", refused},
        {L"fmType = folder", "fmType=0"},
        {L"fmType = quicktime", "fmType=2"},
        {L"fmType = \"image\"", "fmType=3"},
        {L"fmType = computer", refused},
        // texts, quotes and escapes
        {L"name = \"my file.txt\"", "name=my file.txt"},
        {L"name = \"say \\\"hi\\\"\"", "name=say \"hi\""},
        {L"name = \"a\\\\b\"", "name=a\\b"},
        {L"name = \"a!b\"", "name=a!b"},
        {L"name = \"a\u00E2b\"", "name=a\u00E2b"},
        {L"name = a!b", refused},
        {L"name = a\u00E2b", refused},
        {L"name = " + name255, "name=" + std::string(255, 'n')},
        {L"name = " + name256, refused},
        {L"name =", refused},
        {L"name = \"\"", refused},
        {L"name = \"abc", refused},
        // dates and times
        {L"modified = 29.02.2000", "modified=2000-02-29 00:00:00"},
        {L"modified = 29.02.2028", "modified=2028-02-29 00:00:00"},
        {L"modified = 1.2.2020", "modified=2020-02-01 00:00:00"},
        {L"modified = 01.02.2020 23:59:59", "modified=2020-02-01 23:59:59"},
        {L"modified = \"01.02.2020\" 12:00:00", "modified=2020-02-01 12:00:00"},
        {L"modified = 01.02.2020 and size > 1", "and(modified=2020-02-01 00:00:00,size>1)"},
        {L"modified = 29.02.2021", refused},
        {L"modified = 31.11.2020", refused},
        {L"modified = 31.04.2020", refused},
        {L"modified = 00.01.2020", refused},
        {L"modified = 01.13.2020", refused},
        {L"modified = 01.01.1969", refused},
        {L"modified = 01.01.2030", refused},
        {L"modified = 01.02.2020 24:00:00", refused},
        {L"modified = 01.02.2020 12:30", refused},
        {L"modified = \"01.02.2020 12:00:00\"", refused},
        {L"modified = 2020-02-01", refused},
        // what follows a complete expression, brackets
        {L"(name = a)", "name=a"},
        {L"name = a b", refused},
        {L"name = a)", refused},
        {L"(name = a", refused},
        {L"", refused},
        {L"   ", refused},
        // nesting is bounded
        {Nested(kCriteriaMaxNesting), "size>1"},
        {Nested(kCriteriaMaxNesting + 1), refused},
    };
    for (const auto& c : cases) {
        const std::string label = wstring_to_utf8(c.text);
        std::unique_ptr<KSBinaryTreeNode> tree = KSExpressionParser::Parse(c.text);
        EXPECT_EQ(tree ? Describe(*tree) : refused, c.tree) << label;
        EXPECT_EQ(SearchOutcome(c.text), c.tree.empty() ? "-017 (Invalid parse expression)" : "000 (OK)") << label;
        if (!c.tree.empty())
            continue;
        try {
            // A constructor cannot return null, so here the refusal has to arrive as an exception,
            // and getting past this line is the failure.
            KSBinaryTree<KSExpressionParser> refusedTree(c.text);
            ADD_FAILURE() << label;
        } catch (const KSPlugin_Exception& e) {
            EXPECT_EQ(e.GetErrorCode(), -17) << label;
            EXPECT_STREQ(e.what(), "Invalid parse expression") << label;
        }
    }
}

// Exactly kCriteriaMaxComparisons comparisons are accepted and one more is refused. The text has
// no brackets, so bracket depth plays no part.
TEST(CriteriaParser, ComparisonsAreBoundedInNumber)
{
    std::wstring text = L"size > 1";
    // Starts at 1 because `text` already holds one comparison: with a limit of 3 the loop runs
    // twice and leaves three.
    for (int i = 1; i < kCriteriaMaxComparisons; ++i)
        text += L" or size > 1";
    EXPECT_TRUE(KSExpressionParser::Parse(text));
    EXPECT_FALSE(KSExpressionParser::Parse(text + L" or size > 1"));
}

// GetToken skips blanks from the start position and reports the token as the range from `position`
// up to, but not including, `end`. Passing `end` back in as the next start walks through a text:
// name=*.txt gives 0 to 4, 4 to 5 and 5 to 10.
TEST(CriteriaParser, TokensAndTheirEnds)
{
    const struct {
        const wchar_t* text;
        size_t start;
        bool found;
        size_t position, end;
    } cases[] = {
        {L"name=*.txt", 0, true, 0, 4},   {L"name=*.txt", 4, true, 4, 5},   {L"name=*.txt", 5, true, 5, 10},
        {L"  (a", 0, true, 2, 3},         {L"a \"b\\\"c\" d", 1, true, 2, 8}, {L"\"open", 0, false, 0, 0},
        {L" \t\r\n", 0, false, 0, 0},     {L"=<>x", 0, true, 0, 3},         {L"x\u2260y", 0, true, 0, 3},
    };
    for (const auto& c : cases) {
        size_t position = c.start, end = 0;
        EXPECT_EQ(GetToken(c.text, position, end), c.found) << LogText(c.text) << " from " << c.start;
        if (c.found) {
            EXPECT_EQ(position, c.position) << LogText(c.text);
            EXPECT_EQ(end, c.end) << LogText(c.text);
        } else {
            // Without a token the start is left as it was. Nothing is promised about `end` in that
            // case.
            EXPECT_EQ(position, c.start) << LogText(c.text);
        }
    }
}

TEST(CriteriaParser, ACloneIsADeepCopy)
{
    // Parses to and(not(or(name=a,size>5)),hidden=1), so the clone has to cope with all three
    // connectives and with text, number and flag operands.
    std::unique_ptr<KSBinaryTreeNode> tree = KSExpressionParser::Parse(L"not (name = a or size > 5) and hidden = 1");
    ASSERT_TRUE(tree);
    std::unique_ptr<KSBinaryTreeNode> copy = KSBinaryTreeNode::CloneNode(*tree);
    EXPECT_EQ(Describe(*copy), Describe(*tree));
    // Equal text would also hold for shared children. The different address shows that the copy
    // has a left child of its own; deeper nodes are compared only by their text.
    EXPECT_NE(copy->left.get(), tree->left.get());
}
