/*
 * Copies the colour samples of a pixel buffer into one tight array, without alpha or row padding,
 * and has stb_image_write compress that array, handing the result over piece by piece through a
 * callback.
 */
#include "KSJPEGEncoder.h"

#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace ksgnustep {

static void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool EncodeJPEG(const PixelRows& pixels, int quality, std::vector<unsigned char>& jpeg)
{
    const int colours = pixels.samplesPerPixel - (pixels.hasAlpha ? 1 : 0);
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0 || (colours != 1 && colours != 3))
        return false;
    // Rows may be longer than their pixels, but a shorter one would make the copy read past its
    // end.
    if (pixels.bytesPerRow < pixels.width * pixels.samplesPerPixel)
        return false;
    // With alpha first the colours start one sample later: in four-sample pixels, x = 2 is read at
    // 9, 10 and 11.
    const int skip = pixels.hasAlpha && pixels.alphaFirst ? 1 : 0;
    std::vector<unsigned char> packed;
    packed.reserve(static_cast<size_t>(pixels.width) * pixels.height * colours);
    for (int y = 0; y < pixels.height; ++y) {
        const unsigned char* row = pixels.data + static_cast<size_t>(y) * pixels.bytesPerRow;
        for (int x = 0; x < pixels.width; ++x)
            for (int c = 0; c < colours; ++c)
                packed.push_back(row[x * pixels.samplesPerPixel + skip + c]);
    }
    // Append only adds at the end, so earlier content of the vector would stay in front of the
    // image.
    jpeg.clear();
    return stbi_write_jpg_to_func(&Append, &jpeg, pixels.width, pixels.height, colours, packed.data(), quality) != 0;
}

}  // namespace ksgnustep
