// File-type filters of the file dialog: every label has its list of patterns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "KSFileTypeFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::wstring> labels;
    std::vector<std::vector<std::wstring>> patterns;
    if (ParseFileTypeFilter(FuzzWideText(data, size), labels, patterns))
        FuzzExpect(labels.size() == patterns.size(), "one pattern list a label");
    return 0;
}
