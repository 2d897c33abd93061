#include "KSTextFile.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <sstream>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include "KSErrorState.h"
#include "KSItemStatus.h"
#include "KSPlugin_Exception.h"
#include "KSTextEncoding.h"
#include "KSStringCompare.h"

namespace fs = boost::filesystem;

namespace {

const short kNothingThere = 2;

// The whole file; false when it cannot be opened.
bool ReadAll(const fs::path& file, std::vector<char>& bytes)
{
    fs::ifstream in(file, std::ios::in | std::ios::binary);
    if (!in.is_open())
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Line ends are found on characters: the bytes are converted first, then joined. A joined text
// longer than the converted one only gained a final LF, which is dropped again.
std::string TextOfFile(const std::vector<char>& bytes, const std::string& encoding)
{
    try {
        std::unique_ptr<std::string> converted = ConvertTextToUTF8(bytes.data(), bytes.size(), encoding);
        if (!converted->empty()) {
            std::string joined = JoinLines(*converted);
            joined.resize(std::min(joined.size(), converted->size()));
            return joined;
        }
    } catch (const std::exception&) {
        // an unknown encoding or text that does not convert: the lines as they are
    }
    return JoinLines(std::string(bytes.begin(), bytes.end()));
}

std::string WidenCarriageReturns(const std::string& text)
{
    std::string widened;
    widened.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        widened += c;
        if (c == '\r')
            widened += '\n';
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
    std::istringstream in(text);
    std::string joined, line;
    for (;;) {
        safeGetline(in, line);
        if (in.eof())
            return joined;
        joined += line;
        joined += '\n';
    }
}

std::unique_ptr<std::string> ReadFileAsUTF8(const fs::path& file, const std::string& encoding, ReadOutcome* outcome)
{
    auto text = std::make_unique<std::string>();
    ReadOutcome unused;
    ReadOutcome& answer = outcome ? *outcome : unused;
    answer = ReadOutcome::kRead;
    if (!ItemExists(file)) {
        ks_last_error = kNothingThere;
        answer = ReadOutcome::kNotFound;
        return text;
    }
    fs::file_size(file);  // a folder or another item without a size raises here
    std::vector<char> bytes;
    if (!ReadAll(file, bytes)) {
        std::cout << "Failed to open the file." << std::endl;
        ks_last_error = kNothingThere;
        answer = ReadOutcome::kNotOpened;
        return text;
    }
    if (!bytes.empty())
        *text = TextOfFile(bytes, encoding);
    return text;
}

std::vector<char> ReadFileAsBinary(const fs::path& file)
{
    std::vector<char> bytes;
    if (!ItemExists(file) || !ReadAll(file, bytes))
        throw KSPlugin_Exception(kNothingThere);
    return bytes;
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
    std::string text = WidenCarriageReturns(control == AppendControl::kAppendLine ? "\n" + utf8 : utf8);
    // Only the text itself is converted: reading its bytes as another encoding would write other text.
    return ConvertWithCandidates(text.data(), text.size(), encoding, {"UTF-8"}, bytes);
}
