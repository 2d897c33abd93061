// Dropzone bounds ("left top right bottom"): accepted bounds are ordered.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KSHostRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Rect bounds{};
    if (GetRectFromBoundsString(text.c_str(), bounds))
        FuzzExpect(bounds.top <= bounds.bottom && bounds.left <= bounds.right, "accepted bounds are ordered");
    return 0;
}
