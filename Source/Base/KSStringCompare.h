// Comparing keywords.
#pragma once

#include <string>

// Same length, and every character equal after both are turned to upper case through the
// process's global locale; blanks count.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);
bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b);
