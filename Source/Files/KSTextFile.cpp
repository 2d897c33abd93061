#include "KSTextFile.h"

#include <algorithm>
#include <cstdint>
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

constexpr const char* kFailedToOpen = "Failed to open the file.";
constexpr char16_t kReturn = 0x0D;
constexpr char16_t kLineFeed = 0x0A;
constexpr size_t kNone = static_cast<size_t>(-1);

// ---- Line ends of bytes

// Turns every line end (LF, CR, CR LF) into one LF, in place; answers the new length. Nothing moves
// before the first CR, and a text without one stays as it is.
size_t JoinBytes(char* text, size_t size)
{
    const void* found = size > 0 ? std::memchr(text, '\r', size) : nullptr;
    if (!found)
        return size;
    size_t read = static_cast<size_t>(static_cast<const char*>(found) - text);
    size_t write = read;
    while (read < size) {
        // at a CR
        text[write++] = '\n';
        if (++read < size && text[read] == '\n')
            ++read;
        const void* next = std::memchr(text + read, '\r', size - read);
        const size_t end = next ? static_cast<size_t>(static_cast<const char*>(next) - text) : size;
        std::memmove(text + write, text + read, end - read);
        write += end - read;
        read = end;
    }
    return write;
}

// Every line end into one LF; `finalLineFeed` adds one after a last line that has none.
void JoinInPlace(std::string& text, bool finalLineFeed)
{
    text.resize(JoinBytes(&text[0], text.size()));
    if (finalLineFeed && !text.empty() && text.back() != '\n')
        text += '\n';
}

// Line ends are found on characters: a text is converted first, then joined. The joined text ends
// with an LF only where it is shorter than the converted one (as if one were added and the text
// then cut to the converted length). Answers the new length.
size_t JoinConverted(char* text, size_t size)
{
    size_t joined = JoinBytes(text, size);
    if (joined < size && text[joined - 1] != '\n')
        text[joined++] = '\n';
    return joined;
}

size_t FirstZeroByte(const char* text, size_t size)
{
    const void* zero = size > 0 ? std::memchr(text, 0, size) : nullptr;
    return zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : size;
}

// ---- UTF-16 read as the converter reads it, without converting

bool IsHigh(char16_t unit)
{
    return (unit & 0xFC00) == 0xD800;
}

bool IsLow(char16_t unit)
{
    return (unit & 0xFC00) == 0xDC00;
}

// A unit of the bytes at `p`, in their order.
template <bool BigEndian>
char16_t UnitAt(const unsigned char* p, size_t index)
{
    p += 2 * index;
    return static_cast<char16_t>(BigEndian ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8));
}

bool BigEndianMachine()
{
    const char16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 0;
}

struct UnitsSeen {
    bool wellFormed = true;     // every surrogate in its pair
    bool returns = false;       // a CR among the units
    size_t firstZero = kNone;  // where the first zero unit is
};

constexpr size_t kBlock = 32;

// Whether one of a block's units is a CR, a zero or (with `surrogates`) a surrogate: such a block
// is looked at unit by unit. A whole block at once, which the compiler does in a few instructions.
template <bool BigEndian, bool Surrogates>
bool Remarkable(const unsigned char* p)
{
    unsigned remarkable = 0;
    for (size_t k = 0; k < kBlock; ++k) {
        const unsigned unit = UnitAt<BigEndian>(p, k);
        remarkable |= (unit == kReturn) | (unit == 0) | (Surrogates && (unit & 0xF800) == 0xD800);
    }
    return remarkable != 0;
}

// Looks through the units.
template <bool BigEndian>
UnitsSeen SeeUnits(const unsigned char* p, size_t count)
{
    UnitsSeen seen;
    bool expectLow = false;
    size_t i = 0;
    while (i < count) {
        const size_t end = std::min(i + kBlock, count);
        if (end - i == kBlock && !expectLow && !Remarkable<BigEndian, true>(p + 2 * i)) {
            i = end;
            continue;
        }
        for (; i < end; ++i) {
            const char16_t unit = UnitAt<BigEndian>(p, i);
            if (expectLow != IsLow(unit)) {
                seen.wellFormed = false;
                return seen;
            }
            expectLow = IsHigh(unit);
            if (unit == kReturn)
                seen.returns = true;
            else if (unit == 0 && seen.firstZero == kNone)
                seen.firstZero = i;
        }
    }
    seen.wellFormed = !expectLow;
    return seen;
}

// Writes the units in this machine's order with every line end made one LF, in place over the
// bytes (as JoinConverted does); answers the new count and where the first zero unit is.
template <bool BigEndian>
size_t JoinUnits(unsigned char* p, size_t count, size_t& firstZero)
{
    char16_t* out = reinterpret_cast<char16_t*>(p);
    size_t write = 0;
    firstZero = kNone;
    size_t read = 0;
    while (read < count) {
        const size_t end = std::min(read + kBlock, count);
        if (end - read == kBlock && !Remarkable<BigEndian, false>(p + 2 * read)) {
            char16_t block[kBlock];
            for (size_t k = 0; k < kBlock; ++k)
                block[k] = UnitAt<BigEndian>(p, read + k);
            std::memmove(out + write, block, sizeof block);
            write += kBlock;
            read = end;
            continue;
        }
        for (; read < end; ++read) {
            char16_t unit = UnitAt<BigEndian>(p, read);
            if (unit == kReturn) {
                unit = kLineFeed;
                if (read + 1 < count && UnitAt<BigEndian>(p, read + 1) == kLineFeed)
                    ++read;
            } else if (unit == 0 && firstZero == kNone) {
                firstZero = write;
            }
            out[write++] = unit;
        }
    }
    if (write < count && out[write - 1] != kLineFeed)
        out[write++] = kLineFeed;
    if (firstZero == kNone)
        firstZero = write;
    return write;
}

// Where the units of a UTF-16 text begin and in which order, when the converter would take them
// all as they are: "UTF-16" after its byte-order mark (left out), "UTF-16LE" and "UTF-16BE" from
// the first byte. False for anything else (such as "UTF-16" without a mark, whose order the
// converter chooses, or an odd count of bytes), which goes the converter's way.
bool UnitsOf(const unsigned char* p, size_t size, const std::string& encoding, size_t& skip, bool& bigEndian)
{
    skip = 0;
    if (encoding == "UTF-16LE" || encoding == "UTF-16BE") {
        bigEndian = encoding == "UTF-16BE";
    } else if (encoding == "UTF-16" && size >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
        bigEndian = p[0] == 0xFE;
        skip = 2;
    } else {
        return false;
    }
    return size > skip && (size - skip) % 2 == 0;
}

template <bool BigEndian>
bool TakeUnits(KSFileBytes& bytes, size_t skip, KSFileText& text)
{
    auto* p = reinterpret_cast<unsigned char*>(bytes.data.get()) + skip;
    size_t count = (bytes.size - skip) / 2;
    UnitsSeen seen = SeeUnits<BigEndian>(p, count);
    if (!seen.wellFormed)
        return false;  // the converter refuses it
    size_t firstZero = seen.firstZero == kNone ? count : seen.firstZero;
    if (seen.returns || BigEndian != BigEndianMachine())
        count = JoinUnits<BigEndian>(p, count, firstZero);
    text = KSFileText(std::move(bytes), reinterpret_cast<const char*>(p), count, true, firstZero);
    return true;
}

// ---- Texts that go through the converter

KSFileText ConvertedText(const char* bytes, size_t size, const std::string& encoding)
{
    try {
        std::unique_ptr<std::string> converted = ConvertTextToUTF8(bytes, size, encoding);
        if (!converted->empty()) {
            converted->resize(JoinConverted(&(*converted)[0], converted->size()));
            return KSFileText(std::move(*converted), true);
        }
    } catch (const std::exception&) {
        // an unknown encoding or text that does not convert: the lines as they are
    }
    std::string lines(bytes, size);
    JoinInPlace(lines, true);
    const bool valid = IsValidUTF8(lines);
    return KSFileText(std::move(lines), valid);
}

void AppendUTF8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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

}  // namespace

KSFileText::KSFileText(std::string text, bool valid)
    : mText(std::move(text)), mLength(mText.size()), mFirstZero(FirstZeroByte(mText.data(), mText.size())),
      mValid(valid)
{
}

KSFileText::KSFileText(KSFileBytes memory, const char* data, size_t length, bool units, size_t firstZero)
    : mMemory(std::move(memory)), mOffset(static_cast<size_t>(data - mMemory.data.get())), mLength(length),
      mFirstZero(firstZero), mUnits(units)
{
}

bool KSFileText::IsValid() const
{
    return mUnits || mValid;
}

std::string KSFileText::AsUTF8() const
{
    if (!mUnits)
        return std::string(Bytes(), mLength);
    const char16_t* units = Units();
    std::string out;
    out.reserve(mLength + mLength / 2);
    for (size_t i = 0; i < mLength; ++i) {
        uint32_t c = units[i];
        if (IsHigh(units[i]) && i + 1 < mLength)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
        AppendUTF8(out, c);
    }
    return out;
}

KSFileText TextOfFileBytes(KSFileBytes bytes, const std::string& encoding)
{
    if (bytes.size == 0 || !bytes.data)
        return KSFileText();
    char* data = bytes.data.get();
    // UTF-8 to UTF-8 changes nothing
    if (encoding == "UTF-8" && IsValidUTF8(data, bytes.size)) {
        const size_t length = JoinConverted(data, bytes.size);
        return KSFileText(std::move(bytes), data, length, false, FirstZeroByte(data, length));
    }
    size_t skip = 0;
    bool bigEndian = false;
    KSFileText text;
    if (UnitsOf(reinterpret_cast<const unsigned char*>(data), bytes.size, encoding, skip, bigEndian) &&
        (bigEndian ? TakeUnits<true>(bytes, skip, text) : TakeUnits<false>(bytes, skip, text)))
        return text;
    return ConvertedText(data, bytes.size, encoding);
}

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

KSFileText ReadFileText(const fs::path& file, const std::string& encoding, ReadOutcome* outcome)
{
    ReadOutcome unused;
    ReadOutcome& answer = outcome ? *outcome : unused;
    answer = ReadOutcome::kRead;
    if (!ItemExists(file)) {
        ks_last_error = kserr::kNothingAtPath;
        answer = ReadOutcome::kNotFound;
        return KSFileText();
    }
    if (!RegularFileToOpen(file))
        fs::file_size(file);  // raises the file system's error for an item that has no size
    KSFileBytes bytes;
    if (ReadRegularFile(file.wstring(), bytes) != kserr::kNoError) {
        std::cout << kFailedToOpen << std::endl;
        ks_last_error = kserr::kNothingAtPath;
        answer = ReadOutcome::kNotOpened;
        return KSFileText();
    }
    return TextOfFileBytes(std::move(bytes), encoding);
}

std::unique_ptr<std::string> ReadFileAsUTF8(const fs::path& file, const std::string& encoding, ReadOutcome* outcome)
{
    return std::make_unique<std::string>(ReadFileText(file, encoding, outcome).AsUTF8());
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
