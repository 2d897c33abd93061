// Texts, four-character codes, locales, fixed-point numbers and date-times of the host.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <limits>

#include "HostObjects.h"

using namespace host;

namespace host {

namespace {

// Collects units in a small buffer and appends them to a text a piece at a time.
class UnitWriter {
public:
    explicit UnitWriter(std::u16string& out) : mOut(out) {}
    // The units still in the piece reach the text here, so the text is complete only once the
    // writer is destroyed. Read it earlier and up to 4095 units at its end are missing.
    ~UnitWriter() { mOut.append(mPiece, mUsed); }
    void operator()(char16_t unit)
    {
        // mUsed is below kPiece on entry, because a full piece is emptied at once, so this index
        // stays inside the array.
        mPiece[mUsed++] = unit;
        if (mUsed == kPiece) {
            mOut.append(mPiece, mUsed);
            mUsed = 0;
        }
    }

private:
    static constexpr size_t kPiece = 4096;
    std::u16string& mOut;
    // Left uninitialised on purpose of use: the first mUsed units are the ones that count.
    char16_t mPiece[kPiece];
    size_t mUsed = 0;
};

// Turns bytes into UTF-16 units and hands them to `put` one by one. No input gives more units than
// it has bytes: a four-byte sequence becomes two units, and an invalid byte becomes one.
// DecodeBytes relies on this when it reserves room.
void DecodeInto(const char* s, size_t length, int32_t encoding, UnitWriter& put)
{
    const auto* b = reinterpret_cast<const unsigned char*>(s);
    if (encoding != fmx::Text::kEncoding_UTF8) {
        // the host's native encoding: one byte, one character (Latin-1)
        for (size_t i = 0; i < length; ++i)
            put(b[i]);
        return;
    }
    size_t i = 0;
    while (i < length) {
        uint32_t c = b[i];
        if (c < 0x80) {
            put(static_cast<char16_t>(c));
            ++i;
            continue;
        }
        // The number of continuation bytes comes from the top bits of the lead byte: 0xC3 >> 5 is
        // 6 and gives 1, 0xE2 >> 4 is 14 and gives 2, 0xF0 >> 3 is 30 and gives 3. A stray
        // continuation byte such as 0x80 matches none of them and gives -1.
        int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the input is invalid, and b[i + k] below is then not
        // read beyond it. The test for -1 comes first, since the sum would otherwise mix a
        // negative number with an unsigned one.
        bool ok = extra >= 0 && i + extra < length;
        if (ok && extra > 0) {
            // Keeps the payload bits of the lead byte: five, four or three of them for one, two or
            // three continuation bytes. For C3 A9 this leaves 3, and the loop makes (3 << 6) |
            // 0x29 = 0xE9.
            c &= (0x3F >> extra);
            for (int k = 1; k <= extra && ok; ++k) {
                ok = (b[i + k] & 0xC0) == 0x80;
                c = (c << 6) | (b[i + k] & 0x3F);
            }
            // Surrogate values are refused because they would be written as half of a UTF-16 pair;
            // values above 0x10FFFF have no UTF-16 form.
            ok = ok && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        }
        if (!ok) {
            put(0xFFFD);  // an invalid byte becomes the replacement character
            // Just one byte is passed over, so the bytes after a broken lead byte are read afresh:
            // E2 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        if (c >= 0x10000) {
            // A character above 0xFFFF becomes a surrogate pair. U+1F600 less 0x10000 is 0xF600;
            // its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
            c -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (c >> 10)));
            put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            put(static_cast<char16_t>(c));
        }
    }
}

}  // namespace

std::u16string DecodeBytes(const char* s, size_t length, int32_t encoding)
{
    // never more units than bytes: room for them all is taken, and only what is written is touched
    std::u16string out;
    out.reserve(length);
    {
        // The inner block ends the writer's life before the return, so that its last piece is in
        // `out` when the text is handed back.
        UnitWriter put(out);
        DecodeInto(s, length, encoding, put);
    }
    return out;
}

std::string EncodeUnits(const std::u16string& units, int32_t encoding)
{
    return EncodeRange(units.data(), units.size(), encoding);
}

namespace {

// Hands each byte of the units in `encoding` to `put`, until it answers false.
template <typename Put>
void EncodeEach(const char16_t* units, size_t count, int32_t encoding, Put put)
{
    if (encoding != fmx::Text::kEncoding_UTF8) {
        // Outside UTF-8 a unit below 256 is its own byte and a higher one becomes "?". Units are
        // taken singly, so a surrogate pair gives two question marks.
        for (size_t i = 0; i < count; ++i)
            if (!put(units[i] < 256 ? static_cast<char>(units[i]) : '?'))
                return;
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = units[i];
        if (c < 0x80) {
            if (!put(static_cast<char>(c)))
                return;
            continue;
        }
        // A high surrogate counts as half of a pair only if a low one follows within the range.
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra ++i passes over
        // the second unit.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form and goes out as the replacement
            // character, bytes EF BF BD.
            c = 0xFFFD;
        }
        // The && chains below stop at the first byte that `put` refuses, so no later byte of the
        // same character is offered after a refusal.
        bool more = true;
        if (c < 0x800) {
            more = put(static_cast<char>(0xC0 | (c >> 6))) && put(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            more = put(static_cast<char>(0xE0 | (c >> 12))) && put(static_cast<char>(0x80 | ((c >> 6) & 0x3F))) &&
                   put(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            more = put(static_cast<char>(0xF0 | (c >> 18))) && put(static_cast<char>(0x80 | ((c >> 12) & 0x3F))) &&
                   put(static_cast<char>(0x80 | ((c >> 6) & 0x3F))) && put(static_cast<char>(0x80 | (c & 0x3F)));
        }
        if (!more)
            return;
    }
}

}  // namespace

std::string EncodeRange(const char16_t* units, size_t count, int32_t encoding)
{
    std::string out;
    // Exact for ASCII; the string grows by itself where characters take more than one byte.
    out.reserve(count);
    EncodeEach(units, count, encoding, [&out](char byte) {
        out.push_back(byte);
        return true;
    });
    return out;
}

std::u16string NumberText(long double value)
{
    // Whole numbers below 1e15 in size are printed as integers, which also keeps the cast to long
    // long in range. Others get up to 16 significant digits: 2.50 becomes "2.5" and 1e16 becomes
    // "1e+16". Infinities and NaN fail the test and take the second form too.
    char buf[64];
    if (value == std::floor(value) && std::fabs(value) < 1e15L)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    else
        std::snprintf(buf, sizeof buf, "%.16Lg", value);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

// The host reads a number out of a text: its digits, the first decimal point and a minus sign
// that comes before the first digit; other characters are passed over.
long double TextNumber(const std::u16string& text)
{
    // Gathers what strtold shall read. "a-1.5-2" leaves "1.52" and the minus sign, so the answer
    // is -1.52; "1e5" leaves "15", since the letter is passed over and no exponent is read.
    std::string digits;
    bool negative = false, point = false, any = false;
    // more digits before the point than the largest long double has: the answer is infinite,
    // whatever follows (what strtold answers for it)
    size_t whole = 0;
    for (char16_t c : text) {
        if (c >= u'0' && c <= u'9') {
            digits.push_back(static_cast<char>(c));
            any = true;
            // Leading zeros are not counted: "00012" has two digits here. The sign is already
            // settled when this returns, because a minus after the first digit is ignored.
            if (!point && (whole > 0 || c != u'0') && ++whole > LDBL_MAX_10_EXP + 1)
                return negative ? -HUGE_VALL : HUGE_VALL;
        } else if (c == u'.' && !point) {
            digits.push_back('.');
            point = true;
        } else if (c == u'-' && !any) {
            negative = true;
        }
    }
    // Without a digit the answer is 0, also for an empty text, "-" or ".".
    if (!any)
        return 0;
    long double v = std::strtold(digits.c_str(), nullptr);
    return negative ? -v : v;
}

std::u16string DateTimeText(const DateTimeImpl& v, int32_t nativeType)
{
    // A date type gives "3/7/2024", a time type "9:05:00", and other types both with a space
    // between. The year is padded to four digits, the hour is not padded, and microseconds are
    // left out.
    char buf[96];
    if (nativeType == fmx::Data::kDTDate)
        std::snprintf(buf, sizeof buf, "%d/%d/%04d", v.month, v.day, v.year);
    else if (nativeType == fmx::Data::kDTTime)
        std::snprintf(buf, sizeof buf, "%lld:%02d:%02d", static_cast<long long>(v.hour), v.minute, v.second);
    else
        std::snprintf(buf, sizeof buf, "%d/%d/%04d %lld:%02d:%02d", v.month, v.day, v.year, static_cast<long long>(v.hour),
                      v.minute, v.second);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

// Reads "M/D/YYYY H:MM:SS", "M/D/YYYY" or "H:MM:SS".
DateTimeImpl TextDateTime(const std::u16string& text)
{
    DateTimeImpl v;
    std::string s = EncodeUnits(text, fmx::Text::kEncoding_Native);
    int mo = 0, d = 0, y = 0, h = 0, mi = 0, se = 0;
    // sscanf answers how many fields it filled. Three are enough for a date, and time fields not
    // reached stay 0. "9:05:00" fills one field here, so it falls to the second pattern, which
    // reads from the start again; there "9:05" is enough. A text that fits neither leaves the
    // value as constructed.
    if (std::sscanf(s.c_str(), "%d/%d/%d %d:%d:%d", &mo, &d, &y, &h, &mi, &se) >= 3) {
        v.month = mo;
        v.day = d;
        v.year = y;
        v.hour = h;
        v.minute = mi;
        v.second = se;
    } else if (std::sscanf(s.c_str(), "%d:%d:%d", &h, &mi, &se) >= 2) {
        v.hour = h;
        v.minute = mi;
        v.second = se;
    }
    return v;
}

}  // namespace host

// ---- Text

FMX_API fmx::Text* FM_Text_Constructor(FMX_Err* err)
{
    HOST_ENTRY("Text_Constructor", nullptr);
    // The caller owns the object and gives it back through FM_Text_Delete. The other constructors
    // below pair with their own delete functions in the same way.
    return wrap<fmx::Text>(new TextImpl);
}

FMX_API void FM_Text_Delete(fmx::Text* self, FMX_Err* err)
{
    HOST_ENTRY("Text_Delete", );
    delete impl<TextImpl>(self);
}

FMX_API fmx::uint32 FM_Text_GetSize(const fmx::Text* self, FMX_Err* err)
{
    HOST_ENTRY("Text_GetSize", 0);
    return static_cast<fmx::uint32>(impl<TextImpl>(self)->units.size());
}

FMX_API void FM_Text_AssignWithLength(fmx::Text* self, const char* s, fmx::uint32 length, fmx::int32 encoding, FMX_Err* err)
{
    HOST_ENTRY("Text_Assign", );
    // The length rules, not a terminator: zero bytes within it become units of the text.
    impl<TextImpl>(self)->units = DecodeBytes(s, length, encoding);
}

FMX_API void FM_Text_AssignUnicodeWithLength(fmx::Text* self, const fmx::uint16* s, fmx::uint32 length, FMX_Err* err)
{
    HOST_ENTRY("Text_AssignUnicode", );
    // The length counts 16-bit units, so a character above 0xFFFF counts as two. The units are
    // taken as they come; a lone surrogate is replaced only when the text is encoded to UTF-8.
    impl<TextImpl>(self)->units = std::u16string(reinterpret_cast<const char16_t*>(s), length);
}

static std::u16string Slice(const std::u16string& s, fmx::uint32 position, fmx::uint32 size)
{
    // substr throws for a position beyond the end, so such a position gives an empty text instead.
    // A size that is too large is cut by substr: position 3 and size 10 of "hello" give "lo".
    if (position >= s.size())
        return std::u16string();
    return s.substr(position, size == fmx::kSize_End ? std::u16string::npos : size);
}

// The units from `position` on, at most `size` of them, without a copy.
static std::pair<const char16_t*, size_t> Range(const std::u16string& s, fmx::uint32 position, fmx::uint32 size)
{
    if (position >= s.size())
        return {s.data(), 0};
    // The check above keeps this subtraction from wrapping below zero. With 5 units and position
    // 3, two are left, whatever larger size is asked for.
    size_t left = s.size() - position;
    return {s.data() + position, size == fmx::kSize_End ? left : std::min<size_t>(size, left)};
}

FMX_API void FM_Text_SetText(fmx::Text* self, const fmx::Text* other, fmx::uint32 position, fmx::uint32 size, FMX_Err* err)
{
    HOST_ENTRY("Text_SetText", );
    // Slice makes a string of its own, so a text may be set to a part of itself.
    impl<TextImpl>(self)->units = Slice(impl<TextImpl>(other)->units, position, size);
}

FMX_API void FM_Text_AppendText(fmx::Text* self, const fmx::Text* other, fmx::uint32 position, fmx::uint32 size, FMX_Err* err)
{
    HOST_ENTRY("Text_AppendText", );
    impl<TextImpl>(self)->units.Edit() += Slice(impl<TextImpl>(other)->units, position, size);
}

FMX_API void FM_Text_GetUnicode(const fmx::Text* self, fmx::uint16* buffer, fmx::uint32 position, fmx::uint32 size, FMX_Err* err)
{
    HOST_ENTRY("Text_GetUnicode", );
    auto part = Range(impl<TextImpl>(self)->units, position, size);
    // No terminator is written and no buffer size is known here: the caller must provide room for
    // the units asked for, which with kSize_End means the whole rest of the text.
    std::copy(part.first, part.first + part.second, buffer);
}

FMX_API void FM_Text_GetBytes(const fmx::Text* self, char* buffer, fmx::uint32 bufferSize, fmx::uint32 position,
                              fmx::uint32 size, fmx::int32 encoding, FMX_Err* err)
{
    HOST_ENTRY("Text_GetBytes", );
    // An empty buffer has no room even for the terminator, and bufferSize - 1 below would wrap to
    // a huge number.
    if (bufferSize == 0)
        return;
    // encoded straight into the buffer, cut off where it is full
    auto part = Range(impl<TextImpl>(self)->units, position, size);
    size_t n = 0;
    // One byte is kept for the terminator: a buffer of 4 takes "abc" of "abcdef" and the zero. The
    // limit counts bytes, not characters.
    const size_t room = bufferSize - 1;
    EncodeEach(part.first, part.second, encoding, [&](char byte) {
        if (n == room)
            return false;
        buffer[n++] = byte;
        return true;
    });
    buffer[n] = 0;
}

static fmx::uint32 FindUnits(const std::u16string& hay, std::u16string needle, fmx::uint32 position, bool ignoreCase)
{
    // Both texts are worked on as copies, since ignoring case turns them into capitals in place.
    // One unit gives one unit, so an index found in the copy is valid in the original text.
    std::u16string h = hay;
    if (ignoreCase) {
        auto up = [](char16_t c) { return static_cast<char16_t>(std::towupper(c)); };
        std::transform(h.begin(), h.end(), h.begin(), up);
        std::transform(needle.begin(), needle.end(), needle.begin(), up);
    }
    // The index counts from the start of the text, not from `position`. A position beyond the end
    // finds nothing.
    size_t at = h.find(needle, position);
    return at == std::u16string::npos ? fmx::kSize_Invalid : static_cast<fmx::uint32>(at);
}

FMX_API fmx::uint32 FM_Text_Find(const fmx::Text* self, const fmx::Text* other, fmx::uint32 position, FMX_Err* err)
{
    HOST_ENTRY("Text_Find", fmx::kSize_Invalid);
    return FindUnits(impl<TextImpl>(self)->units, impl<TextImpl>(other)->units, position, false);
}

FMX_API fmx::uint32 FM_Text_FindIgnoringCase(const fmx::Text* self, const fmx::Text* other, fmx::uint32 position, FMX_Err* err)
{
    HOST_ENTRY("Text_FindIgnoringCase", fmx::kSize_Invalid);
    return FindUnits(impl<TextImpl>(self)->units, impl<TextImpl>(other)->units, position, true);
}

FMX_API bool FM_Text_Equal(const fmx::Text* self, const fmx::Text* other, FMX_Err* err)
{
    HOST_ENTRY("Text_Equal", false);
    return impl<TextImpl>(self)->units == impl<TextImpl>(other)->units;
}

// ---- QuadChar

FMX_API fmx::QuadChar* FM_QuadChar_Constructor(char c0, char c1, char c2, char c3, FMX_Err* err)
{
    HOST_ENTRY("QuadChar_Constructor", nullptr);
    auto* q = new QuadCharImpl;
    q->c[0] = c0;
    q->c[1] = c1;
    q->c[2] = c2;
    q->c[3] = c3;
    return wrap<fmx::QuadChar>(q);
}

FMX_API void FM_QuadChar_Delete(fmx::QuadChar* self, FMX_Err* err)
{
    HOST_ENTRY("QuadChar_Delete", );
    delete impl<QuadCharImpl>(self);
}

FMX_API void FM_QuadChar_Assign(fmx::QuadChar* self, const fmx::QuadChar* other, FMX_Err* err)
{
    HOST_ENTRY("QuadChar_Assign", );
    *impl<QuadCharImpl>(self) = *impl<QuadCharImpl>(other);
}

FMX_API fmx::uint8 FM_QuadChar_At(const fmx::QuadChar* self, fmx::int32 index, FMX_Err* err)
{
    HOST_ENTRY("QuadChar_At", 0);
    if (index < 0 || index > 3) {
        *err = fmx::kHostIndexOutOfRange;
        // 0 can also be a byte of the code, so the caller has to look at *err to tell them apart.
        return 0;
    }
    // The cast keeps bytes above 127 positive where char is signed: 0xE9 is answered as 233.
    return static_cast<fmx::uint8>(impl<QuadCharImpl>(self)->c[index]);
}

FMX_API bool FM_QuadChar_Equal(const fmx::QuadChar* self, const fmx::QuadChar* other, FMX_Err* err)
{
    HOST_ENTRY("QuadChar_Equal", false);
    return std::equal(impl<QuadCharImpl>(self)->c, impl<QuadCharImpl>(self)->c + 4, impl<QuadCharImpl>(other)->c);
}

// ---- Locale

FMX_API fmx::Locale* FM_Locale_Constructor(fmx::int32 type, FMX_Err* err)
{
    HOST_ENTRY("Locale_Constructor", nullptr);
    auto* l = new LocaleImpl;
    l->type = type;
    return wrap<fmx::Locale>(l);
}

FMX_API void FM_Locale_Delete(fmx::Locale* self, FMX_Err* err)
{
    HOST_ENTRY("Locale_Delete", );
    delete impl<LocaleImpl>(self);
}

// ---- FixPt

FMX_API fmx::FixPt* FM_FixPt_Constructor(fmx::int32 value, fmx::int32 precision, FMX_Err* err)
{
    HOST_ENTRY("FixPt_Constructor", nullptr);
    auto* f = new FixPtImpl;
    f->value = value;
    // The precision is kept for FM_FixPt_GetPrecision. The assignments below leave it as it is,
    // and the conversions do not round to it.
    f->precision = precision;
    return wrap<fmx::FixPt>(f);
}

FMX_API void FM_FixPt_Delete(fmx::FixPt* self, FMX_Err* err)
{
    HOST_ENTRY("FixPt_Delete", );
    delete impl<FixPtImpl>(self);
}

FMX_API void FM_FixPt_AssignInt(fmx::FixPt* self, fmx::int32 value, FMX_Err* err)
{
    HOST_ENTRY("FixPt_AssignInt", );
    impl<FixPtImpl>(self)->value = value;
}

FMX_API void FM_FixPt_AssignInt64(fmx::FixPt* self, fmx::int64 value, FMX_Err* err)
{
    HOST_ENTRY("FixPt_AssignInt64", );
    impl<FixPtImpl>(self)->value = static_cast<long double>(value);
}

FMX_API void FM_FixPt_AssignDouble(fmx::FixPt* self, double value, FMX_Err* err)
{
    HOST_ENTRY("FixPt_AssignDouble", );
    impl<FixPtImpl>(self)->value = value;
}

// Whole numbers are cut toward zero and held within the range of the answer's type.
template <class T>
static T WholeNumber(long double v)
{
    // -2.7 gives -2, and 3e9 asked for as a 32-bit number gives 2147483647. The comparison is >=
    // because the largest 64-bit number may round up to 2^63 as a long double; 2^63 itself must
    // not reach the cast.
    long double t = std::trunc(v);
    if (t >= static_cast<long double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (t <= static_cast<long double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(t);
}

FMX_API fmx::int32 FM_FixPt_AsLong(const fmx::FixPt* self, FMX_Err* err)
{
    HOST_ENTRY("FixPt_AsLong", 0);
    return WholeNumber<fmx::int32>(impl<FixPtImpl>(self)->value);
}

FMX_API fmx::int64 FM_FixPt_AsLong64(const fmx::FixPt* self, FMX_Err* err)
{
    HOST_ENTRY("FixPt_AsLong64", 0);
    return WholeNumber<fmx::int64>(impl<FixPtImpl>(self)->value);
}

FMX_API double FM_FixPt_AsFloat(const fmx::FixPt* self, FMX_Err* err)
{
    HOST_ENTRY("FixPt_AsFloat", 0);
    return static_cast<double>(impl<FixPtImpl>(self)->value);
}

FMX_API bool FM_FixPt_AsBool(const fmx::FixPt* self, FMX_Err* err)
{
    HOST_ENTRY("FixPt_AsBool", false);
    // A fraction counts as true: 0.4 is true here although FM_FixPt_AsLong gives 0 for it.
    return impl<FixPtImpl>(self)->value != 0;
}

FMX_API fmx::int32 FM_FixPt_GetPrecision(const fmx::FixPt* self, FMX_Err* err)
{
    HOST_ENTRY("FixPt_GetPrecision", 0);
    return impl<FixPtImpl>(self)->precision;
}

// ---- DateTime

FMX_API fmx::DateTime* FM_DateTime_Constructor(FMX_Err* err)
{
    HOST_ENTRY("DateTime_Constructor", nullptr);
    return wrap<fmx::DateTime>(new DateTimeImpl);
}

FMX_API void FM_DateTime_Delete(fmx::DateTime* self, FMX_Err* err)
{
    HOST_ENTRY("DateTime_Delete", );
    delete impl<DateTimeImpl>(self);
}

FMX_API void FM_DateTime_SetNormalizedDate(fmx::DateTime* self, fmx::int16 month, fmx::int16 day, fmx::int16 year, FMX_Err* err)
{
    HOST_ENTRY("DateTime_SetNormalizedDate", );
    auto* d = impl<DateTimeImpl>(self);
    // The fields are stored as given, without carrying one into the next, and the time fields keep
    // their values.
    d->month = month;
    d->day = day;
    d->year = year;
}

FMX_API void FM_DateTime_SetNormalizedTime(fmx::DateTime* self, fmx::int64 hour, fmx::int16 minute, fmx::int16 second,
                                           fmx::int32 microsecond, FMX_Err* err)
{
    HOST_ENTRY("DateTime_SetNormalizedTime", );
    auto* d = impl<DateTimeImpl>(self);
    d->hour = hour;
    d->minute = minute;
    d->second = second;
    d->microsecond = microsecond;
}

FMX_API fmx::int64 FM_DateTime_Get(const fmx::DateTime* self, fmx::int32 field, FMX_Err* err)
{
    HOST_ENTRY("DateTime_Get", 0);
    const auto* d = impl<DateTimeImpl>(self);
    // The field numbers are a contract with the callers: they run from the year, 0, down to the
    // microsecond, 6. Another number sets the error and answers 0, which is also a possible field
    // value.
    switch (field) {
    case 0: return d->year;
    case 1: return d->month;
    case 2: return d->day;
    case 3: return d->hour;
    case 4: return d->minute;
    case 5: return d->second;
    case 6: return d->microsecond;
    default: *err = fmx::kHostIndexOutOfRange; return 0;
    }
}
