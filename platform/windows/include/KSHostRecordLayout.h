// The host records as the Windows build lays them out: those of the system's RECT and POINT.
#pragma once

#include <cstdint>

// The host window's handle (the system's HWND).
struct HWND__;
typedef HWND__* KSHostWindow;

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct Point {
    int32_t h;
    int32_t v;
};

// Whether the point lies inside the rectangle, as the system tests it: the left and top edges are
// inside, the right and bottom edges outside.
inline bool RectContainsPoint(const Rect& bounds, const Point& point)
{
    return bounds.left <= point.h && point.h < bounds.right && bounds.top <= point.v && point.v < bounds.bottom;
}
