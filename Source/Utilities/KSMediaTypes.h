// Media types (from a file's extension) and the host's item types.
#pragma once

#include <string>

enum MediaType { kMediaNone = 0, kMediaImage = 1, kMediaMovie = 2 };

// Item type codes; kstext::kFMTypeWords holds their words.
enum FMType : unsigned long {
    kFMTypeFolder = 0,
    kFMTypeVolume = 1,
    kFMTypeMovie = 2,
    kFMTypeImage = 3,
    kFMTypeFile = 4,
    kFMTypeComputer = 5
};

// The media type of the path's extension (case counts); true for an image or a movie.
bool GetMediaType(const std::wstring& path, MediaType& type);
// The item type of a path: a folder (whose path gets a trailing separator) or a path written as one
// is a folder, volume or computer; a file is classified by its media type. 0, or -71 when a
// folder's host path text cannot be made. A file-system error other than a missing item throws.
short GetFMType(std::wstring& path, unsigned long& type);
// The text after the last "." of the path; false when there is none.
bool GetFileExtension(const std::wstring& path, std::wstring& extension);
