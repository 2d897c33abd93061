// UTF-8 and wide texts (UTF-16) through the system; invalid input becomes U+FFFD.
#include <cwchar>

#include "KSWindows.h"
#include "Platform.h"

std::string wstring_to_utf8(const std::wstring& text)
{
    // Counts up to the first zero unit, so text behind an embedded zero is not converted.
    int units = static_cast<int>(std::wcslen(text.c_str()));
    if (units == 0)
        return std::string();
    // With no output buffer the call just measures. As the unit count is given, the size includes
    // no terminator and is exactly the length of the result.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), units, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), units, &out[0], size, nullptr, nullptr);
    return out;
}

std::wstring utf8_to_wstring(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0)
        return std::wstring();
    // The system writes no terminator when the input length is given, so one extra zero unit
    // provides it. Building the result from c_str() also ends it at an embedded zero, as in
    // wstring_to_utf8.
    std::wstring buffer(static_cast<size_t>(size) + 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &buffer[0], size);
    return std::wstring(buffer.c_str());
}

std::string PathAsLibraryText(const boost::filesystem::path& path)
{
    // A path's native text is wide on Windows, so no detour through the ANSI code page can lose
    // characters.
    return wstring_to_utf8(path.native());
}

boost::filesystem::path PathOfUTF8Text(const std::string& text)
{
    return boost::filesystem::path(utf8_to_wstring(text));
}

std::wstring WideTextOfPath(const boost::filesystem::path& path)
{
    return path.native();
}
