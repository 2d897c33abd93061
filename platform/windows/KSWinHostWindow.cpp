/*
 * Finds the host's main window by the class name that belongs to its API level, and works out how
 * far its layout view is scrolled. The offset comes from walking two levels of child windows below
 * a probed point, down to the scroll bar controls, and turning each bar's state into a distance.
 * Nothing is cached: each call asks the system afresh.
 */
#include "KSWinHostWindow.h"

#include <cmath>
#include <cstring>

#include "KSHostFacts.h"
#include "Platform.h"

namespace {

const int kClassNameLength = 250;
// Bits of a scroll bar's state as GetScrollBarInfo reports it; a bar with either one set is left
// out of the offset.
const DWORD kBarInvisible = 0x8000;
const DWORD kBarUnavailable = 0x1;
const UINT kScrollInfoMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct WindowClasses {
    int level;
    const wchar_t* application;
    const wchar_t* runtime;
};

// The classes of the whole API levels the host has had; any other level is that of version 19.
const WindowClasses kClasses[] = {
    {53, L"FMPRO12.0APP", L"FMPRO12.0RUNTIME"}, {54, L"FMPRO13.0APP", L"FMPRO13.0RUNTIME"},
    {55, L"FMPRO14.0APP", L"FMPRO14.0RUNTIME"}, {56, L"FMPRO15.0APP", L"FMPRO15.0RUNTIME"},
    {57, L"FMPRO16.0APP", L"FMPRO16.0RUNTIME"}, {59, L"FMPRO17.0APP", L"FMPRO17.0RUNTIME"},
    {60, L"FMPRO18.0APP", L"FMPRO18.0RUNTIME"}, {70, L"FMPRO20.0APP", L"FMPRO20.0RUNTIME"},
    {71, L"FMPRO20.0APP", L"FMPRO20.0RUNTIME"}, {72, L"FMPRO20.0APP", L"FMPRO20.0RUNTIME"},
    {73, L"FMPRO20.0APP", L"FMPRO20.0RUNTIME"}, {74, L"FMPRO21.0APP", L"FMPRO21.0RUNTIME"},
    {75, L"FMPRO21.0APP", L"FMPRO21.0RUNTIME"}, {76, L"FMPRO22.0APP", L"FMPRO22.0RUNTIME"},
    {77, L"FMPRO22.0APP", L"FMPRO22.0RUNTIME"}, {78, L"FMPRO26.0APP", L"FMPRO26.0RUNTIME"},
    {79, L"FMPRO26.0APP", L"FMPRO26.0RUNTIME"}, {80, L"FMPRO26.0APP", L"FMPRO26.0RUNTIME"},
    {91, L"FMPRO40.0APP", L"FMPRO40.0RUNTIME"}, {92, L"FMPRO40.0APP", L"FMPRO40.0RUNTIME"},
    {93, L"FMPRO40.0APP", L"FMPRO40.0RUNTIME"},
};
// This entry and the next stand outside the table, so their level is never compared.
const WindowClasses kOtherLevel = {0, L"FMPRO19.0APP", L"FMPRO19.0RUNTIME"};
const WindowClasses kBefore52 = {0, L"FMPRO7APP", L"FMPRO7RUNTIME"};

const WindowClasses& ClassesOf(float apiLevel)
{
    if (apiLevel < 52)
        return kBefore52;
    // Exact comparison of floats works here because small whole numbers have an exact float form.
    // Level 57 finds its row; 58 or 57.5 finds none and falls through to kOtherLevel.
    for (const WindowClasses& c : kClasses)
        if (apiLevel == static_cast<float>(c.level))
            return c;
    return kOtherLevel;
}

const int kRuntimeApplication = 2;

std::wstring ClassName(HWND window)
{
    // Zeroed first, so a failed call gives an empty name that matches no class. A longer name is
    // cut to 249 characters, as the count passed includes the terminator.
    wchar_t name[kClassNameLength + 1] = {};
    GetClassNameW(window, name, kClassNameLength);
    return name;
}

// The children of `parent` in order: the first, then each next one.
template <class Visit>
void ForEachChild(HWND parent, Visit visit)
{
    // Visits direct children only, which is why GetLayoutOffset nests two of these walks.
    for (HWND child = FindWindowExW(parent, nullptr, nullptr, nullptr); child; child = GetWindow(child, GW_HWNDNEXT))
        visit(child);
}

// What one scroll bar of the layout view subtracts, and from which coordinate.
void CorrectForBar(HWND bar, Point& offset)
{
    SCROLLBARINFO info = {};
    info.cbSize = sizeof(info);
    RECT client = {};
    // The first state element describes the bar as a whole, the others its parts. On this or the
    // next failure the offset keeps what other bars have contributed.
    if (!GetScrollBarInfo(bar, OBJID_CLIENT, &info) || (info.rgstate[0] & (kBarInvisible | kBarUnavailable)) ||
        !GetClientRect(bar, &client))
        return;
    SCROLLINFO scroll = {};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = kScrollInfoMask;
    if (!GetScrollInfo(bar, SB_CTL, &scroll))
        return;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // The longer side tells the direction: a bar 17 wide and 400 high is vertical, moves `v`, and
    // has a track length of 400.
    if (width < height)
        offset.v -= ScrollBarCorrection(scroll.nMax, scroll.nPage, scroll.nTrackPos, height);
    else
        offset.h -= ScrollBarCorrection(scroll.nMax, scroll.nPage, scroll.nTrackPos, width);
}

}  // namespace

const wchar_t* GetFileMakerAppWindowClass(float apiLevel)
{
    // The table begins at 53, so without this branch level 52 would get the class of version 19.
    if (apiLevel >= 52 && apiLevel < 53)
        return L"FMPRO11.0APP";
    return ClassesOf(apiLevel).application;
}

const wchar_t* GetFileMakerRuntimeWindowClass(float apiLevel)
{
    if (apiLevel == 52)
        return L"FMPRO11.0RUNTIME";
    return ClassesOf(apiLevel).runtime;
}

HWND GetFileMakerMainWindow()
{
    const float level = HostApiLevel();
    const wchar_t* windowClass = HostApplicationType() == kRuntimeApplication ? GetFileMakerRuntimeWindowClass(level)
                                                                               : GetFileMakerAppWindowClass(level);
    // With the desktop as parent, only top-level windows are searched; the null title matches any.
    return FindWindowExW(GetDesktopWindow(), nullptr, windowClass, nullptr);
}

HWND GetChildWindowAtPoint(POINT point, HWND window, HWND& child)
{
    // Looks at immediate children only. The answer is `window` itself when the point lies in it
    // but in no child, and null when it lies outside.
    child = ChildWindowFromPoint(window, point);
    return child;
}

bool IsLayoutViewClass(HWND window)
{
    const std::wstring name = ClassName(window);
    return name == L"AfxWnd120u" || name == L"AfxWnd140u";
}

int ScrollBarCorrection(int maximum, unsigned page, int trackPosition, int length)
{
    // a bar without range or page, or one whose page covers the range, has not moved the layout
    if (maximum <= 0 || page == 0 || static_cast<long long>(maximum) - page + 1 <= 0)
        return 0;
    // The check above subtracts in 64 bits because `page` is unsigned and a larger page would wrap
    // around; it also keeps the divisor below at 1 or more.
    const float max = static_cast<float>(maximum);
    const float pageSize = static_cast<float>(page);
    // `u` is the share of the travel covered, `v * w` the full travel in pixels. For maximum 1000,
    // page 200, length 400 and position 400: u = 400 / 801, v = 0.8, w = 400 / 0.2 = 2000, so the
    // result is 1600 * 400 / 801, cut to 799.
    const float u = static_cast<float>(trackPosition) / (max - pageSize + 1);
    const float v = (max - pageSize) / max;
    const float w = static_cast<float>(length) / (pageSize / max);
    return static_cast<int>(u * (v * w));
}

bool GetLayoutOffset(KSHostWindow window, FMMode mode, Point& offset)
{
    (void)mode;
    // Cleared before anything can fail, as the bars only subtract from it.
    offset.h = 0;
    offset.v = 0;
    RECT client = {};
    if (!GetClientRect(window, &client))
        return false;
    // A point near the bottom edge, right of the middle: a client area of 1000 by 700 gives (565,
    // 688).
    POINT probe = {(client.right + 130) / 2, client.bottom - 12};
    HWND child = nullptr;
    // No child at the probe is not an error: the answer is true with a zero offset. Only an
    // unreadable client area answers false.
    if (!GetChildWindowAtPoint(probe, window, child) || child == window)
        return true;
    ForEachChild(child, [&](HWND view) {
        if (!IsLayoutViewClass(view))
            return;
        ForEachChild(view, [&](HWND bar) {
            if (ClassName(bar) == L"ScrollBar")
                CorrectForBar(bar, offset);
        });
    });
    return true;
}
