// Evaluates a criteria tree against one item at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "KSBinaryTreeNode.h"
#include "KSItemInfo.h"

class KSCalculator {
public:
    // `root` stays owned by its tree, which outlives the calculator.
    explicit KSCalculator(const KSBinaryTreeNode* root);

    // Bit (attribute id - 1) for every attribute a comparison of the subtree reads.
    static int32_t GetNecessaryItemInfoFlags(const KSBinaryTreeNode& node);
    int32_t NecessaryItemInfoFlags() const { return mNecessary; }

    // Whether the item matches the tree.
    bool Calculate(ItemInfo& item);

    // Whether the whole text matches the mask: "*" any run of characters, "?" one character, any
    // other character itself. Runs in time proportional to mask length x text length.
    static bool CompareStringWithMask(const wchar_t* mask, const wchar_t* text);

private:
    bool CalculateNode(const KSBinaryTreeNode& node);
    bool CalculateBaseOperation(const KSBinaryTreeNode& leaf);
    void Need(int32_t attribute);
    void LowerMasks(const KSBinaryTreeNode& node);

    const KSBinaryTreeNode* mRoot;
    ItemInfo* mItem = nullptr;
    int32_t mNecessary = 0;
    // each name and kind mask, lower-cased once
    std::unordered_map<const KSBinaryTreeNode*, std::u32string> mMasks;
    // the item's text being compared, lower-cased, kept to be reused for the next item
    std::u32string mLowered;
    // each ASCII character lower-cased through the global locale
    std::array<char32_t, 128> mLowerAscii;
};

// The text lower-cased through the global locale, as code points.
std::u32string LowerCodePoints(const std::wstring& text);
// The same, into `points` (emptied first).
void LowerCodePoints(const std::wstring& text, std::u32string& points);
// Whether the whole text matches the mask (both as code points).
bool MatchesMask(const std::u32string& mask, const std::u32string& text);
