// A container stream's four-character type, and which kind of stream it names.
#pragma once

#include <string>

#include "fmx/FMXValues.h"

class KSQuadChar {
public:
    // Raises std::out_of_range unless the text holds exactly four characters.
    explicit KSQuadChar(const std::string& type);
    // The type of a container's stream.
    KSQuadChar(const fmx::BinaryData& data, fmx::int32 index);

    const fmx::QuadChar& get() const { return *mType; }

    bool is_type(const std::string& type) const;
    bool is_file() const;
    bool is_zlib() const;
    bool is_jpeg() const;
    bool is_image() const;
    bool is_image_attribute() const;

private:
    bool is_any_of(std::initializer_list<const char*> types) const;

    fmx::QuadCharUniquePtr mType;
};
