// Reading call parameters, and the text and data helpers behind them. A reader never raises for
// a parameter the host cannot give: it answers its default.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "fmx/FMXValues.h"

std::unique_ptr<std::wstring> ParameterAsWideString(const fmx::DataVect& parameters, fmx::uint32 index);
std::unique_ptr<std::string> ParameterAsUTF8String(const fmx::DataVect& parameters, fmx::uint32 index,
                                                   const std::string& defaultValue);
long ParameterAsLong(const fmx::DataVect& parameters, fmx::uint32 index, unsigned long defaultValue);
bool ParameterAsBoolean(const fmx::DataVect& parameters, fmx::uint32 index, bool defaultValue);
boost::filesystem::path ParameterAsPath(const fmx::DataVect& parameters, fmx::uint32 index);
double ParameterAsDouble(const fmx::DataVect& parameters, fmx::uint32 index, bool defaultValue);
std::vector<char> ParameterAsVectorChar(const fmx::DataVect& parameters, fmx::uint32 index);
std::vector<unsigned char> ParameterAsVectorUnsignedChar(const fmx::DataVect& parameters, fmx::uint32 index);

// A host text as UTF-8; empty when the host fails.
std::string TextAsUTF8String(const fmx::Text& text);
// A host text's UTF-16 units as a wide text; with 32-bit wide characters a surrogate pair becomes
// one character. The text ends at the first zero unit.
std::wstring TextAsWideString(const fmx::Text& text);
std::string TextAsNumberString(const fmx::Text& text);

std::vector<char> BinaryDataAsVectorChar(const fmx::BinaryData& data, fmx::int32 index);
std::vector<char> DataAsVectorChar(const fmx::Data& data, fmx::int32 index);
fmx::int32 StreamIndex(const fmx::BinaryData& data, const std::string& type);
fmx::int32 IndexForStream(const fmx::BinaryData& data, const std::string& type);
fmx::int32 PreferredContainerType(const fmx::BinaryData& data);

std::string DataAsUTF8String(const fmx::Data& data);
long DataAsLong(const fmx::Data& data);
double DataAsDouble(const fmx::Data& data);

// Seconds since 1970 of a host date and time read as local time; also stored in `seconds`.
int64_t ConvertFMXDateTimeToSTDDateTime(const fmx::DateTime& dateTime, int64_t& seconds);

std::string join(const std::string& first, const std::string& second, const std::string& separator);
void be_free(void* block);
