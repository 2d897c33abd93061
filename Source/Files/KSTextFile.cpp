#include "KSTextFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>

#include <boost/filesystem/operations.hpp>

#include "KSErrorCodes.h"
#include "KSFileStreams.h"
#include "KSErrorState.h"
#include "KSItemStatus.h"
#include "KSPlugin_Exception.h"
#include "KSTextEncoding.h"
#include "KSStringCompare.h"
#include "KSUTF16.h"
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

// Looks through UTF-16 units as they arrive.
template <bool BigEndian>
class UnitScan {
public:
    // Looks at the units before `available`; with `last`, at the end of a block they do not fill too.
    void See(const unsigned char* p, size_t available, bool last)
    {
        while (mNext < available && mSeen.wellFormed) {
            const size_t end = std::min(mNext + kBlock, available);
            if (end - mNext < kBlock && !last)
                return;
            if (end - mNext == kBlock && !mExpectLow && !Remarkable<BigEndian, true>(p + 2 * mNext)) {
                mNext = end;
                continue;
            }
            for (; mNext < end; ++mNext) {
                const char16_t unit = UnitAt<BigEndian>(p, mNext);
                if (mExpectLow != IsLow(unit)) {
                    mSeen.wellFormed = false;
                    return;
                }
                mExpectLow = IsHigh(unit);
                if (unit == kReturn)
                    mSeen.returns = true;
                else if (unit == 0 && mSeen.firstZero == kNone)
                    mSeen.firstZero = mNext;
            }
        }
        if (last && mExpectLow)
            mSeen.wellFormed = false;
    }
    const UnitsSeen& Seen() const { return mSeen; }

private:
    UnitsSeen mSeen;
    size_t mNext = 0;
    bool mExpectLow = false;
};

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

// What a file's bytes are found to be while they arrive, a part at a time while the part is in the
// processor's cache, and the text made of them once all are there, without the converter where
// it would give the same bytes (DirectReadingOf): UTF-8 that is valid is taken as it is; UTF-16
// is taken as its units (after its byte-order mark, which is left out, for "UTF-16" and for a name
// read as UTF-8, which hands a marked text on to "UTF-16"; "UTF-16LE" and "UTF-16BE" from the
// first byte); anything else (such as "UTF-16" without a mark, whose order the converter chooses,
// or a surrogate out of its pair) goes the converter's way.
class TextReading {
public:
    explicit TextReading(const std::string& encoding) : mEncoding(encoding), mReading(DirectReadingOf(encoding)) {}

    void See(const char* bytes, size_t count)
    {
        const Way way = Decide(reinterpret_cast<const unsigned char*>(bytes), count, false);
        if (way == Way::kBytes)
            SeeUTF8(bytes, count, false);
        else if (way == Way::kUnits)
            SeeUnits(bytes, count, false);
    }

    KSFileText Text(KSFileBytes bytes)
    {
        if (bytes.size == 0 || !bytes.data)
            return KSFileText();
        char* data = bytes.data.get();
        const Way way = Decide(reinterpret_cast<const unsigned char*>(data), bytes.size, true);
        if (way == Way::kBytes) {
            SeeUTF8(data, bytes.size, true);
            if (!mBroken)
                return BytesText(std::move(bytes));
        } else if (way == Way::kUnits && bytes.size > mSkip && (bytes.size - mSkip) % 2 == 0) {
            SeeUnits(data, bytes.size, true);
            const UnitsSeen& seen = mBigEndian ? mBigScan.Seen() : mLittleScan.Seen();
            if (seen.wellFormed)
                return UnitsText(std::move(bytes), seen);
        }
        return ConvertedText(data, bytes.size, mEncoding);
    }

private:
    enum class Way { kUndecided, kBytes, kUnits, kConverter };

    // How the bytes are read, once their first two are there (or all of them, with `last`).
    Way Decide(const unsigned char* p, size_t count, bool last)
    {
        if (mWay != Way::kUndecided || (count < 2 && !last))
            return mWay;
        const bool marked = count >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF));
        mWay = Way::kConverter;
        switch (mReading) {
        case DirectReading::kUTF8:
        case DirectReading::kUTF16:
            if (marked) {
                mBigEndian = p[0] == 0xFE;
                mSkip = 2;
                mWay = Way::kUnits;
            } else if (mReading == DirectReading::kUTF8) {
                mWay = Way::kBytes;
            }
            break;
        case DirectReading::kUTF16LE:
        case DirectReading::kUTF16BE:
            mBigEndian = mReading == DirectReading::kUTF16BE;
            mWay = Way::kUnits;
            break;
        case DirectReading::kNone:
            break;
        }
        return mWay;
    }

    void SeeUTF8(const char* bytes, size_t count, bool last)
    {
        if (!mBroken) {
            // a sequence cut off by the end of what is there yet is looked at again with more
            const size_t valid = mValidTo + ValidUTF8Length(bytes + mValidTo, count - mValidTo);
            if (valid < count && (last || count - valid >= 4))
                mBroken = true;
            else
                mValidTo = valid;
        }
        mFirstReturn = Find(bytes, count, '\r', mFirstReturn);
        mFirstZero = Find(bytes, count, 0, mFirstZero);
        mSearchedTo = count;
    }

    // Where `c` first is, looked for in what was not looked at yet.
    size_t Find(const char* bytes, size_t count, char c, size_t found) const
    {
        if (found != kNone || count == mSearchedTo)
            return found;
        const void* at = std::memchr(bytes + mSearchedTo, c, count - mSearchedTo);
        return at ? static_cast<size_t>(static_cast<const char*>(at) - bytes) : kNone;
    }

    // UTF-8 to UTF-8 changes nothing.
    KSFileText BytesText(KSFileBytes bytes)
    {
        char* data = bytes.data.get();
        size_t length = bytes.size;
        size_t firstZero = mFirstZero == kNone ? length : mFirstZero;
        if (mFirstReturn != kNone) {
            length = JoinConverted(data, length);
            firstZero = mFirstZero == kNone ? length : FirstZeroByte(data, length);
        }
        return KSFileText(std::move(bytes), data, length, false, firstZero);
    }

    void SeeUnits(const char* bytes, size_t count, bool last)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes) + mSkip;
        const size_t units = count > mSkip ? (count - mSkip) / 2 : 0;
        if (mBigEndian)
            mBigScan.See(p, units, last);
        else
            mLittleScan.See(p, units, last);
    }

    KSFileText UnitsText(KSFileBytes bytes, const UnitsSeen& seen)
    {
        auto* p = reinterpret_cast<unsigned char*>(bytes.data.get()) + mSkip;
        size_t count = (bytes.size - mSkip) / 2;
        size_t firstZero = seen.firstZero == kNone ? count : seen.firstZero;
        if (seen.returns || mBigEndian != BigEndianMachine())
            count = mBigEndian ? JoinUnits<true>(p, count, firstZero) : JoinUnits<false>(p, count, firstZero);
        return KSFileText(std::move(bytes), reinterpret_cast<const char*>(p), count, true, firstZero);
    }

    const std::string mEncoding;
    const DirectReading mReading;
    Way mWay = Way::kUndecided;
    // UTF-8
    bool mBroken = false;
    size_t mValidTo = 0;
    size_t mSearchedTo = 0;
    size_t mFirstReturn = kNone;
    size_t mFirstZero = kNone;
    // UTF-16
    bool mBigEndian = false;
    size_t mSkip = 0;
    UnitScan<false> mLittleScan;
    UnitScan<true> mBigScan;
};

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
    KSInputFileStream in(file, std::ios::in | std::ios::binary);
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
    // a piece at a time, so that the text's memory is written once
    const char16_t* units = Units();
    std::string out;
    out.reserve(3 * mLength);
    char piece[16384];
    size_t used = 0;
    for (size_t i = 0; i < mLength; ++i) {
        uint32_t c = units[i];
        if (IsHigh(units[i]) && i + 1 < mLength)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
        used += PutUTF8(piece + used, c);
        if (used > sizeof piece - 4) {
            out.append(piece, used);
            used = 0;
        }
    }
    out.append(piece, used);
    return out;
}

KSFileText TextOfFileBytes(KSFileBytes bytes, const std::string& encoding)
{
    TextReading reading(encoding);
    if (bytes.data)
        reading.See(bytes.data.get(), bytes.size);
    return reading.Text(std::move(bytes));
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
    TextReading reading(encoding);
    if (ReadRegularFile(file.wstring(), bytes, [&reading](const char* read, size_t count) { reading.See(read, count); }) !=
        kserr::kNoError) {
        std::cout << kFailedToOpen << std::endl;
        ks_last_error = kserr::kNothingAtPath;
        answer = ReadOutcome::kNotOpened;
        return KSFileText();
    }
    return reading.Text(std::move(bytes));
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
