// The file-type filter text of the file dialog: one group a line, "[Label] *.a; *.b" or a line of
// patterns that is its own label ("*.txt;*.csv"). Both builds parse it here; the platform's
// dialogs turn the groups into their own lists.
#pragma once

#include <string>
#include <vector>

// Fills `labels` and `patterns` (one list of normalised patterns per label, the empty pattern
// meaning all files); answers whether `filter` is a valid filter. An empty text is valid and has
// no groups.
bool ParseFileTypeFilter(const std::wstring& filter, std::vector<std::wstring>& labels,
                         std::vector<std::vector<std::wstring>>& patterns);

// "*.jpg" and ".jpg" become "jpg", "*.*" becomes empty, "jpg" stays; answers false for "*", "*jpg",
// "*." and ".".
bool NormalizeFileTypePattern(std::wstring& pattern);
