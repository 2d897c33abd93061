// UTF-8 <-> the system's UTF-16, for the host's calls of the system on Windows.
#pragma once

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace kshost {

inline std::wstring Wide(const std::string& utf8)
{
    // The system call fails for a length of zero, so empty text is answered here.
    if (utf8.empty())
        return std::wstring();
    // The first call only measures. With an explicit length no terminator is counted, and embedded
    // nulls are converted like other characters.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

inline std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    // Measured in bytes, not characters: one "é" is one UTF-16 unit but needs two.
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}

}  // namespace kshost

#endif
