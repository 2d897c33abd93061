// The Exif entries of an image file (the Exif group, as AppKit's NSImageEXIFData holds them).
#pragma once

#include <string>
#include <vector>

namespace ksgnustep {

struct ExifEntry {
    enum Kind { kText, kNumber, kNumbers };
    std::string name;  // the tag's name, such as DateTimeOriginal
    Kind kind = kText;
    std::string text;
    std::vector<double> numbers;
};

// Empty when the file cannot be read or holds no Exif entries.
std::vector<ExifEntry> ReadExifEntries(const std::string& path);

}  // namespace ksgnustep
