// The host's window modes, and the rectangles and points of its layouts.
#pragma once

#include <cstdint>

#include "KSHostRecordLayout.h"

// A window mode: the host's Get ( WindowMode ) plus one (the host's further modes give 4 and up).
// Dropzones use kFMModeAny for every mode.
enum FMMode : int32_t { kFMModeBrowse = 1, kFMModeFind = 2, kFMModePreview = 3, kFMModeAny = 5 };

// Reads "left top right bottom" (decimal integers, blanks between) into `bounds`, each number cut
// to 16 bits; false for an empty text, fewer than three numbers, or bounds whose top lies below
// their bottom or whose left lies right of their right. What was read is stored either way.
bool GetRectFromBoundsString(const char* text, Rect& bounds);
