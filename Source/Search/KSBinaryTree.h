// The owner of a parsed criteria tree.
#pragma once

#include <memory>
#include <string>

#include "KSBinaryTreeNode.h"
#include "KSErrorCodes.h"
#include "KSPlugin_Exception.h"

template <class Parser>
class KSBinaryTree {
public:
    // Parses the expression up to its first NUL; a text that does not parse throws
    // KSPlugin_Exception -17 "Invalid parse expression".
    explicit KSBinaryTree(const std::wstring& expression)
        : mRoot(Parser::Parse(expression.substr(0, expression.find(L'\0'))))
    {
        if (!mRoot)
            throw KSPlugin_Exception(kserr::kInvalidCriterion, "Invalid parse expression");
    }
    virtual ~KSBinaryTree() = default;

    const KSBinaryTreeNode& Root() const { return *mRoot; }

private:
    std::unique_ptr<KSBinaryTreeNode> mRoot;
};
