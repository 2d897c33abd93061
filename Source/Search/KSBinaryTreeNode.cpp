/*
 * Creates, releases and deep-copies the nodes of a criteria tree, in which each node owns its two
 * children.
 */
#include "KSBinaryTreeNode.h"

#include <cstring>

KSBinaryTreeNode::KSBinaryTreeNode()
{
    // Clears the bytes directly, so the type of `value` must stay plain data.
    std::memset(&value, 0, sizeof value);
}

KSBinaryTreeNode::~KSBinaryTreeNode()
{
    right.reset();
    left.reset();
}

std::unique_ptr<KSBinaryTreeNode> KSBinaryTreeNode::CloneNode(const KSBinaryTreeNode& node)
{
    auto copy = std::make_unique<KSBinaryTreeNode>();
    copy->logicalOperator = node.logicalOperator;
    copy->attribute = node.attribute;
    copy->comparisonOperator = node.comparisonOperator;
    copy->value = node.value;
    // A missing child stays null in the copy.
    if (node.left)
        copy->left = CloneNode(*node.left);
    if (node.right)
        copy->right = CloneNode(*node.right);
    return copy;
}
