/*
 * Turns host values into standard C++ types. The text, number and boolean readers go through
 * ReadOr, which fetches and converts inside one try block, so a bad index and a failed conversion
 * both end in the default. Container values take another path: PreferredContainerType picks a
 * stream and BinaryDataAsVectorChar copies its bytes, with plain text as the substitute when there
 * are no streams. The helpers that take a host value directly share the same text conversions.
 */
#include "KSParameters.h"

#include <cstdlib>
#include <ctime>
#include <exception>

#include "KSErrorCodes.h"
#include "KSErrorState.h"
#include "KSQuadChar.h"

namespace {

// Runs a read of the parameter at `index`; any host failure gives the fallback.
template <class T, class Read>
T ReadOr(const fmx::DataVect& parameters, fmx::uint32 index, T fallback, Read read)
{
    try {
        return read(parameters.At(index));
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace

std::string TextAsUTF8String(const fmx::Text& text)
{
    try {
        // Four bytes per character is the most UTF-8 needs, plus one for the closing zero: 10
        // characters get 41 bytes.
        fmx::uint32 size = text.GetSize() * 4 + 1;
        std::vector<char> buffer(size, 0);
        text.GetBytes(buffer.data(), size, 0, fmx::kSize_End, fmx::Text::kEncoding_UTF8);
        // Built from a C string, so the text ends at the first zero byte.
        return std::string(buffer.data());
    } catch (const std::exception&) {
        return std::string();
    }
}

std::wstring TextAsWideString(const fmx::Text& text)
{
    // The extra zero unit ends the loop below and keeps `units[i + 1]` readable at the last
    // character.
    std::vector<fmx::uint16> units(text.GetSize() + 1, 0);
    text.GetUnicode(units.data(), 0, text.GetSize());
    std::wstring out;
    for (size_t i = 0; units[i] != 0; ++i) {
        wchar_t c = units[i];
        // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without
        // its partner is copied as it stands, as are both halves where wchar_t has 16 bits.
        bool pair = c >= 0xD800 && c <= 0xDBFF && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
        if (sizeof(wchar_t) == 4 && pair) {
            c = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            // The low half has been used up; the loop's own step then moves past the pair.
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

std::unique_ptr<std::wstring> ParameterAsWideString(const fmx::DataVect& parameters, fmx::uint32 index)
{
    return std::make_unique<std::wstring>(ReadOr<std::wstring>(
        parameters, index, std::wstring(), [](const fmx::Data& d) { return TextAsWideString(d.GetAsText()); }));
}

// `defaultValue` covers a parameter that cannot be read. One that is present but empty gives an
// empty string, and so does a failure inside TextAsUTF8String, which catches it first.
std::unique_ptr<std::string> ParameterAsUTF8String(const fmx::DataVect& parameters, fmx::uint32 index,
                                                   const std::string& defaultValue)
{
    return std::make_unique<std::string>(ReadOr<std::string>(
        parameters, index, defaultValue, [](const fmx::Data& d) { return TextAsUTF8String(d.GetAsText()); }));
}

long ParameterAsLong(const fmx::DataVect& parameters, fmx::uint32 index, unsigned long defaultValue)
{
    return ReadOr<long>(parameters, index, static_cast<long>(defaultValue),
                        [](const fmx::Data& d) { return static_cast<long>(d.GetAsNumber().AsLong()); });
}

bool ParameterAsBoolean(const fmx::DataVect& parameters, fmx::uint32 index, bool defaultValue)
{
    return ReadOr<bool>(parameters, index, defaultValue, [](const fmx::Data& d) { return d.GetAsBoolean(); });
}

boost::filesystem::path ParameterAsPath(const fmx::DataVect& parameters, fmx::uint32 index)
{
    return boost::filesystem::path(*ParameterAsWideString(parameters, index));
}

// The default is a bool, so only 0.0 or 1.0 can be asked for.
double ParameterAsDouble(const fmx::DataVect& parameters, fmx::uint32 index, bool defaultValue)
{
    return ReadOr<double>(parameters, index, defaultValue ? 1.0 : 0.0,
                          [](const fmx::Data& d) { return d.GetAsNumber().AsFloat(); });
}

// Gives the bytes of a container parameter, or the UTF-8 bytes of a parameter that has no streams.
// An index past the end gives an empty vector.
std::vector<char> ParameterAsVectorChar(const fmx::DataVect& parameters, fmx::uint32 index)
{
    if (index >= parameters.Size())
        return {};
    const fmx::BinaryData& data = parameters.At(index).GetBinaryData();
    if (data.GetCount() == 0) {
        std::string text = *ParameterAsUTF8String(parameters, index, "");
        return std::vector<char>(text.begin(), text.end());
    }
    fmx::int32 chosen = PreferredContainerType(data);
    if (chosen < 0) {
        // The error code tells "no usable stream" from a chosen stream that is merely empty; both
        // return no bytes.
        ks_last_error = kserr::kNoContainerStream;
        return {};
    }
    return BinaryDataAsVectorChar(data, chosen);
}

std::vector<unsigned char> ParameterAsVectorUnsignedChar(const fmx::DataVect& parameters, fmx::uint32 index)
{
    std::vector<char> bytes = ParameterAsVectorChar(parameters, index);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::string TextAsNumberString(const fmx::Text& text)
{
    std::string s = TextAsUTF8String(text);
    // ".5" becomes "0.5".
    if (!s.empty() && s[0] == '.')
        s.insert(s.begin(), '0');
    return s;
}

std::vector<char> BinaryDataAsVectorChar(const fmx::BinaryData& data, fmx::int32 index)
{
    std::vector<char> bytes(data.GetSize(index));
    // An empty stream skips the read, since data() of an empty vector may be null.
    if (!bytes.empty())
        data.GetData(index, 0, static_cast<fmx::uint32>(bytes.size()), bytes.data());
    return bytes;
}

std::vector<char> DataAsVectorChar(const fmx::Data& data, fmx::int32 index)
{
    return BinaryDataAsVectorChar(data.GetBinaryData(), index);
}

fmx::int32 StreamIndex(const fmx::BinaryData& data, const std::string& type)
{
    // Four characters are read below, so a shorter name answers -1, the same as "no stream";
    // characters after the fourth are ignored.
    if (type.size() < 4)
        return -1;
    fmx::QuadCharUniquePtr quad(type[0], type[1], type[2], type[3]);
    return data.GetIndex(*quad);
}

// A "MAIN" stream does not hold the content but names it: its first four bytes are the type of the
// stream to use. If they read "FILE", the answer is the index of the "FILE" stream. Other types
// are looked up directly.
fmx::int32 IndexForStream(const fmx::BinaryData& data, const std::string& type)
{
    fmx::int32 index = StreamIndex(data, type);
    if (type != "MAIN" || index < 0)
        return index;
    std::vector<char> main = BinaryDataAsVectorChar(data, index);
    if (main.size() < 4)
        return -1;
    return StreamIndex(data, std::string(main.begin(), main.begin() + 4));
}

fmx::int32 PreferredContainerType(const fmx::BinaryData& data)
{
    // The order is the preference. A "MAIN" that names an absent stream gives a negative index,
    // and the search goes on with "FILE".
    for (const char* type : {"MAIN", "FILE", "ZLIB", "snd "}) {
        fmx::int32 index = IndexForStream(data, type);
        if (index >= 0)
            return index;
    }
    // With none of those types, the first stream that is neither an image attribute nor a JPEG
    // wins, and a JPEG is only the fallback. Attribute, JPEG, other gives 2; attribute, JPEG gives
    // 1; attributes alone give -1. Of several JPEGs the last is kept.
    fmx::int32 jpeg = -1;
    for (fmx::int32 i = 0; i < data.GetCount(); ++i) {
        KSQuadChar type(data, i);
        if (type.is_image_attribute())
            continue;
        if (!type.is_jpeg())
            return i;
        jpeg = i;
    }
    return jpeg;
}

std::string DataAsUTF8String(const fmx::Data& data)
{
    return TextAsUTF8String(data.GetAsText());
}

long DataAsLong(const fmx::Data& data)
{
    return data.GetAsNumber().AsLong();
}

double DataAsDouble(const fmx::Data& data)
{
    return data.GetAsNumber().AsFloat();
}

int64_t ConvertFMXDateTimeToSTDDateTime(const fmx::DateTime& dateTime, int64_t& seconds)
{
    std::tm t{};
    t.tm_sec = dateTime.GetSec();
    t.tm_min = dateTime.GetMinute();
    t.tm_hour = dateTime.GetHour();
    t.tm_mday = dateTime.GetDay();
    // std::tm counts months from 0 and years from 1900: March 2024 is stored as 2 and 124.
    t.tm_mon = dateTime.GetMonth() - 1;
    t.tm_year = dateTime.GetYear() - 1900;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    t.tm_isdst = -1;
    seconds = static_cast<int64_t>(std::mktime(&t));
    return seconds;
}

std::string join(const std::string& first, const std::string& second, const std::string& separator)
{
    // `first` decides: without it the result is empty even if `second` has text. "a" and "b" with
    // "-" give "a-b", and "a" with an empty `second` gives "a" without the separator.
    if (first.empty())
        return std::string();
    return second.empty() ? first : first + separator + second;
}

// For blocks from malloc and its relatives only; memory from new must not come here.
void be_free(void* block)
{
    if (block)
        std::free(block);
}
