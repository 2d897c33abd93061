// The iconv interface of the Windows build.
#include <iconv.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// These are the Windows C runtime's values, and EILSEQ differs elsewhere (84 on Linux). A
// converter built with other numbers would report errors that callers comparing with these ones
// miss, so a mismatch stops the build.
static_assert(EILSEQ == 42 && E2BIG == 7 && EINVAL == 22, "the error numbers callers compare with");

struct Outcome {
    std::string out;       // the bytes written
    int error = 0;         // errno when the call failed
    size_t consumed = 0;   // input bytes taken
};

// Runs one whole conversion: open, a single iconv call, close. `error` holds the errno of
// whichever step failed, and after a failed open `out` stays empty and `consumed` 0. A small
// `room` makes the output run full on purpose.
Outcome Convert(const char* to, const char* from, const std::string& in, size_t room = 64)
{
    Outcome o;
    iconv_t cd = iconv_open(to, from);
    // iconv_open signals failure with -1 cast to the handle type, not with null, and then there is
    // no converter to close.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        o.error = errno;
        return o;
    }
    std::string buffer(room, '\0');
    // iconv advances the pointers and counts it is given, so it gets copies. The cast is there
    // because its signature takes a non-const input pointer.
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = &buffer[0];
    size_t outLeft = room;
    errno = 0;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        o.error = errno;
    // What was converted before a failure is kept. For "abc" to UTF-16LE with room 5, two
    // characters fill 4 bytes, so outLeft is 1 and `out` has 4 bytes, while inLeft is 1 and
    // `consumed` is 2.
    o.out.assign(buffer.data(), room - outLeft);
    o.consumed = in.size() - inLeft;
    EXPECT_EQ(iconv_close(cd), 0);
    return o;
}

// Builds the string value by value because the UTF-16 and UTF-32 samples contain zeros, at which a
// string made from a plain literal would end.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

}  // namespace

TEST(Iconv, ConvertsBetweenTheEncodingsUsersName)
{
    // One character of each UTF-8 length, from one to four bytes. The last lies beyond U+FFFF and
    // takes a surrogate pair in UTF-16: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D give
    // D83D and lower ten 0x200 give DE00.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € U+1F600
    const struct {
        const char* name;
        std::string encoded;
    } cases[] = {
        {"UTF-8", text},
        {"utf8", text},
        {"UTF-16LE", Bytes({'a', 0, 0xE9, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE})},
        {"UTF-16BE", Bytes({0, 'a', 0, 0xE9, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00})},
        {"UTF-16", Bytes({0xFE, 0xFF, 0, 'a', 0, 0xE9, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00})},
        {"UTF-32LE", Bytes({'a', 0, 0, 0, 0xE9, 0, 0, 0, 0xAC, 0x20, 0, 0, 0x00, 0xF6, 0x01, 0})},
        {"UTF-32", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'a', 0, 0, 0, 0xE9, 0, 0, 0x20, 0xAC, 0, 0x01, 0xF6, 0x00})},
    };
    for (const auto& c : cases) {
        Outcome there = Convert(c.name, "UTF-8", text);
        EXPECT_EQ(there.error, 0) << c.name;
        EXPECT_EQ(there.out, c.encoded) << c.name;
        // The way back also shows that a leading mark is swallowed: "UTF-16" and "UTF-32" write
        // one in big-endian order, yet the decoded text equals the original without it.
        Outcome back = Convert("UTF-8", c.name, c.encoded);
        EXPECT_EQ(back.error, 0) << c.name;
        EXPECT_EQ(back.out, text) << c.name;
    }
}

// Each row is checked in both directions. Most bytes lie above 0x7F, where the code pages
// disagree: é is E9 in ISO-8859-1, 8E in MACINTOSH and 82 in CP437, so a mixed-up table shows at
// once.
TEST(Iconv, SingleByteEncodings)
{
    const struct {
        const char* name;
        std::string byte;
        std::string utf8;
    } cases[] = {
        {"ISO-8859-1", "\xE9", "\xC3\xA9"},        {"latin1", "\xFF", "\xC3\xBF"},
        {"ISO-8859-2", "\xB1", "\xC4\x85"},        {"ISO_8859-5", "\xB0", "\xD0\x90"},
        {"ISO-8859-15", "\xA4", "\xE2\x82\xAC"},   {"windows-1252", "\x80", "\xE2\x82\xAC"},
        {"CP1252", "\x9C", "\xC5\x93"},            {"windows-1250", "\x8A", "\xC5\xA0"},
        {"windows-1251", "\xC0", "\xD0\x90"},      {"MACINTOSH", "\x8E", "\xC3\xA9"},
        {"CP437", "\x82", "\xC3\xA9"},             {"CP850", "\x90", "\xC3\x89"},
        {"ASCII", "A", "A"},                       {"US-ASCII", "~", "~"},
    };
    for (const auto& c : cases) {
        Outcome decoded = Convert("UTF-8", c.name, c.byte);
        EXPECT_EQ(decoded.error, 0) << c.name;
        EXPECT_EQ(decoded.out, c.utf8) << c.name;
        Outcome encoded = Convert(c.name, "UTF-8", c.utf8);
        EXPECT_EQ(encoded.error, 0) << c.name;
        EXPECT_EQ(encoded.out, c.byte) << c.name;
    }
}

TEST(Iconv, UTF16AndUTF32TakeTheByteOrderMarkOfTheirInput)
{
    EXPECT_EQ(Convert("UTF-8", "UTF-16", Bytes({0xFF, 0xFE, 'h', 0, 'i', 0})).out, "hi");
    EXPECT_EQ(Convert("UTF-8", "UTF-16", Bytes({0, 'h', 0, 'i'})).out, "hi");  // big-endian without one
    // The UTF-32 mark begins with the same FF FE as the UTF-16 one; here all four bytes FF FE 00
    // 00 belong to it, and nothing of them may reach the output.
    EXPECT_EQ(Convert("UTF-8", "UTF-32", Bytes({0xFF, 0xFE, 0, 0, 'h', 0, 0, 0})).out, "h");
    // in the explicit forms the mark is a character like any other
    EXPECT_EQ(Convert("UTF-8", "UTF-16LE", Bytes({0xFF, 0xFE, 'h', 0})).out, "\xEF\xBB\xBFh");
}

// EILSEQ stands for input that is invalid or has no place in the target, EINVAL for input ending
// inside a character, E2BIG for a full output. `consumed` counts only whole characters already
// written, so a caller can go on from there. In the last row mark and character need 2 + 2 bytes;
// with room for 3 neither is written.
TEST(Iconv, FailuresStopAtTheCharacterThatCausedThem)
{
    const struct {
        const char* what;
        const char* to;
        const char* from;
        std::string in;
        size_t room;
        int error;
        size_t consumed;
        std::string out;
    } cases[] = {
        {"invalid UTF-8", "UTF-16LE", "UTF-8", "ab\xC3\x28", 64, EILSEQ, 2, Bytes({'a', 0, 'b', 0})},
        {"overlong form", "UTF-16LE", "UTF-8", "\xC0\x80", 64, EILSEQ, 0, ""},
        {"encoded surrogate", "UTF-16LE", "UTF-8", "\xED\xA0\x80", 64, EILSEQ, 0, ""},
        {"past U+10FFFF", "UTF-16LE", "UTF-8", "\xF4\x90\x80\x80", 64, EILSEQ, 0, ""},
        {"ends inside a character", "UTF-16LE", "UTF-8", "a\xE2\x82", 64, EINVAL, 1, Bytes({'a', 0})},
        {"odd UTF-16 length", "UTF-8", "UTF-16LE", Bytes({'a', 0, 'b'}), 64, EINVAL, 2, "a"},
        {"lone low surrogate", "UTF-8", "UTF-16LE", Bytes({0x00, 0xDC}), 64, EILSEQ, 0, ""},
        {"not in the target", "ISO-8859-1", "UTF-8", "a\xE2\x82\xAC", 64, EILSEQ, 1, "a"},
        {"not ASCII", "UTF-8", "ASCII", "a\x80", 64, EILSEQ, 1, "a"},
        {"output full", "UTF-16LE", "UTF-8", "abc", 5, E2BIG, 2, Bytes({'a', 0, 'b', 0})},
        {"no room for the mark and a character", "UTF-16", "UTF-8", "a", 3, E2BIG, 0, ""},
    };
    for (const auto& c : cases) {
        Outcome o = Convert(c.to, c.from, c.in, c.room);
        EXPECT_EQ(o.error, c.error) << c.what;
        EXPECT_EQ(o.consumed, c.consumed) << c.what;
        EXPECT_EQ(o.out, c.out) << c.what;
    }
}

TEST(Iconv, UnknownEncodingsDoNotOpen)
{
    for (const char* name : {"UTF-7", "KLINGON", "ISO-8859-16", "windows-1259"}) {
        // Cleared for each name, so that the EINVAL left by the previous name cannot satisfy the
        // check below.
        errno = 0;
        EXPECT_EQ(iconv_open("UTF-8", name), reinterpret_cast<iconv_t>(-1)) << name;
        EXPECT_EQ(errno, EINVAL) << name;
        EXPECT_EQ(iconv_open(name, "UTF-8"), reinterpret_cast<iconv_t>(-1)) << name;
    }
}

TEST(Iconv, TheEmptyNameIsUTF8)
{
    const std::string samples[] = {
        "a\r\nb", "\xEF\xBB\xBF\xC3\xA9\xF0\x9F\x98\x80", std::string("a\0b", 3), "a\xC3", "\xC3\xA9\xFF", "\xED\xA0\x80",
        Bytes({0xFF, 0xFE, 'a', 0}),
    };
    // Converts each sample twice, with the names as listed and with "UTF-8" put in for an empty
    // one, and wants the same bytes, error and stopping point. The samples include broken
    // sequences, so the failures must agree too.
    for (const std::string& in : samples) {
        for (const auto& [to, from] : {std::make_pair("UTF-8", ""), std::make_pair("", "UTF-8"), std::make_pair("UTF-16LE", "")}) {
            const Outcome empty = Convert(to, from, in);
            const Outcome named = Convert(*to ? to : "UTF-8", *from ? from : "UTF-8", in);
            EXPECT_EQ(empty.out, named.out) << in;
            EXPECT_EQ(empty.error, named.error) << in;
            EXPECT_EQ(empty.consumed, named.consumed) << in;
        }
    }
    // Fixed results as well, since the comparison above would also hold if both conversions failed
    // in the same way.
    EXPECT_EQ(Convert("UTF-8", "", "\xC3\xA9").out, "\xC3\xA9");
    EXPECT_EQ(Convert("UTF-8", "", "\xFF").error, EILSEQ);
}

TEST(Iconv, AResetStartsOverAndAConverterOpensFromItselfToItself)
{
    iconv_t cd = iconv_open("UTF-16", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char out[16];
    // Both rounds must give 4 bytes, 2 for the mark and 2 for the character. The mark is written
    // at the start of a conversion, so the second round gets one only because of the reset.
    for (int round = 0; round < 2; ++round) {
        char in[] = "a";
        char* inPtr = in;
        size_t inLeft = 1;
        char* outPtr = out;
        size_t outLeft = sizeof(out);
        ASSERT_EQ(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), 0u);
        EXPECT_EQ(sizeof(out) - outLeft, 4u) << "mark and character, round " << round;
        // A call with null pointers converts nothing and puts the converter back into its initial
        // state.
        EXPECT_EQ(iconv(cd, nullptr, nullptr, nullptr, nullptr), 0u);
    }
    EXPECT_EQ(iconv_close(cd), 0);
    cd = iconv_open("UTF-8", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    EXPECT_EQ(iconv_close(cd), 0);
}
