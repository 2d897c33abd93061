// The few calls of an image kit that thumbnails need: load an image file, resize it, save it with
// the encoder its extension names. Every failure throws a std::exception.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zz {

class Image {
public:
    // The most bytes a decoded or resized picture may take; larger ones are refused before any
    // large allocation.
    static constexpr uint64_t kMaxBytes = 256ull * 1024 * 1024;

    // Decodes the file at `path` (UTF-8): JPEG, PNG, BMP, GIF, TGA, PSD, HDR, PIC, PNM.
    explicit Image(const std::string& path);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int channels() const { return mChannels; }

    // Scales the pixels to `width` by `height` (each side on its own).
    void resize(int width, int height);
    // Writes the picture to `path` (UTF-8) with the encoder its extension names: ".jpeg", ".jpg"
    // (at `quality`, 1 to 100), ".png" or ".bmp". The file must not exist yet.
    void save(const std::string& path, int quality) const;

private:
    int mWidth = 0;
    int mHeight = 0;
    int mChannels = 0;
    std::vector<unsigned char> mPixels;
};

}  // namespace zz
