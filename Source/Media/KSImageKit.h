// The few calls of an image kit that thumbnails need: load an image file, resize it, save it with
// the encoder its extension names. Every failure throws a std::exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zz {

class Image {
public:
    // The most bytes a decoded or resized picture may take; larger ones are refused before any
    // large allocation.
    static constexpr uint64_t kMaxBytes = 256ull * 1024 * 1024;

    // Decodes the file at `path` (UTF-8): JPEG, PNG, BMP, GIF, TGA, PSD, HDR, PIC, PNM. A JPEG may
    // be decoded at a fraction of its size (1/2, 1/4, 1/8) that is still at least `atLeastWidth`
    // by `atLeastHeight`, where the build has a JPEG decoder that scales.
    explicit Image(const std::string& path, int atLeastWidth = 0, int atLeastHeight = 0);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int channels() const { return mChannels; }

    // Scales the pixels to `width` by `height` (each side on its own).
    void resize(int width, int height);
    // Writes the picture to `path` (UTF-8) with the encoder its extension names: ".jpeg", ".jpg"
    // (at `quality`, 1 to 100), ".png" or ".bmp". The file must not exist yet.
    void save(const std::string& path, int quality) const;

private:
    bool DecodeScaledJPEG(const unsigned char* file, size_t size, int atLeastWidth, int atLeastHeight);

    int mWidth = 0;
    int mHeight = 0;
    int mChannels = 0;
    std::vector<unsigned char> mPixels;
};

}  // namespace zz
