/*
 * Encodes a generated colour gradient with stb into memory and writes it to a file, and decodes a
 * picture's bytes to learn whether they are readable and how large the picture is.
 */
#include "TestImages.h"

#include <fstream>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace {

// stb may hand over the encoded bytes in several pieces, so each is appended to the string behind
// `context`.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

void WriteTestPicture(const std::filesystem::path& path, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            // Red grows with x and green with y. A width of 4 gives the reds 0, 63, 127 and 191,
            // so 255 is never reached.
            p[0] = static_cast<unsigned char>(x * 255 / width);
            p[1] = static_cast<unsigned char>(y * 255 / height);
            p[2] = 128;
        }
    std::string bytes;
    if (path.extension() == ".png")
        stbi_write_png_to_func(Append, &bytes, width, height, 3, pixels.data(), 0);
    else
        stbi_write_jpg_to_func(Append, &bytes, width, height, 3, pixels.data(), 90);
    std::ofstream(path, std::ios::binary) << bytes;
}

DecodedPicture DecodePicture(const std::vector<unsigned char>& bytes)
{
    DecodedPicture picture;
    int channels = 0;
    // The last argument, 0, keeps the picture's own number of channels. The pixels serve only to
    // show that decoding worked and are freed below.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &picture.width,
                                                  &picture.height, &channels, 0);
    picture.decoded = pixels != nullptr;
    stbi_image_free(pixels);
    return picture;
}
