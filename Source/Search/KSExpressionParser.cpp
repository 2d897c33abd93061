/*
 * Turns a criteria text into a tree by recursive descent. A composed expression reads operands
 * joined by connectives; an operand is a bracketed expression, which recurses, a "not" before
 * brackets, or a comparison of attribute, operator and value. Functions look ahead with GetToken
 * on a copy of the position and move the real one when they accept what they saw. A refusal
 * anywhere comes back as null or false and gives up the whole text, so the position means nothing
 * after it. One Budget is passed by reference through the whole parse to limit nesting and
 * comparisons.
 */
#include "KSExpressionParser.h"

#include <cstring>
#include <limits>
#include <locale>
#include <map>
#include <utility>
#include <vector>

namespace {

typedef std::unique_ptr<KSBinaryTreeNode> NodePtr;

bool IsWhiteSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// These characters end an unquoted word, so "size>=10" splits without spaces. 0x00E2 is here
// because it starts the three-character operator forms; a text value containing that letter
// therefore needs quotes.
bool IsDelimiter(wchar_t c)
{
    return IsWhiteSpace(c) || c == L'!' || c == L'"' || c == L'(' || c == L')' || c == L'<' || c == L'=' ||
           c == L'>' || c == 0x00E2;
}

// Holds every character of the multi-character operator forms, so that GetToken can take a whole
// sign as one token. A run that is no known form, such as "=<", is refused later by the lookup.
bool IsOperatorCharacter(wchar_t c)
{
    return c == L'=' || c == L'<' || c == L'>' || c == L'!' || c == 0x00E2 || c == 0x0089 || c == 0x00A0 ||
           c == 0x00A5 || c == 0x00A4;
}

struct Word {
    const wchar_t* text;
    int32_t id;
};

// Matched exactly, case included: "fmType" is an attribute, "fmtype" is not.
const Word kAttributeWords[] = {
    {L"name", kCriterionName},         {L"type", kCriterionType},     {L"created", kCriterionCreated},
    {L"modified", kCriterionModified}, {L"accessed", kCriterionAccessed}, {L"size", kCriterionSize},
    {L"kind", kCriterionKind},         {L"readonly", kCriterionReadOnly}, {L"hidden", kCriterionHidden},
    {L"archive", kCriterionArchive},   {L"fmType", kCriterionFMType},
};

// Each form of each comparison; the three-character forms are the UTF-8 bytes of the signs.
const Word kOperatorForms[] = {
    {L"=", kCriterionEqual},
    {L"<>", kCriterionNotEqual},
    {L"!=", kCriterionNotEqual},
    {L"\u2260", kCriterionNotEqual},
    {L"\u00E2\u0089\u00A0", kCriterionNotEqual},
    {L"<=", kCriterionLessOrEqual},
    {L"\u2264", kCriterionLessOrEqual},
    {L"\u00E2\u0089\u00A4", kCriterionLessOrEqual},
    {L">=", kCriterionGreaterOrEqual},
    {L"\u2265", kCriterionGreaterOrEqual},
    {L"\u00E2\u0089\u00A5", kCriterionGreaterOrEqual},
    {L"<", kCriterionLess},
    {L">", kCriterionGreater},
};

// The same word has different ids in the two tables: "file" is 1 for type and 4 for fmType,
// "folder" 2 and 0. The tables cannot be merged.
const Word kTypeWords[] = {{L"file", kCriterionItemFile}, {L"folder", kCriterionItemFolder}};
const Word kFMTypeWords[] = {{L"folder", 0}, {L"volume", 1}, {L"quicktime", 2}, {L"image", 3}, {L"file", 4}};

// Finds the exact word in a table whose length is deduced from the array; `id` keeps its value
// when the word is not there.
template <size_t N>
bool FindWord(const Word (&words)[N], const std::wstring& text, int32_t& id)
{
    for (const Word& word : words)
        if (text == word.text) {
            id = word.id;
            return true;
        }
    return false;
}

// The (attribute, operator) pairs that are refused: only the dates and size take an ordering.
const std::multimap<int32_t, int32_t> kCriterionOperatorTable = [] {
    std::multimap<int32_t, int32_t> table;
    for (int32_t attribute : {kCriterionName, kCriterionType, kCriterionKind, kCriterionReadOnly, kCriterionHidden,
                              kCriterionArchive, kCriterionFMType})
        for (int32_t op : {kCriterionLessOrEqual, kCriterionGreaterOrEqual, kCriterionLess, kCriterionGreater})
            table.emplace(attribute, op);
    return table;
}();

// A pair that is not in the table is allowed, so a new attribute accepts orderings until it is
// added to the table's list.
bool IsRefusedPair(int32_t attribute, int32_t op)
{
    auto range = kCriterionOperatorTable.equal_range(attribute);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == op)
            return true;
    return false;
}

// Used for the connectives, which are accepted in any case, such as "AND".
std::wstring LowerCase(const std::wstring& text)
{
    std::locale global;
    std::wstring lower = text;
    for (wchar_t& c : lower)
        c = std::tolower(c, global);
    return lower;
}

// A whole decimal integer with an optional sign, clamped to the 64-bit range.
bool ReadInteger(const std::wstring& text, int64_t& number)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    // A sign without digits, or an empty token, is no number.
    if (i == text.size())
        return false;
    // The negative range reaches one further than the positive one: 2^63 against 2^63 - 1.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        unsigned digit = static_cast<unsigned>(text[i] - L'0');
        // Tests for overflow before multiplying. For 9223372036854775808 the last digit 8 meets
        // 922337203685477580 > 922337203685477579, so the result stays at 9223372036854775807. The
        // scan goes on after clamping, so a later character that is not a digit still refuses the
        // text.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    // A magnitude of 2^63 does not fit a signed 64-bit number, so the minimum is given directly
    // instead of by negation.
    number = negative ? (magnitude == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude))
                      : static_cast<int64_t>(magnitude);
    return true;
}

// "\"" becomes a quote, then "\\" one backslash, each scanning from the left.
void Unescape(std::wstring& text, const std::wstring& pair, wchar_t single)
{
    // The search resumes after the character just written, so a replacement never becomes part of
    // the next pair: four backslashes become two.
    for (size_t at = text.find(pair); at != std::wstring::npos; at = text.find(pair, at + 1))
        text.replace(at, 2, 1, single);
}

bool ReadTextValue(std::wstring token, KSBinaryTreeNode& node)
{
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (token.size() > 1 && token.front() == L'"' && token.back() == L'"')
        token = token.substr(1, token.size() - 2);
    // The order matters: two backslashes and a quote become one backslash and a quote. With the
    // steps swapped, the same three characters would end up as a quote alone.
    Unescape(token, L"\\\"", L'"');
    Unescape(token, L"\\\\", L'\\');
    // A text that is too long is refused, not cut: 255 characters fit with their terminator, 256
    // do not.
    if (token.empty() || token.size() >= kCriterionTextCapacity)
        return false;
    // The extra character is the terminator, which the calculator relies on when it reads the
    // value as a C string.
    std::memcpy(node.value.text, token.c_str(), (token.size() + 1) * sizeof(wchar_t));
    return true;
}

// Takes off the quotes without resolving escapes. Sizes and flags do not pass through here, so a
// quoted number is refused.
std::wstring WithoutQuotes(const std::wstring& token)
{
    if (!token.empty() && token.front() == L'"')
        return token.size() >= 2 ? token.substr(1, token.size() - 2) : std::wstring();
    return token;
}

// Reads up to three numbers separated by `separator`, each as the C scanner's "%Nd" reads it
// (white space skipped, an optional sign, at most `widths[i]` characters in all). Answers how many
// were read; `consumed` is how far the scan got when all three were.
int ScanNumbers(const std::wstring& text, wchar_t separator, const int (&widths)[3], int (&values)[3],
                size_t& consumed)
{
    auto isSpace = [](wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); };
    size_t p = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p >= text.size() || text[p] != separator)
                return i;
            ++p;
        }
        while (p < text.size() && isSpace(text[p]))
            ++p;
        int width = widths[i];
        bool negative = false;
        if (p < text.size() && (text[p] == L'+' || text[p] == L'-')) {
            negative = text[p++] == L'-';
            --width;
        }
        size_t digits = p;
        int value = 0;
        // The width limit also keeps the value small enough for an int. "123.1.2020" with width 2
        // reads 12, then finds "3" where the separator belongs, and the scan answers 1.
        while (width > 0 && p < text.size() && text[p] >= L'0' && text[p] <= L'9') {
            value = value * 10 + (text[p++] - L'0');
            --width;
        }
        if (p == digits)
            return i;
        values[i] = negative ? -value : value;
    }
    consumed = p;
    return 3;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Takes ownership of both operands. `right` must not be null, as a node with only a left child is
// read as a "not".
NodePtr Logical(int64_t connective, NodePtr left, NodePtr right)
{
    auto node = std::make_unique<KSBinaryTreeNode>();
    node->logicalOperator = connective;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

// Fills the union member that the calculator reads for this attribute, so both switches must
// change together. `position` enters after the value token and is moved only by the dates, which
// may take a time token as well.
bool ReadValue(int32_t attribute, const std::wstring& token, const std::wstring& text, size_t& position,
               KSBinaryTreeNode& node)
{
    switch (attribute) {
    case kCriterionName:
    case kCriterionKind:
        return ReadTextValue(token, node);
    case kCriterionType:
        return FindWord(kTypeWords, WithoutQuotes(token), node.value.word);
    case kCriterionFMType:
        return FindWord(kFMTypeWords, WithoutQuotes(token), node.value.word);
    case kCriterionCreated:
    case kCriterionModified:
    case kCriterionAccessed:
        return GetTimeDateFromString(WithoutQuotes(token), text, position, node.value.number);
    case kCriterionSize:
        return ReadInteger(token, node.value.number);
    // The attributes left are the three flags, which accept 0 and 1 alone.
    default: {
        int64_t flag = 0;
        if (!ReadInteger(token, flag) || (flag != 0 && flag != 1))
            return false;
        node.value.flag = static_cast<uint8_t>(flag);
        return true;
    }
    }
}

}  // namespace

// A token is a word, a quoted text with its quotes, a single bracket or a run of operator
// characters. "size>=10" gives "size", ">=" and "10".
bool GetToken(const std::wstring& text, size_t& position, size_t& end)
{
    size_t start = position;
    if (!SkipWhiteSpace(text, start))
        return false;
    const wchar_t first = text[start];
    size_t stop = start + 1;
    if (!IsDelimiter(first)) {
        while (stop < text.size() && !IsDelimiter(text[stop]))
            ++stop;
    } else if (first == L'"') {
        // A quote right after a backslash belongs to the text and does not close it.
        while (stop < text.size() && (text[stop] != L'"' || text[stop - 1] == L'\\'))
            ++stop;
        // An unclosed quote gives no token, the same answer as at the end of the text; Parse tells
        // the two apart by the text that remains.
        if (stop == text.size())
            return false;
        ++stop;
    } else if (first != L'(' && first != L')') {
        while (stop < text.size() && IsOperatorCharacter(text[stop]))
            ++stop;
    }
    position = start;
    end = stop;
    return true;
}

bool SkipWhiteSpace(const std::wstring& text, size_t& position)
{
    size_t at = position;
    while (at < text.size() && IsWhiteSpace(text[at]))
        ++at;
    if (at >= text.size())
        return false;
    position = at;
    return true;
}

bool CheckDateCorrectness(const std::tm& fields)
{
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (fields.tm_year < 1970 || fields.tm_year > 2029)
        return false;
    if (fields.tm_mon < 1 || fields.tm_mon > 12)
        return false;
    // The month is known to be 1 to 12 here, so the index is valid. 29.02.2020 passes and
    // 29.02.2021 does not.
    int days = kMonthDays[fields.tm_mon - 1] + (fields.tm_mon == 2 && IsLeapYear(fields.tm_year) ? 1 : 0);
    if (fields.tm_mday < 1 || fields.tm_mday > days)
        return false;
    if (fields.tm_sec < 0 || fields.tm_sec > 59)
        return false;
    if (fields.tm_min < 0 || fields.tm_min > 59)
        return false;
    return fields.tm_hour >= 0 && fields.tm_hour <= 23;
}

bool GetTimeDateFromString(const std::wstring& date, const std::wstring& text, size_t& position, int64_t& time)
{
    int day[3] = {0, 0, 0};
    size_t consumed = 0;
    // The whole token must be used up: "1.2.20201" leaves a digit after the four-digit year and is
    // refused.
    if (ScanNumbers(date, L'.', {2, 2, 4}, day, consumed) != 3 || consumed != date.size())
        return false;
    int clock[3] = {0, 0, 0};
    size_t start = position, end = 0;
    if (GetToken(text, start, end)) {
        const std::wstring token = text.substr(start, end - start);
        // Read into a separate array, so that a partial read does not leak into the clock, which
        // stays at 00:00:00 for a bare date.
        int read[3] = {0, 0, 0};
        // Fewer than three numbers means the next token is no time and is left for the caller.
        // After "01.02.2020 12:30" the caller finds "12:30" where a connective belongs and refuses
        // the text.
        if (ScanNumbers(token, L':', {2, 2, 2}, read, consumed) == 3) {
            if (consumed != token.size())
                return false;
            std::copy(read, read + 3, clock);
            start = end;
        }
        position = start;
    }
    std::tm fields{};
    fields.tm_mday = day[0];
    fields.tm_mon = day[1];
    fields.tm_year = day[2];
    fields.tm_hour = clock[0];
    fields.tm_min = clock[1];
    fields.tm_sec = clock[2];
    if (!CheckDateCorrectness(fields))
        return false;
    // mktime counts years from 1900 and months from 0, so this shift must come after the check,
    // which expects the written values.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    // Lets mktime find out whether daylight-saving time applies on that date.
    fields.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&fields);
    if (seconds == static_cast<std::time_t>(-1))
        return false;
    time = static_cast<int64_t>(seconds);
    return true;
}

std::unique_ptr<KSBinaryTreeNode> KSExpressionParser::Parse(std::wstring text)
{
    size_t position = 0;
    Budget budget;
    NodePtr tree = ParseComposedExpression(text, position, budget);
    // The composed expression stops without an error at a ")" or where no token can be read.
    // Anything still left, such as the bracket in "size = 1)" or an unclosed quote, makes the text
    // invalid here.
    if (!tree || SkipWhiteSpace(text, position))
        return nullptr;
    return tree;
}

std::unique_ptr<KSBinaryTreeNode> KSExpressionParser::ParseComposedExpression(const std::wstring& text,
                                                                              size_t& position, Budget& budget)
{
    // connectives[i] stands between operands[i] and operands[i + 1], so there is always one
    // operand more than connectives.
    std::vector<NodePtr> operands;
    std::vector<int64_t> connectives;
    NodePtr first = GetUnaryExpressionNode(text, position, budget);
    if (!first)
        return nullptr;
    operands.push_back(std::move(first));
    for (;;) {
        size_t start = position, end = 0;
        if (!GetToken(text, start, end))
            break;
        const std::wstring token = text.substr(start, end - start);
        // The bracket is not consumed; ParseExpressionInBrackets reads it after this function
        // returns.
        if (token == L")")
            break;
        const std::wstring word = LowerCase(token);
        if (word != L"and" && word != L"or")
            return nullptr;
        connectives.push_back(word == L"and" ? kLogicalAnd : kLogicalOr);
        position = end;
        NodePtr next = GetUnaryExpressionNode(text, position, budget);
        if (!next)
            return nullptr;
        operands.push_back(std::move(next));
    }
    // every "and" first, from the left, then every "or"
    std::vector<NodePtr> disjuncts;
    // For "a or b and c or d" the list grows as [a], [a, b], [a, b and c], [a, b and c, d]; the
    // second loop joins it into ((a or (b and c)) or d).
    disjuncts.push_back(std::move(operands[0]));
    for (size_t i = 0; i < connectives.size(); ++i) {
        if (connectives[i] == kLogicalAnd)
            disjuncts.back() = Logical(kLogicalAnd, std::move(disjuncts.back()), std::move(operands[i + 1]));
        else
            disjuncts.push_back(std::move(operands[i + 1]));
    }
    // The tree leans to the left, so its depth grows with the number of operands even without
    // brackets. That is why comparisons are limited as well as nesting.
    NodePtr tree = std::move(disjuncts[0]);
    for (size_t i = 1; i < disjuncts.size(); ++i)
        tree = Logical(kLogicalOr, std::move(tree), std::move(disjuncts[i]));
    return tree;
}

std::unique_ptr<KSBinaryTreeNode> KSExpressionParser::GetUnaryExpressionNode(const std::wstring& text,
                                                                             size_t& position, Budget& budget)
{
    size_t start = position, end = 0;
    if (!GetToken(text, start, end))
        return nullptr;
    const std::wstring token = text.substr(start, end - start);
    // Matched in lower case only, and brackets must follow: "not (size = 1)" is accepted, "not
    // size = 1" is refused.
    if (token == L"not") {
        position = end;
        NodePtr inner = ParseExpressionInBrackets(text, position, budget);
        if (!inner)
            return nullptr;
        auto node = std::make_unique<KSBinaryTreeNode>();
        node->logicalOperator = kLogicalAnd;
        // A left child without a right one is what marks the node as a "not"; its connective is
        // not consulted in evaluation.
        node->left = std::move(inner);
        return node;
    }
    // The position still stands before the bracket, because the called function reads the "("
    // itself.
    if (token == L"(")
        return ParseExpressionInBrackets(text, position, budget);
    position = end;
    return ParseBaseExpression(text, token, position, budget);
}

std::unique_ptr<KSBinaryTreeNode> KSExpressionParser::ParseExpressionInBrackets(const std::wstring& text,
                                                                                size_t& position, Budget& budget)
{
    size_t start = position, end = 0;
    if (!GetToken(text, start, end) || text.compare(start, end - start, L"(") != 0)
        return nullptr;
    // Counts the brackets open at the moment: 64 levels pass and the 65th is refused. The count
    // drops again after the inner expression, so brackets side by side do not add up.
    if (++budget.nesting > kCriteriaMaxNesting)
        return nullptr;
    position = end;
    NodePtr tree = ParseComposedExpression(text, position, budget);
    --budget.nesting;
    if (!tree)
        return nullptr;
    start = position;
    if (!GetToken(text, start, end) || text.compare(start, end - start, L")") != 0)
        return nullptr;
    position = end;
    return tree;
}

std::unique_ptr<KSBinaryTreeNode> KSExpressionParser::ParseBaseExpression(const std::wstring& text,
                                                                          const std::wstring& attributeToken,
                                                                          size_t& position, Budget& budget)
{
    auto node = std::make_unique<KSBinaryTreeNode>();
    if (!FindWord(kAttributeWords, attributeToken, node->attribute))
        return nullptr;
    // Counted over the whole text and never lowered, so it bounds the number of leaves in the
    // tree.
    if (++budget.comparisons > kCriteriaMaxComparisons)
        return nullptr;
    size_t start = position, end = 0;
    if (!GetToken(text, start, end) || !FindWord(kOperatorForms, text.substr(start, end - start), node->comparisonOperator))
        return nullptr;
    if (IsRefusedPair(node->attribute, node->comparisonOperator))
        return nullptr;
    start = end;
    if (!GetToken(text, start, end))
        return nullptr;
    // Starts after the value token and may move on: in "modified >= 01.02.2020 12:00:00" the token
    // is the date, and reading it also takes the time.
    size_t after = end;
    if (!ReadValue(node->attribute, text.substr(start, end - start), text, after, *node))
        return nullptr;
    position = after;
    return node;
}
