// The media and item types of paths.
#pragma once

#include <string>

#include "KSItemTypes.h"

// The media type of the path's extension (case counts); true for an image or a movie.
bool GetMediaType(const std::wstring& path, MediaType& type);
// The item type of a path: a folder (whose path gets a trailing separator) or a path written as one
// is a folder, volume or computer; a file is classified by its media type. 0, or -71 when a
// folder's host path text cannot be made. A file-system error other than a missing item throws.
short GetFMType(std::wstring& path, unsigned long& type);
// The text after the last "." of the path; false when there is none.
bool GetFileExtension(const std::wstring& path, std::wstring& extension);
