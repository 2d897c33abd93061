#include "KSHostRecords.h"

#include <cstdlib>

namespace {

// The next number as strtol reads it (0 where there are no digits), kept as its low 16 bits.
int16_t ReadCoordinate(const char*& text)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    text = end;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(value) & 0xFFFFu));
}

}  // namespace

bool GetRectFromBoundsString(const char* text, Rect& bounds)
{
    if (!text)
        return false;
    const char* next = text;
    bounds.left = ReadCoordinate(next);
    if (*text == 0)
        return false;
    const char* rest = next;
    bounds.top = ReadCoordinate(next);
    if (*rest == 0)
        return false;
    rest = next;
    bounds.right = ReadCoordinate(next);
    if (*rest == 0)
        return false;
    bounds.bottom = ReadCoordinate(next);
    if (bounds.top > bounds.bottom)
        return false;
    return bounds.left <= bounds.right;
}
