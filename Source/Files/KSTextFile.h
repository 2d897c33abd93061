// Reading and preparing whole text files: line reading, line ends, and the file's text in UTF-8.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

// Reads one line into `line` without its end (LF, CR, or CR LF); at the end of the input with
// nothing read the stream's end-of-file state is set.
std::istream& safeGetline(std::istream& in, std::string& line);

// Every line of the text followed by one LF.
std::string JoinLines(const std::string& text);

enum class ReadOutcome { kRead, kNotFound, kNotOpened };

// The file's text in UTF-8 with LF line ends. A text that does not convert from `encoding` comes
// back with its lines joined, unconverted. Empty when nothing is at the path or the file cannot be
// opened (the last error code becomes 2; `outcome` tells which). A file-system error (a folder,
// say) goes to the caller.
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
