// The host window on macOS.
#include "Platform.h"

// The host's layouts are not scrolled away from their origin here.
bool GetLayoutOffset(KSHostWindow window, FMMode mode, Point& offset)
{
    (void)window;
    (void)mode;
    offset.h = 0;
    offset.v = 0;
    return true;
}
