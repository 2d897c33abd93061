// iconv over the system's code pages: every conversion decodes one character of the source
// encoding into a code point and encodes it in the target encoding, so that each failure stops
// exactly at the character that caused it, as iconv callers expect.
#include "iconv.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// Utf16 and Utf32 find their byte order from the input and write a mark on output; the LE and BE
// forms have a fixed order and treat a mark as an ordinary character.
enum class Form { Utf8, Utf16, Utf16LE, Utf16BE, Utf32, Utf32LE, Utf32BE, SingleByte };

// One side of a conversion.
struct Charset {
    Form form = Form::Utf8;
    // Single-byte encodings: the code point of each byte (-1 where the byte means nothing), and
    // the byte of each code point.
    std::array<int32_t, 256> toCodePoint{};
    std::unordered_map<char32_t, unsigned char> toByte;
};

// The object behind an iconv_t. Its flags live on between calls to iconv, so a text may be
// converted in pieces and its byte order mark is still read or written once.
struct Converter {
    Charset from, to;
    bool fromBigEndian = true;   // UTF-16 and UTF-32 without a byte order mark read big-endian
    bool fromOrderKnown = false;
    bool byteOrderMarkWritten = false;
};

const int32_t kNoCharacter = -1;

// Makes spellings comparable: "iso_8859-1" and "ISO 8859-1" both become "ISO88591". The names in
// the tables below must be written in this form to be found.
std::string Normalised(const char* name)
{
    std::string out;
    for (const char* p = name; *p; ++p)
        if (*p != '-' && *p != '_' && *p != ' ')
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
    return out;
}

// The system code page of a single-byte encoding name; 0 when the name is none we know.
unsigned CodePageOf(const std::string& name)
{
    static const struct {
        const char* name;
        unsigned codePage;
    } names[] = {
        {"ASCII", 20127},       {"USASCII", 20127},     {"ISO88591", 28591},   {"LATIN1", 28591},
        {"L1", 28591},          {"ISO88592", 28592},    {"LATIN2", 28592},     {"ISO88593", 28593},
        {"ISO88594", 28594},    {"ISO88595", 28595},    {"ISO88596", 28596},   {"ISO88597", 28597},
        {"ISO88598", 28598},    {"ISO88599", 28599},    {"LATIN5", 28599},     {"ISO885913", 28603},
        {"ISO885915", 28605},   {"LATIN9", 28605},      {"MACINTOSH", 10000},  {"MAC", 10000},
        {"MACROMAN", 10000},    {"CP437", 437},         {"IBM437", 437},       {"437", 437},
        {"CP850", 850},         {"IBM850", 850},        {"850", 850},
    };
    for (const auto& n : names)
        if (name == n.name)
            return n.codePage;
    for (const char* prefix : {"WINDOWS", "CP"}) {
        std::string p = prefix;
        // Exactly four characters must follow the prefix: "WINDOWS1252" has 7 + 4 characters and
        // gives "1252". The equal length is also what lets the text comparison below order the
        // digits as numbers.
        if (name.size() == p.size() + 4 && name.compare(0, p.size(), p) == 0) {
            std::string digits = name.substr(p.size());
            if (digits >= "1250" && digits <= "1258" && std::all_of(digits.begin(), digits.end(), ::isdigit))
                return static_cast<unsigned>(std::stoul(digits));
        }
    }
    return 0;
}

// Byte tables of a single-byte code page. ASCII and ISO-8859-1 are exact by definition; the others
// come from the system.
bool FillSingleByte(Charset& charset, unsigned codePage)
{
    charset.form = Form::SingleByte;
    for (int b = 0; b < 256; ++b) {
        int32_t codePoint = kNoCharacter;
        // ISO-8859-1 maps each byte to the code point of the same value. ASCII does so below 0x80,
        // and its upper half keeps kNoCharacter, so those bytes are refused when decoding.
        if (codePage == 28591 || (codePage == 20127 && b < 0x80)) {
            codePoint = b;
        } else if (codePage != 20127) {
            char byte = static_cast<char>(b);
            wchar_t unit = 0;
            // MB_ERR_INVALID_CHARS makes the call fail for a byte with no meaning instead of
            // putting in a substitute, which leaves that byte at kNoCharacter.
            if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1) == 1)
                codePoint = unit;
            else if (b == 0)
                return false;  // the system does not have this code page
        }
        charset.toCodePoint[b] = codePoint;
        // emplace keeps an existing entry, so when two bytes share a code point the lower byte is
        // the one written when encoding.
        if (codePoint != kNoCharacter)
            charset.toByte.emplace(static_cast<char32_t>(codePoint), static_cast<unsigned char>(b));
    }
    return true;
}

bool Open(const char* name, Charset& charset)
{
    // The empty name is the locale's own encoding, which is UTF-8 here as in the macOS build.
    if (*name == '\0') {
        charset.form = Form::Utf8;
        return true;
    }
    const std::string n = Normalised(name);
    static const struct {
        const char* name;
        Form form;
    } unicodeForms[] = {
        {"UTF8", Form::Utf8},       {"UTF16", Form::Utf16},     {"UTF16LE", Form::Utf16LE},
        {"UTF16BE", Form::Utf16BE}, {"UTF32", Form::Utf32},     {"UTF32LE", Form::Utf32LE},
        {"UTF32BE", Form::Utf32BE},
    };
    for (const auto& u : unicodeForms) {
        if (n == u.name) {
            charset.form = u.form;
            return true;
        }
    }
    unsigned codePage = CodePageOf(n);
    // The two code pages that FillSingleByte computes itself need no support from the system, so
    // they pass without IsValidCodePage.
    return codePage != 0 && (codePage == 28591 || codePage == 20127 || IsValidCodePage(codePage)) &&
           FillSingleByte(charset, codePage);
}

bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Puts bytes together by significance, whatever the machine's own order: FE FF gives 0xFEFF read
// big-endian and 0xFFFE read little-endian.
uint32_t Read(const unsigned char* p, int bytes, bool bigEndian)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * (bigEndian ? bytes - 1 - i : i));
    return v;
}

void Write(uint32_t v, unsigned char* p, int bytes, bool bigEndian)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * (bigEndian ? bytes - 1 - i : i)));
}

// Zero can stand for "incomplete" because a decoded or encoded character takes at least one byte.
const int kIncomplete = 0;
const int kInvalid = -1;

// Reads one character; answers the bytes it took, kIncomplete or kInvalid.
int DecodeUtf8(const unsigned char* p, size_t n, char32_t& c)
{
    unsigned char b = p[0];
    if (b < 0x80) {
        c = b;
        return 1;
    }
    // Lead bytes C2 to DF start two bytes, E0 to EF three and F0 to F4 four. Continuation bytes 80
    // to BF cannot lead, C0 and C1 could only begin overlong forms, and F5 and above would pass
    // U+10FFFF.
    int length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? (b <= 0xEF ? 3 : 0) : b >= 0xC2 ? 2 : 0;
    if (length == 0)
        return kInvalid;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    c = b & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // The end of input is tested byte by byte, so a wrong byte is reported as soon as it is
        // there: E2 28 is invalid, while E2 82 is merely incomplete.
        if (static_cast<size_t>(i) >= n)
            return kIncomplete;
        if ((p[i] & 0xC0) != 0x80)
            return kInvalid;
        // E2 82 AC goes from 0x2 to 0x82 to 0x20AC. After the second byte the value lacks its last
        // 6 bits (three-byte form) or 12 bits (four-byte form), so the limits below are shifted to
        // match: 0x20 stands for U+0800, 0x360 for U+D800 and 0x10F for U+10FFFF.
        c = (c << 6) | (p[i] & 0x3F);
        // reject overlong forms, surrogates and values past U+10FFFF as soon as they show
        if (i == 1 && ((length == 3 && c < 0x20) || (length == 4 && (c < 0x10 || c > 0x10F)) ||
                       (length == 3 && c >= 0x360 && c <= 0x37F)))
            return kInvalid;
    }
    return length;
}

int DecodeUtf16(const unsigned char* p, size_t n, bool bigEndian, char32_t& c)
{
    if (n < 2)
        return kIncomplete;
    char32_t first = Read(p, 2, bigEndian);
    // A low surrogate may only follow a high one, so meeting it first is an error and not the
    // start of a character.
    if (first >= 0xDC00 && first <= 0xDFFF)
        return kInvalid;
    if (first < 0xD800 || first > 0xDBFF) {
        c = first;
        return 2;
    }
    if (n < 4)
        return kIncomplete;
    char32_t second = Read(p + 2, 2, bigEndian);
    if (second < 0xDC00 || second > 0xDFFF)
        return kInvalid;
    // Each half of the pair carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    c = 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    return 4;
}

int DecodeUtf32(const unsigned char* p, size_t n, bool bigEndian, char32_t& c)
{
    if (n < 4)
        return kIncomplete;
    c = Read(p, 4, bigEndian);
    return c > 0x10FFFF || IsSurrogate(c) ? kInvalid : 4;
}

// UTF-16 and UTF-32 take a leading byte order mark as the input's order; answers its length.
int ReadByteOrderMark(Converter& cv, const unsigned char* p, size_t n)
{
    int unit = cv.from.form == Form::Utf16 ? 2 : 4;
    if (n < static_cast<size_t>(unit))
        return kIncomplete;
    // Set even when no mark follows, so the question is asked once per text and a later U+FEFF is
    // decoded as a character.
    cv.fromOrderKnown = true;
    if (Read(p, unit, true) == 0xFEFF) {
        cv.fromBigEndian = true;
        return unit;
    }
    // The bytes FF FE read as 0xFEFF in little-endian order, which shows that the input is written
    // that way.
    if (Read(p, unit, false) == 0xFEFF) {
        cv.fromBigEndian = false;
        return unit;
    }
    cv.fromBigEndian = true;
    return 0;
}

// Needs at least one byte, as the UTF-8 and single-byte branches read p[0] unchecked; the loop in
// iconv guarantees this. `c` holds a character only when the answer is a positive count.
int Decode(Converter& cv, const unsigned char* p, size_t n, char32_t& c)
{
    switch (cv.from.form) {
    case Form::Utf8:
        return DecodeUtf8(p, n, c);
    case Form::Utf16:
        return DecodeUtf16(p, n, cv.fromBigEndian, c);
    case Form::Utf16LE:
        return DecodeUtf16(p, n, false, c);
    case Form::Utf16BE:
        return DecodeUtf16(p, n, true, c);
    case Form::Utf32:
        return DecodeUtf32(p, n, cv.fromBigEndian, c);
    case Form::Utf32LE:
        return DecodeUtf32(p, n, false, c);
    case Form::Utf32BE:
        return DecodeUtf32(p, n, true, c);
    case Form::SingleByte:
        if (cv.from.toCodePoint[p[0]] == kNoCharacter)
            return kInvalid;
        c = static_cast<char32_t>(cv.from.toCodePoint[p[0]]);
        return 1;
    }
    return kInvalid;
}

// Writes one character; answers the bytes written, kIncomplete when they do not fit, or
// kInvalid when the target cannot hold the character. Plain UTF-16 and UTF-32 begin with a
// big-endian byte order mark.
int Encode(Converter& cv, char32_t c, unsigned char* out, size_t room)
{
    // The longest output is a UTF-32 mark with its character, 4 + 4 bytes. UTF-16 needs at most 2
    // for the mark and 4 for a surrogate pair.
    unsigned char bytes[8];
    int length = 0;
    bool bigEndian = true;
    switch (cv.to.form) {
    case Form::Utf8:
        if (c < 0x80) {
            bytes[length++] = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            bytes[length++] = static_cast<unsigned char>(0xC0 | (c >> 6));
            bytes[length++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC splits into 2, 2 and 0x2C, which gives the bytes E2 82 AC.
            bytes[length++] = static_cast<unsigned char>(0xE0 | (c >> 12));
            bytes[length++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            bytes[length++] = static_cast<unsigned char>(0xF0 | (c >> 18));
            bytes[length++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        break;
    case Form::Utf16LE:
    case Form::Utf16BE:
    case Form::Utf16:
        bigEndian = cv.to.form != Form::Utf16LE;
        // The mark goes out together with the first character, so converting an empty text writes
        // nothing at all.
        if (cv.to.form == Form::Utf16 && !cv.byteOrderMarkWritten) {
            Write(0xFEFF, bytes, 2, true);
            length = 2;
        }
        if (c < 0x10000) {
            Write(c, bytes + length, 2, bigEndian);
            length += 2;
        } else {
            // The reverse of DecodeUtf16: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
            // give D83D and lower bits 0x200 give DE00.
            Write(0xD800 + ((c - 0x10000) >> 10), bytes + length, 2, bigEndian);
            Write(0xDC00 + ((c - 0x10000) & 0x3FF), bytes + length + 2, 2, bigEndian);
            length += 4;
        }
        break;
    case Form::Utf32LE:
    case Form::Utf32BE:
    case Form::Utf32:
        bigEndian = cv.to.form != Form::Utf32LE;
        if (cv.to.form == Form::Utf32 && !cv.byteOrderMarkWritten) {
            Write(0xFEFF, bytes, 4, true);
            length = 4;
        }
        Write(c, bytes + length, 4, bigEndian);
        length += 4;
        break;
    case Form::SingleByte: {
        // No similar character is substituted: a code point without a byte in the target ends the
        // conversion.
        auto it = cv.to.toByte.find(c);
        if (it == cv.to.toByte.end())
            return kInvalid;
        bytes[length++] = it->second;
        break;
    }
    }
    // The character is built in `bytes` first, so one that does not fit leaves the output
    // untouched. The mark is recorded as written only after the copy, which lets a retry with more
    // room produce it again.
    if (static_cast<size_t>(length) > room)
        return kIncomplete;
    std::copy(bytes, bytes + length, out);
    if (cv.to.form == Form::Utf16 || cv.to.form == Form::Utf32)
        cv.byteOrderMarkWritten = true;
    return length;
}

size_t Fail(int error)
{
    errno = error;
    return static_cast<size_t>(-1);
}

}  // namespace

extern "C" iconv_t iconv_open(const char* tocode, const char* fromcode)
{
    if (!tocode || !fromcode) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    Converter* cv = new (std::nothrow) Converter();
    if (!cv) {
        errno = ENOMEM;
        return reinterpret_cast<iconv_t>(-1);
    }
    // Filling the tables allocates memory. The exception is caught here because C callers could
    // not handle it, and the half-filled converter is deleted.
    try {
        if (Open(fromcode, cv->from) && Open(tocode, cv->to))
            return cv;
    } catch (const std::bad_alloc&) {
        delete cv;
        errno = ENOMEM;
        return reinterpret_cast<iconv_t>(-1);
    }
    // Reached when either encoding is unknown or its code page is not available.
    delete cv;
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
}

// Converts until the input is used up or a character fails. Success answers 0, since no character
// is replaced by an approximation that would have to be counted.
extern "C" size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft)
{
    if (!cd || cd == reinterpret_cast<iconv_t>(-1))
        return Fail(EBADF);
    Converter& cv = *static_cast<Converter*>(cd);
    if (!inbuf || !*inbuf) {  // back to the initial state; no encoding here needs a closing sequence
        cv.fromOrderKnown = false;
        cv.fromBigEndian = true;
        cv.byteOrderMarkWritten = false;
        return 0;
    }
    // Tested after the reset branch, because a reset call may leave these pointers null.
    if (!inbytesleft || !outbuf || !*outbuf || !outbytesleft)
        return Fail(EINVAL);
    // The loop works on copies, and the caller's pointers and counts are updated after it on
    // success and failure alike, so the caller can see how far the conversion came and continue
    // from there.
    auto* in = reinterpret_cast<const unsigned char*>(*inbuf);
    auto* out = reinterpret_cast<unsigned char*>(*outbuf);
    size_t inLeft = *inbytesleft, outLeft = *outbytesleft;
    int error = 0;
    bool orderMarks = cv.from.form == Form::Utf16 || cv.from.form == Form::Utf32;
    while (inLeft > 0) {
        if (orderMarks && !cv.fromOrderKnown) {
            int mark = ReadByteOrderMark(cv, in, inLeft);
            // ReadByteOrderMark answers 0 both for too little input and for "no mark"; only in the
            // first case is the order still unknown.
            if (mark == kIncomplete && !cv.fromOrderKnown) {
                error = EINVAL;
                break;
            }
            in += mark;
            inLeft -= static_cast<size_t>(mark);
            // Goes back to the loop condition because the mark may have been the whole input, and
            // Decode must not be called with no bytes.
            continue;
        }
        char32_t c = 0;
        int taken = Decode(cv, in, inLeft, c);
        if (taken == kIncomplete || taken == kInvalid) {
            error = taken == kIncomplete ? EINVAL : EILSEQ;
            break;
        }
        // The input moves on only after the character has been written, so after E2BIG or EILSEQ
        // `inbuf` still points at the character that caused it.
        int written = Encode(cv, c, out, outLeft);
        if (written == kIncomplete || written == kInvalid) {
            error = written == kIncomplete ? E2BIG : EILSEQ;
            break;
        }
        in += taken;
        inLeft -= static_cast<size_t>(taken);
        out += written;
        outLeft -= static_cast<size_t>(written);
    }
    *inbuf = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    *inbytesleft = inLeft;
    *outbuf = reinterpret_cast<char*>(out);
    *outbytesleft = outLeft;
    return error ? Fail(error) : 0;
}

// Accepts the failure value of iconv_open and answers EBADF for it instead of deleting it. After a
// successful close the handle must not be used again.
extern "C" int iconv_close(iconv_t cd)
{
    if (!cd || cd == reinterpret_cast<iconv_t>(-1)) {
        errno = EBADF;
        return -1;
    }
    delete static_cast<Converter*>(cd);
    return 0;
}
