// Setting a call's result. The host's failures pass through as std::bad_alloc or std::exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fmx/FMXValues.h"
#include "KSUTF16.h"

void SetResult(const fmx::Text& text, fmx::Data& result);
// With 32-bit wide characters, a character above U+FFFF becomes its surrogate pair.
void SetResult(const std::wstring& text, fmx::Data& result);
// UTF-16 text, handed to the host and freed before the result is set.
void SetResult(std::u16string&& units, fmx::Data& result);
void SetResult(const std::unique_ptr<std::wstring>& text, fmx::Data& result);
// UTF-8 up to the first zero byte, unchecked.
void SetResult(const std::string& utf8, fmx::Data& result);
// `count` bytes of UTF-8, or `count` UTF-16 units in this machine's order, handed to the host as
// they lie (unchecked). Raises std::length_error for more than the host's text holds.
void SetResultFromUTF8(const char* bytes, std::size_t count, fmx::Data& result);
void SetResult(const char16_t* units, std::size_t count, fmx::Data& result);
// Every byte checked as UTF-8; invalid text raises KSPlugin_Exception 10100 and sets nothing.
void SetResult(const std::unique_ptr<std::string>& utf8, fmx::Data& result);
void SetResult(std::vector<char>& bytes, fmx::Data& result);
void SetResult(const std::vector<unsigned char>& bytes, fmx::Data& result);
void SetResult(int number, fmx::Data& result);
void SetResult(double number, fmx::Data& result);
void SetResult(unsigned long number, fmx::Data& result);
// Seconds since 1970 as local time: a timestamp, or a time of day.
void SetResult(int64_t seconds, bool asTimestamp, fmx::Data& result);
// Container data: the file name, a size entry for image types, and the bytes as one "JPEG" stream.
void SetResult(const std::string& fileName, const std::vector<char>& bytes, const std::string& streamType, short width,
               short height, fmx::Data& result);
void SetResult(const std::string& fileName, const std::vector<unsigned char>& bytes, fmx::Data& result,
               const std::string& streamType);
void SetResult(const std::string& fileName, const std::vector<char>& bytes, const std::string& streamType,
               fmx::Data& result);

void SetResultAsDoubleAsText(double number, fmx::Data& result);
// Sets the text and answers 0; 7 or -99 when the host fails, leaving the error state alone.
short TextConstantFunction(const std::wstring& text, fmx::Data& result);
