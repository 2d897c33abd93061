// Exif metadata of a local image file, read with Exiv2.
#pragma once

#include <string>

// Reads the Exif entries of the file at `path` (the narrow form of its native path). The word "All" gives the listing of every
// entry ("key: value\n" each); another key gives that entry's value. False when the file has no
// Exif data or no entry of the key. Library errors (not an image, an invalid key) throw.
bool ReadExif(const std::string& path, const std::string& key, std::string& text);
