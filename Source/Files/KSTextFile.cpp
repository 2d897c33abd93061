#include "KSTextFile.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include "KSErrorCodes.h"
#include "KSErrorState.h"
#include "KSItemStatus.h"
#include "KSPlugin_Exception.h"
#include "KSTextEncoding.h"
#include "KSStringCompare.h"
#include "KSUTF8Check.h"


namespace fs = boost::filesystem;

namespace {

// The whole file in one sized read; false when it cannot be opened.
bool ReadAll(const fs::path& file, std::string& bytes)
{
    fs::ifstream in(file, std::ios::in | std::ios::binary);
    if (!in.is_open())
        return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size <= 0) {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.read(&bytes[0], size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // a file that grew meanwhile: the rest too
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Turns every line end (LF, CR, CR LF) into one LF, in place; `finalLineFeed` adds one after a
// last line that has none.
void JoinInPlace(std::string& text, bool finalLineFeed)
{
    const std::size_t size = text.size();
    // nothing moves before the first CR, and a text without one stays as it is
    const void* firstReturn = size > 0 ? std::memchr(text.data(), '\r', size) : nullptr;
    if (firstReturn) {
        std::size_t write = static_cast<std::size_t>(static_cast<const char*>(firstReturn) - text.data());
        for (std::size_t read = write; read < size; ++read) {
            char c = text[read];
            if (c == '\r') {
                c = '\n';
                if (read + 1 < size && text[read + 1] == '\n')
                    ++read;
            }
            text[write++] = c;
        }
        text.resize(write);
    }
    if (finalLineFeed && !text.empty() && text.back() != '\n')
        text += '\n';
}

// Line ends are found on characters: the bytes are converted first, then joined. The joined text
// ends with an LF only where it is shorter than the converted one (as if one were added and the
// text then cut to the converted length).
std::string TextOfFile(std::string bytes, const std::string& encoding)
{
    try {
        std::string converted;
        if (encoding == "UTF-8" && IsValidUTF8(bytes))
            converted.swap(bytes);  // UTF-8 to UTF-8 changes nothing
        else
            converted = std::move(*ConvertTextToUTF8(bytes.data(), bytes.size(), encoding));
        if (!converted.empty()) {
            std::size_t size = converted.size();
            JoinInPlace(converted, false);
            if (converted.size() < size && converted.back() != '\n')
                converted += '\n';
            return converted;
        }
    } catch (const std::exception&) {
        // an unknown encoding or text that does not convert: the lines as they are
    }
    JoinInPlace(bytes, true);
    return bytes;
}

// Every CR followed by an LF, into a buffer of the exact size; no copy when there is no CR.
const std::string& WidenCarriageReturns(const std::string& text, std::string& widened)
{
    std::size_t returns = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    if (returns == 0)
        return text;
    widened.resize(text.size() + returns);
    std::size_t write = 0;
    for (char c : text) {
        widened[write++] = c;
        if (c == '\r')
            widened[write++] = '\n';
    }
    return widened;
}

}  // namespace

std::istream& safeGetline(std::istream& in, std::string& line)
{
    line.clear();
    std::istream::sentry guard(in, true);
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        int c = buffer->sbumpc();
        switch (c) {
        case '\n':
            return in;
        case '\r':
            if (buffer->sgetc() == '\n')
                buffer->sbumpc();
            return in;
        case std::streambuf::traits_type::eof():
            if (line.empty())
                in.setstate(std::ios::eofbit);
            return in;
        default:
            line += static_cast<char>(c);
        }
    }
}

std::string JoinLines(const std::string& text)
{
    std::string joined = text;
    JoinInPlace(joined, true);
    return joined;
}

std::unique_ptr<std::string> ReadFileAsUTF8(const fs::path& file, const std::string& encoding, ReadOutcome* outcome)
{
    auto text = std::make_unique<std::string>();
    ReadOutcome unused;
    ReadOutcome& answer = outcome ? *outcome : unused;
    answer = ReadOutcome::kRead;
    if (!ItemExists(file)) {
        ks_last_error = kserr::kNothingAtPath;
        answer = ReadOutcome::kNotFound;
        return text;
    }
    fs::file_size(file);  // a folder or another item without a size raises here
    std::string bytes;
    if (!ReadAll(file, bytes)) {
        std::cout << "Failed to open the file." << std::endl;
        ks_last_error = kserr::kNothingAtPath;
        answer = ReadOutcome::kNotOpened;
        return text;
    }
    if (!bytes.empty())
        *text = TextOfFile(std::move(bytes), encoding);
    return text;
}

std::vector<char> ReadFileAsBinary(const fs::path& file)
{
    std::string bytes;
    if (!ItemExists(file) || !ReadAll(file, bytes))
        throw KSPlugin_Exception(kserr::kNothingAtPath);
    return std::vector<char>(bytes.begin(), bytes.end());
}

AppendControl ParseAppendControl(const std::string& word)
{
    if (word.empty() || EqualsIgnoringCase(word, "append"))
        return AppendControl::kAppend;
    if (EqualsIgnoringCase(word, "appendLine"))
        return AppendControl::kAppendLine;
    if (EqualsIgnoringCase(word, "overwrite"))
        return AppendControl::kOverwrite;
    return AppendControl::kInvalid;
}

bool TextAsFileBytes(const std::string& utf8, AppendControl control, const std::string& encoding,
                     std::vector<char>& bytes)
{
    std::string lined, widened;
    if (control == AppendControl::kAppendLine)
        lined = "\n" + utf8;
    const std::string& text = WidenCarriageReturns(control == AppendControl::kAppendLine ? lined : utf8, widened);
    // Only the text itself is converted: reading its bytes as another encoding would write other text.
    return ConvertWithCandidates(text.data(), text.size(), encoding, {"UTF-8"}, bytes);
}
