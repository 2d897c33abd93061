/*
 * Converts C++ values into the host's types and stores them as a call's result. The text overloads
 * build a host text and end in the fmx::Text overload, which adds the system locale; numbers end
 * in SetNumber. Byte vectors take the route through the checked std::unique_ptr<std::string>
 * overload, whereas a plain std::string goes in unchecked. Container results are put together
 * stream by stream and set last, so an exception before that leaves the result as it was.
 */
#include "KSResults.h"

#include <ctime>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>

#include <boost/date_time/c_time.hpp>

#include "KSErrorCodes.h"
#include "KSPlugin_Exception.h"
#include "KSQuadChar.h"
#include "KSUTF8Check.h"

namespace {

// Passed as width or height, this leaves out the size entry. Zero is not the marker and counts as
// a real size.
const short kNoSize = -99;

void SetNumber(const fmx::FixPt& number, fmx::Data& result)
{
    result.SetAsNumber(number, fmx::Data::kDTNumber);
}

}  // namespace

void SetResult(const fmx::Text& text, fmx::Data& result)
{
    fmx::LocaleUniquePtr locale(fmx::Locale::kType_System);
    result.SetAsText(text, *locale, fmx::Data::kDTText);
}

void SetResult(const std::wstring& text, fmx::Data& result)
{
    std::u16string units = WideToUnits(text);
    fmx::TextUniquePtr host;
    // The length is given in UTF-16 units, not characters: one character above U+FFFF counts as
    // two.
    host->AssignUnicodeWithLength(reinterpret_cast<const fmx::uint16*>(units.data()), static_cast<fmx::uint32>(units.size()));
    SetResult(*host, result);
}

void SetResult(std::u16string&& units, fmx::Data& result)
{
    fmx::TextUniquePtr host;
    host->AssignUnicodeWithLength(reinterpret_cast<const fmx::uint16*>(units.data()), static_cast<fmx::uint32>(units.size()));
    // Swapping with an empty temporary gives the buffer back at once, where clear() could keep its
    // capacity. A long text is then not held here as well while the result is set.
    std::u16string().swap(units);
    SetResult(*host, result);
}

void SetResult(const std::unique_ptr<std::wstring>& text, fmx::Data& result)
{
    SetResult(*text, result);
}

void SetResult(const std::string& utf8, fmx::Data& result)
{
    fmx::TextUniquePtr host;
    host->Assign(utf8.c_str(), fmx::Text::kEncoding_UTF8);
    SetResult(*host, result);
}

namespace {

fmx::uint32 HostLength(std::size_t count)
{
    // A bare cast would wrap: with a 64-bit size, 4294967296 would become 0 and set an empty text.
    // Raising keeps a text from being cut without notice.
    if (count > std::numeric_limits<fmx::uint32>::max())
        throw std::length_error("a text longer than the host's");
    return static_cast<fmx::uint32>(count);
}

}  // namespace

void SetResultFromUTF8(const char* bytes, std::size_t count, fmx::Data& result)
{
    fmx::TextUniquePtr host;
    host->AssignWithLength(bytes, HostLength(count), fmx::Text::kEncoding_UTF8);
    SetResult(*host, result);
}

void SetResult(const char16_t* units, std::size_t count, fmx::Data& result)
{
    fmx::TextUniquePtr host;
    host->AssignUnicodeWithLength(reinterpret_cast<const fmx::uint16*>(units), HostLength(count));
    SetResult(*host, result);
}

void SetResult(const std::unique_ptr<std::string>& utf8, fmx::Data& result)
{
    // The check covers the whole string, but the overload called below stops at the first zero
    // byte. For the bytes "ab", 0, "cd" all five are checked and "ab" is set.
    if (!IsValidUTF8(*utf8))
        throw KSPlugin_Exception(kserr::kInvalidUTF8);
    SetResult(*utf8, result);
}

void SetResult(std::vector<char>& bytes, fmx::Data& result)
{
    // The zero is added to the caller's own vector, which comes back one byte longer. An empty
    // vector therefore gives a string of one zero byte, and so an empty text.
    bytes.push_back(0);
    SetResult(std::make_unique<std::string>(bytes.begin(), bytes.end()), result);
}

void SetResult(const std::vector<unsigned char>& bytes, fmx::Data& result)
{
    // The overload for char vectors appends to its argument, so it gets a copy and the caller's
    // bytes stay unchanged.
    std::vector<char> copy(bytes.begin(), bytes.end());
    SetResult(copy, result);
}

void SetResult(int number, fmx::Data& result)
{
    fmx::FixPtUniquePtr n(0, 16);
    n->AssignInt(number);
    SetNumber(*n, result);
}

void SetResult(double number, fmx::Data& result)
{
    fmx::FixPtUniquePtr n(0, 16);
    n->AssignDouble(number);
    SetNumber(*n, result);
}

void SetResult(unsigned long number, fmx::Data& result)
{
    fmx::FixPtUniquePtr n(0, 16);
    n->AssignInt(static_cast<fmx::int32>(static_cast<uint32_t>(number)));
    SetNumber(*n, result);
}

void SetResult(int64_t seconds, bool asTimestamp, fmx::Data& result)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm buffer{};
    // the answer, not the buffer: on Windows it is the C library's own record
    const std::tm& local = *boost::date_time::c_time::localtime(&t, &buffer);
    fmx::DateTimeUniquePtr stamp;
    // The C library counts months from 0 and years from 1900. For 9 March 2024 it holds tm_mon 2
    // and tm_year 124, which become 3 and 2024.
    stamp->SetNormalizedDate(static_cast<fmx::int16>(local.tm_mon + 1), static_cast<fmx::int16>(local.tm_mday),
                             static_cast<fmx::int16>(local.tm_year + 1900));
    stamp->SetNormalizedTime(local.tm_hour, static_cast<fmx::int16>(local.tm_min), static_cast<fmx::int16>(local.tm_sec), 0);
    // Both forms use the same filled stamp; only the setter decides whether the date is part of
    // the answer.
    if (asTimestamp)
        result.SetAsTimeStamp(*stamp);
    else
        result.SetAsTime(*stamp);
}

void SetResult(const std::string& fileName, const std::vector<char>& bytes, const std::string& streamType, short width,
               short height, fmx::Data& result)
{
    // Built before the name is looked at, so a stream type that is not four characters long raises
    // even when the file name is empty.
    KSQuadChar type(streamType);
    // Without a file name the result is left untouched.
    if (fileName.empty())
        return;
    fmx::BinaryDataUniquePtr data;
    fmx::TextUniquePtr name;
    name->Assign(fileName.c_str(), fmx::Text::kEncoding_UTF8);
    data->AddFNAMData(*name);
    // The stream type is used for this choice alone: "PNGf" with 0 by 0 gets a size entry, "FILE"
    // gets none.
    if (width != kNoSize && height != kNoSize && type.is_image())
        data->AddSIZEData(width, height);
    KSQuadChar jpeg("JPEG");
    data->Add(jpeg.get(), static_cast<fmx::uint32>(bytes.size()), bytes.data());
    result.SetBinaryData(*data, true);
}

void SetResult(const std::string& fileName, const std::vector<unsigned char>& bytes, fmx::Data& result,
               const std::string& streamType)
{
    // Zeros are not kNoSize, so an image type still gets a size entry, of 0 by 0.
    SetResult(fileName, std::vector<char>(bytes.begin(), bytes.end()), streamType, 0, 0, result);
}

void SetResult(const std::string& fileName, const std::vector<char>& bytes, const std::string& streamType,
               fmx::Data& result)
{
    SetResult(fileName, bytes, streamType, 0, 0, result);
}

void SetResultAsDoubleAsText(double number, fmx::Data& result)
{
    std::ostringstream s;
    // The stream's default format keeps six significant digits: 3.14159265 becomes "3.14159" and
    // 1234567 becomes "1.23457e+06".
    s << number;
    SetResult(std::make_unique<std::string>(s.str()), result);
}

short TextConstantFunction(const std::wstring& text, fmx::Data& result)
{
    try {
        SetResult(text, result);
        return 0;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so it must be caught first to keep its own
        // code.
        return kserr::kLowMemory;
    } catch (const std::exception&) {
        return kserr::kUnknownError;
    }
}
