// The encoding in which text files are written, and conversions between encodings through iconv.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Makes `name` the writing encoding when the converter knows it; answers 0, or -1 (unchanged).
int SetTextEncoding(const std::string& name);
std::string GetTextEncoding();

// The source encodings a conversion tries in order: `source` (unless it is "UTF-8"), "UTF-8", "UTF-16".
std::vector<std::string> SourceCandidates(const std::string& source);

// Converts `count` bytes to `target` into `output`, trying each source candidate in order; the first
// that takes the whole input wins, one that meets a sequence it cannot convert hands on to the next.
// False, with `output` empty, when every candidate met such a sequence. Raises KSPlugin_Exception
// with the system error number when a converter cannot be opened or the input ends inside a character.
bool ConvertWithCandidates(const char* bytes, std::size_t count, const std::string& target,
                           const std::vector<std::string>& candidates, std::vector<char>& output);

// ConvertWithCandidates over SourceCandidates(source); empty when no candidate converts.
std::vector<char> ConvertTextEncoding(const char* bytes, std::size_t count, const std::string& target,
                                      const std::string& source);
std::unique_ptr<std::string> ConvertTextEncoding(std::unique_ptr<std::string> text, const std::string& target,
                                                 const std::string& source);

// ConvertTextEncoding to "UTF-8"; raises KSPlugin_Exception 10100 when the result is not valid UTF-8.
std::unique_ptr<std::string> ConvertTextToUTF8(const char* bytes, std::size_t count, const std::string& source);

// How a text in an encoding may be read without the converter, giving the very bytes that the
// conversion over its candidates gives. kUTF8: bytes that are valid UTF-8 as they are, and UTF-16
// after its byte-order mark as its units; kUTF16: UTF-16 after its byte-order mark; kUTF16LE and
// kUTF16BE: UTF-16 in that order from the first byte; kNone: only by converting.
enum class DirectReading { kNone, kUTF8, kUTF16, kUTF16LE, kUTF16BE };
// The names written as the conversion's own are taken at their word; an empty name, and the other
// spellings of those names, only where the converter reads them alike.
DirectReading DirectReadingOf(const std::string& encoding);

// Whether the converter, reading `name`, leaves valid UTF-8 as it is or stops at it as at an invalid
// sequence, and stops at a UTF-16 byte-order mark (as it reads "UTF-8" or "ASCII"), over probes.
bool ReadsUTF8AsItIs(const std::string& name);
// Whether the converter reads UTF-16 named `name` as it reads it named `exact`, over probes.
bool ReadsUTF16Alike(const std::string& name, const std::string& exact);

// The raw bytes of the wide text's elements, unchanged.
std::string ConvertWstringToString(const std::wstring& text);
