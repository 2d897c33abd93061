// The host's main window and its layout view, found by their window classes.
#pragma once

#include "KSWindows.h"

// The main window's class for a host API level: the application's and the runtime's.
const wchar_t* GetFileMakerAppWindowClass(float apiLevel);
const wchar_t* GetFileMakerRuntimeWindowClass(float apiLevel);

// The first top-level window of the class of the current host; null when there is none.
HWND GetFileMakerMainWindow();

// The child of `window` that contains `point` (client coordinates), also stored in `child`.
HWND GetChildWindowAtPoint(POINT point, HWND window, HWND& child);

// Whether `window`'s class is that of the host's layout view.
bool IsLayoutViewClass(HWND window);

// What one scroll bar subtracts from its coordinate: its scroll position in layout units, from
// the bar's range, page, track position and length in pixels. 0 for a bar that cannot scroll
// (range or page 0, or a page that covers the whole range).
int ScrollBarCorrection(int maximum, unsigned page, int trackPosition, int length);
