/*
 * Decides whether an item satisfies a criteria tree. Construction prepares the tree once: name and
 * kind masks are lower-cased and filed under the address of their leaf, and a lower-case table for
 * ASCII is filled. Calculate then stores the item and walks the nodes recursively; a leaf has its
 * attribute gathered if the item lacks it, then compares it with the leaf's value. The current
 * item and the lower-casing buffer are members, so one calculator must not evaluate two items at
 * the same time.
 */
#include "KSCalculator.h"

#include <ctime>
#include <locale>

#include <boost/date_time/c_time.hpp>

namespace {

// Cuts a time to the local midnight of its own day.
int64_t LocalMidnight(int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm buffer{};
    std::tm fields = *boost::date_time::c_time::localtime(&t, &buffer);
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
    // the day's own daylight-saving rule, which may differ at midnight from the item's time
    fields.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&fields));
}

// Tells a value that stands for a whole day from one with a time of day. A date written with an
// explicit 00:00:00 is the same number as the bare date, so it counts as a whole day too.
bool IsLocalMidnight(int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm buffer{};
    const std::tm& fields = *boost::date_time::c_time::localtime(&t, &buffer);
    return fields.tm_hour == 0 && fields.tm_min == 0 && fields.tm_sec == 0;
}

template <class T>
bool Compare(int32_t op, T item, T value)
{
    switch (op) {
    case kCriterionEqual:
        return item == value;
    case kCriterionNotEqual:
        return item != value;
    case kCriterionLessOrEqual:
        return item <= value;
    case kCriterionGreaterOrEqual:
        return item >= value;
    case kCriterionLess:
        return item < value;
    case kCriterionGreater:
        return item > value;
    default:
        return false;
    }
}

// Types and flags have no order, so an ordering operator makes the comparison false instead of
// comparing the numbers.
template <class T>
bool CompareEquality(int32_t op, T item, T value)
{
    return (op == kCriterionEqual || op == kCriterionNotEqual) && Compare(op, item, value);
}

}  // namespace

namespace {

std::u32string CodePoints(const std::wstring& text)
{
    std::u32string points;
    points.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        // UTF-16 wide texts: a surrogate pair is one character
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            char32_t low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without
                // its partner is kept as it is.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        points.push_back(c);
    }
    return points;
}

}  // namespace

std::u32string LowerCodePoints(const std::wstring& text)
{
    std::u32string points;
    LowerCodePoints(text, points);
    return points;
}

void LowerCodePoints(const std::wstring& text, std::u32string& points)
{
    points.clear();
    if (text.empty())
        return;
    const std::ctype<wchar_t>& ctype = std::use_facet<std::ctype<wchar_t>>(std::locale());
    // UTF-16 wide texts: a surrogate pair is one character (surrogates have no case)
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(ctype.tolower(text[i]));
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            char32_t low = static_cast<char32_t>(ctype.tolower(text[i + 1]));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        points.push_back(c);
    }
}

namespace {

// An ASCII name as the code points of its lower-cased characters.
struct LoweredAscii {
    // Each character indexes the 128-entry table directly, so the name must hold nothing outside
    // ASCII.
    std::basic_string_view<boost::filesystem::path::value_type> name;
    const std::array<char32_t, 128>& lower;

    size_t size() const { return name.size(); }
    char32_t operator[](size_t i) const { return lower[static_cast<size_t>(name[i])]; }
};

// A template, so that an ASCII name can be matched in place, without building a string of code
// points. With mask "*ab" and text "aab", the first trial matches "a" and fails on the second "a";
// the star then takes one character, the trial restarts at index 1 and "ab" fits.
template <class Text>
bool MatchesMaskOf(const std::u32string& mask, const Text& text)
{
    if (mask.empty())
        return text.size() == 0;
    // After a failed trial, the last star takes one more character and the rest is tried again:
    // stars before it never need to take more, so no trial is repeated.
    size_t m = 0, t = 0;
    size_t star = std::u32string::npos, resume = 0;
    while (t < text.size()) {
        // The star is tested before the literal comparison; otherwise a "*" in the text would use
        // up the mask's star as an ordinary character.
        if (m < mask.size() && mask[m] == U'*') {
            star = m++;
            resume = t;
        } else if (m < mask.size() && (mask[m] == U'?' || mask[m] == text[t])) {
            ++m;
            ++t;
        } else if (star != std::u32string::npos) {
            m = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over at the end match the empty run, so "a*" accepts "a".
    while (m < mask.size() && mask[m] == U'*')
        ++m;
    return m == mask.size();
}

}  // namespace

bool MatchesMask(const std::u32string& mask, const std::u32string& text)
{
    return MatchesMaskOf(mask, text);
}

// The root is dereferenced at once and must not be null. Masks are lower-cased with the global
// locale of this moment, item texts with that of the evaluation, so both agree only while the
// locale stays the same.
KSCalculator::KSCalculator(const KSBinaryTreeNode* root) : mRoot(root), mNecessary(GetNecessaryItemInfoFlags(*root))
{
    LowerMasks(*root);
    const std::ctype<wchar_t>& ctype = std::use_facet<std::ctype<wchar_t>>(std::locale());
    for (size_t c = 0; c < mLowerAscii.size(); ++c)
        mLowerAscii[c] = static_cast<char32_t>(ctype.tolower(static_cast<wchar_t>(c)));
}

int32_t KSCalculator::GetNecessaryItemInfoFlags(const KSBinaryTreeNode& node)
{
    // The range check keeps the shift within 32 bits. "name = a and size > 5" gives 1 | 32 = 33.
    if (node.IsComparison())
        return node.attribute >= 1 && node.attribute <= 32 ? int32_t(1u << (node.attribute - 1)) : 0;
    int32_t flags = 0;
    if (node.left)
        flags |= GetNecessaryItemInfoFlags(*node.left);
    if (node.right)
        flags |= GetNecessaryItemInfoFlags(*node.right);
    return flags;
}

// The keys are node addresses, so the tree must not be rebuilt while the calculator is in use.
void KSCalculator::LowerMasks(const KSBinaryTreeNode& node)
{
    if (node.IsComparison() && (node.attribute == kCriterionName || node.attribute == kCriterionKind))
        mMasks[&node] = LowerCodePoints(node.value.text);
    if (node.left)
        LowerMasks(*node.left);
    if (node.right)
        LowerMasks(*node.right);
}

bool KSCalculator::Calculate(ItemInfo& item)
{
    mItem = &item;
    return CalculateNode(*mRoot);
}

bool KSCalculator::CalculateNode(const KSBinaryTreeNode& node)
{
    if (node.IsNot())
        return !CalculateNode(*node.left);
    if (node.IsComparison())
        return CalculateBaseOperation(node);
    // Catches a node that has a right child but no left one, which is neither a "not" nor a
    // comparison.
    if (!node.left || !node.right)
        return false;
    // When the left side settles the result, the right side is not visited and its attributes are
    // not gathered for it.
    if (node.logicalOperator == kLogicalOr)
        return CalculateNode(*node.left) || CalculateNode(*node.right);
    if (node.logicalOperator == kLogicalAnd)
        return CalculateNode(*node.left) && CalculateNode(*node.right);
    return false;
}

void KSCalculator::Need(int32_t attribute)
{
    const int32_t bit = int32_t(1u << (attribute - 1));
    // An item without a source is taken as already complete. Otherwise the bit set below makes a
    // second comparison of the same attribute reuse what was gathered.
    if (!mItem->source || (mItem->gathered & bit))
        return;
    mItem->source->Gather(bit, *mItem);
    mItem->gathered |= bit;
}

bool KSCalculator::CalculateBaseOperation(const KSBinaryTreeNode& leaf)
{
    // Keeps the shift in Need valid and leaves the archive flag as the one attribute that can
    // reach the default branch below.
    if (leaf.attribute < kCriterionName || leaf.attribute > kCriterionFMType)
        return false;
    const ItemInfo& item = *mItem;
    const int32_t op = leaf.comparisonOperator;
    // An ASCII name is compared through the table, before Need, so the wide name is neither
    // gathered nor lower-cased.
    if (leaf.attribute == kCriterionName && !item.asciiName.empty()) {
        if (op != kCriterionEqual && op != kCriterionNotEqual)
            return false;
        const bool matches = MatchesMaskOf(mMasks[&leaf], LoweredAscii{item.asciiName, mLowerAscii});
        return op == kCriterionEqual ? matches : !matches;
    }
    Need(leaf.attribute);
    switch (leaf.attribute) {
    case kCriterionName:
    case kCriterionKind: {
        if (op != kCriterionEqual && op != kCriterionNotEqual)
            return false;
        // A missing text counts as empty: it fails "kind = a*" but satisfies "kind != a*" and
        // "kind = *".
        const std::wstring* text = leaf.attribute == kCriterionName ? item.name : item.kind;
        if (text)
            LowerCodePoints(*text, mLowered);
        else
            mLowered.clear();
        bool matches = MatchesMask(mMasks[&leaf], mLowered);
        return op == kCriterionEqual ? matches : !matches;
    }
    case kCriterionType:
        return CompareEquality(op, item.type, leaf.value.word);
    case kCriterionFMType:
        return CompareEquality(op, item.fmType, leaf.value.word);
    case kCriterionCreated:
    case kCriterionModified:
    case kCriterionAccessed: {
        const int64_t value = leaf.value.number;
        int64_t time = leaf.attribute == kCriterionCreated    ? item.created
                       : leaf.attribute == kCriterionModified ? item.modified
                                                              : item.accessed;
        // With a bare date the item's time is cut to its day. For 15:00 on 01.02.2020, "=
        // 01.02.2020" and "<= 01.02.2020" hold, while "> 01.02.2020" does not.
        if (IsLocalMidnight(value))
            time = LocalMidnight(time);
        return Compare(op, time, value);
    }
    case kCriterionSize:
        // An item without a size fails every size comparison, "!=" included.
        return item.hasSize && Compare(op, item.size, static_cast<uint64_t>(leaf.value.number));
    case kCriterionReadOnly:
        return CompareEquality(op, uint8_t(item.readOnly), leaf.value.flag);
    case kCriterionHidden:
        return CompareEquality(op, uint8_t(item.hidden), leaf.value.flag);
    default:
        return CompareEquality(op, uint8_t(item.archive), leaf.value.flag);
    }
}

// Unlike the comparisons of a tree, this one keeps the case of both texts. Null counts as empty,
// and an empty mask matches only an empty text.
bool KSCalculator::CompareStringWithMask(const wchar_t* mask, const wchar_t* text)
{
    return MatchesMask(CodePoints(mask ? mask : L""), CodePoints(text ? text : L""));
}
