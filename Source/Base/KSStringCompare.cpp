/*
 * Compares two texts character by character in upper case, one template serving narrow and wide
 * texts.
 */
#include "KSStringCompare.h"

#include <locale>

namespace {

template <class Text>
bool SameIgnoringCase(const Text& a, const Text& b)
{
    // Tested first because the loop below indexes b by the size of a.
    if (a.size() != b.size())
        return false;
    std::locale global;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(a[i], global) != std::toupper(b[i], global))
            return false;
    return true;
}

}  // namespace

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return SameIgnoringCase(a, b);
}

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return SameIgnoringCase(a, b);
}
