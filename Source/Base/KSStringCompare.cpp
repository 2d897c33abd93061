#include "KSStringCompare.h"

#include <locale>

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    std::locale global;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(a[i], global) != std::toupper(b[i], global))
            return false;
    return true;
}
