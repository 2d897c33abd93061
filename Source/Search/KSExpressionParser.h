// The criteria language of the search: comparisons of one item attribute with one value
// (name = *.txt, size > 1000, modified >= 01.02.2020 12:00:00), combined by "and", "or", "not"
// and brackets. The parser turns a text into a tree of KSBinaryTreeNode, or refuses it (null).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "KSBinaryTreeNode.h"

// How deep a text may nest and how many comparisons it may hold, so that a hostile text cannot
// exhaust the stack of the recursive parse, evaluation and release of its tree.
constexpr int kCriteriaMaxNesting = 64;
constexpr int kCriteriaMaxComparisons = 1024;

class KSExpressionParser {
public:
    // The tree of the whole text, or null when the text is not a valid criteria expression.
    static std::unique_ptr<KSBinaryTreeNode> Parse(std::wstring text);

    // What the parse has used of the limits above.
    struct Budget {
        int nesting = 0;
        int comparisons = 0;
    };

    // Positions are character indexes into `text`, advanced past what a function consumed.
    static std::unique_ptr<KSBinaryTreeNode> ParseComposedExpression(const std::wstring& text, size_t& position,
                                                                     Budget& budget);
    static std::unique_ptr<KSBinaryTreeNode> GetUnaryExpressionNode(const std::wstring& text, size_t& position,
                                                                    Budget& budget);
    static std::unique_ptr<KSBinaryTreeNode> ParseExpressionInBrackets(const std::wstring& text, size_t& position,
                                                                       Budget& budget);
    // The attribute token has been read; `position` stands after it.
    static std::unique_ptr<KSBinaryTreeNode> ParseBaseExpression(const std::wstring& text,
                                                                 const std::wstring& attributeToken,
                                                                 size_t& position, Budget& budget);
};

// The next token at or after `position`: true with `position` at its first character and `end`
// after its last; false (position unchanged) when there is none.
bool GetToken(const std::wstring& text, size_t& position, size_t& end);
// Moves `position` to the first character at or after it that is not white space; false when none.
bool SkipWhiteSpace(const std::wstring& text, size_t& position);
// A date token ("d.m.yyyy"), with an optional time token ("h:m:s") that follows it in `text`, as
// seconds since 1970 of that local time. `position` enters at the end of the date token and leaves
// after the time token when one was taken.
bool GetTimeDateFromString(const std::wstring& date, const std::wstring& text, size_t& position, int64_t& time);
// The date checks: `fields` holds the full year and the month counted from 1.
bool CheckDateCorrectness(const std::tm& fields);
