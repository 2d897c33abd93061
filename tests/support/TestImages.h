// Pictures for tests: written with a plain pattern, and read back to check what a function made.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Writes a `width` by `height` RGB picture as PNG or JPEG (by the path's extension).
void WriteTestPicture(const std::filesystem::path& path, int width, int height);

struct DecodedPicture {
    bool decoded = false;
    int width = 0;
    int height = 0;
};
DecodedPicture DecodePicture(const std::vector<unsigned char>& bytes);
