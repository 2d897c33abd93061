// The host records as the macOS build lays them out.
#pragma once

#include <cstdint>

// The host window, as the host names it: a number.
typedef uintptr_t KSHostWindow;

// Four 16-bit coordinates, top first.
struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Two 16-bit coordinates packed in 32 bits, the horizontal one in the low half.
struct Point {
    int16_t h;
    int16_t v;
};

// Whether the point lies inside the rectangle; a point on an edge is outside.
inline bool RectContainsPoint(const Rect& bounds, const Point& point)
{
    return bounds.left < point.h && point.h < bounds.right && bounds.top < point.v && point.v < bounds.bottom;
}
