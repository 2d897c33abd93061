/*
 * Parses a filter text in one pass, a line at a time. ParseFileTypeFilter finds a line's label and
 * hands the rest to ParsePatterns, which splits it and sends each piece through AddPattern to
 * NormalizeFileTypePattern. The first malformed line or piece ends the parse with false. Nothing
 * is kept between calls.
 */
#include "KSFileTypeFilter.h"

#include <algorithm>

namespace {

const size_t kMaxLength = 255;

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

size_t SkipBlanks(const std::wstring& text, size_t position)
{
    while (position < text.size() && IsBlank(text[position]))
        ++position;
    return position;
}

void TrimTrailingBlanks(std::wstring& text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
}

// Where the line whose pattern text starts at `start` ends: its first CR, else its first LF,
// else the end of the text.
size_t LineEnd(const std::wstring& text, size_t start)
{
    size_t end = text.find(L'\r', start);
    if (end == std::wstring::npos)
        end = text.find(L'\n', start);
    return end == std::wstring::npos ? text.size() : end;
}

bool AddPattern(std::wstring piece, std::vector<std::wstring>& group)
{
    TrimTrailingBlanks(piece);
    if (!NormalizeFileTypePattern(piece))
        return false;
    group.push_back(piece);
    return true;
}

// Splits a line's pattern text at its semicolons into normalised patterns.
bool ParsePatterns(std::wstring text, std::vector<std::wstring>& group)
{
    // With "*.a; *.b" the first round adds "a" and erases up to the second star; the last piece,
    // "*.b", has no semicolon and is added after the loop. An empty text still gives one pattern,
    // the empty one.
    for (size_t semicolon = text.find(L';'); semicolon != std::wstring::npos; semicolon = text.find(L';')) {
        if (!AddPattern(text.substr(0, semicolon), group))
            return false;
        text.erase(0, SkipBlanks(text, semicolon + 1));
    }
    return AddPattern(text, group);
}

}  // namespace

bool NormalizeFileTypePattern(std::wstring& pattern)
{
    if (pattern.empty())
        return true;
    if (pattern[0] != L'.' && pattern[0] != L'*')
        return true;
    // Must come before the general star case, which would strip "*.*" to "*" instead of the empty
    // pattern.
    if (pattern == L"*.*") {
        pattern.clear();
        return true;
    }
    if (pattern[0] == L'*') {
        if (pattern.size() < 2 || pattern[1] != L'.')
            return false;
        pattern.erase(0, 2);
        return !pattern.empty();
    }
    pattern.erase(0, 1);
    return !pattern.empty();
}

bool ParseFileTypeFilter(const std::wstring& filter, std::vector<std::wstring>& labels,
                         std::vector<std::vector<std::wstring>>& patterns)
{
    if (filter.empty())
        return true;
    size_t position = 0;
    for (;;) {
        position = SkipBlanks(filter, position);
        if (position >= filter.size())
            return false;
        std::wstring label;
        if (filter[position] == L'[') {
            size_t close = filter.find(L']', position + 1);
            if (close == std::wstring::npos)
                return false;
            label = filter.substr(position + 1, close - position - 1);
            position = close + 1;
        } else if (filter[position] == L'*') {
            // The position stays at the star, so the same text is read again below as the
            // patterns.
            label = filter.substr(position, LineEnd(filter, position) - position);
        } else {
            return false;
        }
        position = SkipBlanks(filter, position);
        size_t end = LineEnd(filter, position);
        std::vector<std::wstring> group;
        // The pattern text is cut to the limit before it is split, so the limit holds for the
        // line's patterns together.
        if (!ParsePatterns(filter.substr(position, std::min(end - position, kMaxLength)), group))
            return false;
        // Label and group are added together, and only once the patterns have parsed, so both
        // lists grow in step. When a later line fails, the groups of earlier lines stay in them.
        labels.push_back(label.substr(0, kMaxLength));
        patterns.push_back(group);
        // A line break that is the text's last character ends the filter; it doesn't open another
        // line.
        if (end + 1 >= filter.size())
            return true;
        position = end + 1;
    }
}
