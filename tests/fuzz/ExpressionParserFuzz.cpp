// Criteria expressions of the search: parsed, and a parsed tree evaluated against one item.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KSCalculator.h"
#include "KSExpressionParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<KSBinaryTreeNode> tree = KSExpressionParser::Parse(FuzzWideText(data, size));
    if (!tree)
        return 0;
    static const std::wstring name = L"Report 2020.txt", kind = L"Plain Text";
    ItemInfo item;
    item.name = &name;
    item.kind = &kind;
    item.size = 1234;
    item.modified = 1577836800;
    KSCalculator calculator(tree.get());
    item.flags = calculator.NecessaryItemInfoFlags();
    calculator.Calculate(item);
    return 0;
}
