#include "KSExif.h"

#include <memory>

#include <exiv2/exiv2.hpp>

namespace {

// The image at a local path: Exiv2 would open URLs too, so the file is opened as a file.
Exiv2::Image::AutoPtr OpenLocalImage(const std::string& path)
{
    Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(path));
    return Exiv2::ImageFactory::open(std::move(io));
}

}  // namespace

bool ReadExif(const std::string& path, const std::string& key, std::string& text)
{
    Exiv2::Image::AutoPtr image = OpenLocalImage(path);
    if (!image.get())
        throw Exiv2::Error(Exiv2::kerFileContainsUnknownImageType, path);
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    if (exif.empty())
        return false;
    if (key == "All") {
        for (const Exiv2::Exifdatum& datum : exif)
            text += datum.key() + ": " + datum.value().toString() + "\n";
        return true;
    }
    Exiv2::ExifData::const_iterator found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end())
        return false;
    text = found->getValue()->toString();
    return true;
}
