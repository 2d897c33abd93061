// Reading and preparing whole text files: line reading, line ends, and the file's text in UTF-8.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "Platform.h"

// Reads one line into `line` without its end (LF, CR, or CR LF); at the end of the input with
// nothing read the stream's end-of-file state is set.
std::istream& safeGetline(std::istream& in, std::string& line);

// Every line of the text followed by one LF.
std::string JoinLines(const std::string& text);

// The text of a whole file with LF line ends: UTF-8 bytes, or, for a file that holds UTF-16, its
// units in this machine's order. It lies in the file's own memory, changed in place, or in a text
// of its own when it had to be converted.
class KSFileText {
public:
    KSFileText() = default;
    // UTF-8 that had to be converted, or bytes taken as they are (not always valid UTF-8).
    KSFileText(std::string text, bool valid);
    // `length` bytes (or units) at `data`, inside `memory`; a text in bytes there is valid UTF-8.
    KSFileText(KSFileBytes memory, const char* data, size_t length, bool units, size_t firstZero);

    bool InUnits() const { return mUnits; }
    const char* Bytes() const { return mMemory.data ? mMemory.data.get() + mOffset : mText.data(); }
    const char16_t* Units() const { return reinterpret_cast<const char16_t*>(Bytes()); }
    // in bytes, or in units
    size_t Length() const { return mLength; }
    // Whether the text is valid UTF-8 (one in units always is).
    bool IsValid() const;
    // The length of the text before its first zero character.
    size_t LengthBeforeZero() const { return mFirstZero; }
    std::string AsUTF8() const;

private:
    KSFileBytes mMemory;
    std::string mText;
    size_t mOffset = 0;
    size_t mLength = 0;
    size_t mFirstZero = 0;
    bool mUnits = false;
    bool mValid = true;
};

// The file's text from its bytes in `encoding`. A text that does not convert comes back with its
// lines joined, unconverted.
KSFileText TextOfFileBytes(KSFileBytes bytes, const std::string& encoding);

enum class ReadOutcome { kRead, kNotFound, kNotOpened };

// The text of the file at the path, read in `encoding`. Empty when nothing is at the path or the
// file cannot be opened (the last error code becomes 2; `outcome` tells which). An item that is not
// a regular file is not opened: the file system's error for it goes to the caller.
KSFileText ReadFileText(const boost::filesystem::path& file, const std::string& encoding,
                        ReadOutcome* outcome = nullptr);

// ReadFileText as UTF-8.
std::unique_ptr<std::string> ReadFileAsUTF8(const boost::filesystem::path& file, const std::string& encoding,
                                            ReadOutcome* outcome = nullptr);

// The whole file as bytes; raises KSPlugin_Exception 2 when nothing is at the path.
std::vector<char> ReadFileAsBinary(const boost::filesystem::path& file);

// How Kestr_WriteTextFile adds to a file.
enum class AppendControl { kAppend, kAppendLine, kOverwrite, kInvalid };
// Empty, "append", "appendLine" or "overwrite", case ignored; anything else is kInvalid.
AppendControl ParseAppendControl(const std::string& word);

// The bytes to write for a UTF-8 text: an LF in front for "appendLine", every CR followed by an LF,
// converted to `encoding`. Answers false when the text cannot be written in that encoding. Raises
// KSPlugin_Exception as the conversion does.
bool TextAsFileBytes(const std::string& utf8, AppendControl control, const std::string& encoding,
                     std::vector<char>& bytes);
