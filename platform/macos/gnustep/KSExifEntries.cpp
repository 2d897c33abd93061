/*
 * Opens an image with Exiv2 and turns the tags of its "Photo" group into entries that hold text or
 * doubles. ReadExifEntries walks the tags, IsNumber decides which types count as numbers, and
 * NumberAt converts one component at a time. Tags that are neither text nor numbers are skipped,
 * and an exception from the library empties the list, so the caller gets no partial result.
 */
#include "KSExifEntries.h"

#include <exiv2/exiv2.hpp>

namespace ksgnustep {

static bool IsNumber(Exiv2::TypeId type)
{
    switch (type) {
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::unsignedRational:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
    case Exiv2::signedRational:
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble:
        return true;
    default:
        return false;
    }
}

static double NumberAt(const Exiv2::Exifdatum& datum, long i)
{
    if (datum.typeId() == Exiv2::unsignedRational || datum.typeId() == Exiv2::signedRational) {
        Exiv2::Rational r = datum.toRational(i);
        // A zero denominator gives 0.0 instead of infinity or NaN; 1/50 gives 0.02.
        return r.second ? static_cast<double>(r.first) / r.second : 0.0;
    }
    return datum.toFloat(i);
}

std::vector<ExifEntry> ReadExifEntries(const std::string& path)
{
    std::vector<ExifEntry> entries;
    try {
        auto image = Exiv2::ImageFactory::open(path);
        if (!image.get())
            return entries;
        image->readMetadata();
        for (const Exiv2::Exifdatum& datum : image->exifData()) {
            if (datum.groupName() != "Photo")
                continue;
            ExifEntry entry;
            entry.name = datum.tagName();
            if (datum.typeId() == Exiv2::asciiString) {
                entry.text = datum.toString();
                // Cuts trailing NULs. When nothing else is left, the search gives npos, npos + 1
                // wraps to 0, and the whole text is erased.
                entry.text.erase(entry.text.find_last_not_of('\0') + 1);
            } else if (IsNumber(datum.typeId()) && datum.count() > 0) {
                entry.kind = datum.count() == 1 ? ExifEntry::kNumber : ExifEntry::kNumbers;
                for (long i = 0; i < static_cast<long>(datum.count()); ++i)
                    entry.numbers.push_back(NumberAt(datum, i));
            } else {
                continue;
            }
            entries.push_back(entry);
        }
    } catch (const std::exception&) {
        entries.clear();
    }
    return entries;
}

}  // namespace ksgnustep
