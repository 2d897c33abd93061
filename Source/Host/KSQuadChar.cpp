/*
 * Builds the host's four-character type from text or from a container's stream, and sorts it into
 * groups. The named tests all end in is_type, which builds a type from the text and compares the
 * two values.
 */
#include "KSQuadChar.h"

#include <stdexcept>

namespace {

fmx::QuadCharUniquePtr MakeType(const std::string& type)
{
    return fmx::QuadCharUniquePtr(type[0], type[1], type[2], type[3]);
}

}  // namespace

KSQuadChar::KSQuadChar(const std::string& type)
{
    // MakeType reads indexes 0 to 3 without a check of its own, so the length is settled first.
    if (type.size() != 4)
        throw std::out_of_range("Type must be exactly 4 characters long");
    mType = MakeType(type);
}

KSQuadChar::KSQuadChar(const fmx::BinaryData& data, fmx::int32 index)
{
    data.GetType(index, *mType);
}

bool KSQuadChar::is_type(const std::string& type) const
{
    // The length test must stay on the left, as it keeps MakeType from reading past a shorter
    // text.
    return type.size() >= 4 && *mType == *MakeType(type);
}

bool KSQuadChar::is_any_of(std::initializer_list<const char*> types) const
{
    for (const char* type : types)
        if (is_type(type))
            return true;
    return false;
}

bool KSQuadChar::is_file() const
{
    return is_type("FILE");
}

bool KSQuadChar::is_zlib() const
{
    return is_type("ZLIB");
}

bool KSQuadChar::is_jpeg() const
{
    return is_type("JPEG");
}

bool KSQuadChar::is_image() const
{
    // The trailing spaces count: "PDF" without its space has three characters and would match
    // nothing.
    return is_any_of({"JPEG", "GIFf", "EPS ", "META", "PNGf", "BMPf", "PDF "});
}

bool KSQuadChar::is_image_attribute() const
{
    return is_any_of({"DPI_", "FNAM", "SIZE"});
}
