// The Windows forms of the file dialog's parts that tests look at directly.
#pragma once

#include <string>

// The system dialog's filter list of a file-type filter text: a label and its patterns joined by
// ";", each followed by a zero character, and one more zero after the last pair (nothing for a
// text without groups). False when the text is no valid filter.
bool GetFilterString(const std::wstring& filter, std::wstring& list);

// The answer for a failed open or save dialog, by the dialog's extended error: -50 a bad file
// name, -99 a selection longer than the dialog's buffer (logged), -72 any other (a cancel).
short FileDialogFailure(unsigned long extendedError);
