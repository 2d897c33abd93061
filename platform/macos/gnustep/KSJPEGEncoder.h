// JPEG encoding of 8-bit pixels, kept away from GNUstep's encoder, which corrupts the heap for
// images as small as 16 pixels.
#pragma once

#include <vector>

namespace ksgnustep {

struct PixelRows {
    const unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    int samplesPerPixel = 0;  // gray or RGB, with alpha when hasAlpha
    bool hasAlpha = false;
    bool alphaFirst = false;
};

// Quality 1 to 100; the alpha channel is dropped. False for a layout it cannot encode.
bool EncodeJPEG(const PixelRows& pixels, int quality, std::vector<unsigned char>& jpeg);

}  // namespace ksgnustep
