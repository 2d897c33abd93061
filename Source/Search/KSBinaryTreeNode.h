// One node of a criteria tree: a comparison of one item attribute with a value, or "and", "or"
// and "not" over its children.
#pragma once

#include <cstdint>
#include <memory>

// The attribute a comparison reads, by id.
enum CriterionAttribute : int32_t {
    kCriterionName = 1,
    kCriterionType = 2,
    kCriterionCreated = 3,
    kCriterionModified = 4,
    kCriterionAccessed = 5,
    kCriterionSize = 6,
    kCriterionKind = 7,
    kCriterionReadOnly = 8,
    kCriterionHidden = 9,
    kCriterionArchive = 10,
    kCriterionFMType = 11,
};

// The comparison, by id; the item's value stands on the left ("<=" is item <= value).
enum CriterionOperator : int32_t {
    kCriterionEqual = 1,
    kCriterionNotEqual = 2,
    kCriterionLessOrEqual = 3,
    kCriterionGreaterOrEqual = 4,
    kCriterionLess = 5,
    kCriterionGreater = 6,
};

// What "type" compares: file or folder; 0 for anything else.
enum eKSCriterionItemType : int32_t {
    kCriterionItemOther = 0,
    kCriterionItemFile = 1,
    kCriterionItemFolder = 2,
};

// The connective of a node with children; a "not" node carries kLogicalAnd too.
enum KSLogicalOperator : int64_t {
    kLogicalAnd = 1,
    kLogicalOr = 2,
};

constexpr size_t kCriterionTextCapacity = 256;  // a text value holds at most 255 characters

// The value of a comparison, read by its attribute: a text (name, kind), a number (size and the
// three times, seconds since 1970), a word (type, fmType) or a flag (readonly, hidden, archive).
union KSCriterionValue {
    wchar_t text[kCriterionTextCapacity];
    int64_t number;
    int32_t word;
    uint8_t flag;
};

struct KSBinaryTreeNode {
    KSBinaryTreeNode();
    ~KSBinaryTreeNode();
    KSBinaryTreeNode(const KSBinaryTreeNode&) = delete;
    KSBinaryTreeNode& operator=(const KSBinaryTreeNode&) = delete;

    // A deep copy of `node` and its subtrees.
    static std::unique_ptr<KSBinaryTreeNode> CloneNode(const KSBinaryTreeNode& node);

    bool IsComparison() const { return !left && !right; }
    bool IsNot() const { return left && !right; }

    std::unique_ptr<KSBinaryTreeNode> left;
    std::unique_ptr<KSBinaryTreeNode> right;
    int64_t logicalOperator = 0;
    int32_t attribute = 0;
    int32_t comparisonOperator = 0;
    KSCriterionValue value;
};
