// Conversions between encodings and the writing encoding.
#include <cerrno>

#include <gtest/gtest.h>

#include "KSPlugin_Exception.h"
#include "KSTextEncoding.h"

namespace {

// The target name comes before the source name, in the order ConvertTextEncoding takes them. The
// length is passed along with the pointer, so zero bytes inside the input count as text and do not
// end it.
std::string Convert(const std::string& bytes, const std::string& target, const std::string& source)
{
    std::vector<char> out = ConvertTextEncoding(bytes.data(), bytes.size(), target, source);
    return std::string(out.begin(), out.end());
}

// A return of 0 means that no KSPlugin_Exception was thrown. It also covers a conversion that gave
// empty output, so it does not prove that the bytes were converted.
short CodeOfConversion(const std::string& bytes, const std::string& target, const std::string& source)
{
    try {
        Convert(bytes, target, source);
    } catch (const KSPlugin_Exception& e) {
        return e.GetErrorCode();
    }
    return 0;
}

}  // namespace

TEST(TextEncoding, SetTextEncodingKeepsOnlyNamesTheConverterKnows)
{
    // Asserted because the check after the rejected name compares with the name stored here.
    ASSERT_EQ(SetTextEncoding("ISO-8859-1"), 0);
    EXPECT_EQ(GetTextEncoding(), "ISO-8859-1");
    // A rejected name returns -1 and must leave the stored name as it was, which the next line
    // reads back.
    EXPECT_EQ(SetTextEncoding("NO-SUCH-ENCODING"), -1);
    EXPECT_EQ(GetTextEncoding(), "ISO-8859-1");
    EXPECT_EQ(SetTextEncoding("UTF-8"), 0);
    EXPECT_EQ(GetTextEncoding(), "UTF-8");
}

TEST(TextEncoding, CandidatesStartWithTheCallersEncoding)
{
    using List = std::vector<std::string>;
    // The caller's name goes first, and UTF-8 and UTF-16 follow as fallbacks.
    EXPECT_EQ(SourceCandidates("ISO-8859-1"), (List{"ISO-8859-1", "UTF-8", "UTF-16"}));
    EXPECT_EQ(SourceCandidates("UTF-8"), (List{"UTF-8", "UTF-16"}));
    // Duplicates are found by exact spelling. "UTF-8" is listed once when the caller names it so,
    // but "utf-8" counts as another name and leaves both in the list.
    EXPECT_EQ(SourceCandidates("utf-8"), (List{"utf-8", "UTF-8", "UTF-16"}));
    // An empty name is kept as the first candidate and is not replaced.
    EXPECT_EQ(SourceCandidates(""), (List{"", "UTF-8", "UTF-16"}));
}

TEST(TextEncoding, ConvertsBetweenNamedEncodings)
{
    // One row for each direction and charset: 0x8E is e acute in MACINTOSH, and 0x80 is the euro
    // sign in CP1252. The UTF-16LE target writes two bytes a character and no byte-order mark, so
    // "a\rb" gives six bytes; their zeros are why that literal needs an explicit length. Empty
    // input gives empty output even for UTF-16, without a mark. The carriage return passes through
    // unchanged, since line ends are not this function's concern.
    const struct {
        std::string bytes, target, source, expected;
    } cases[] = {
        {"\xE9", "UTF-8", "ISO-8859-1", "\xC3\xA9"},
        {"\xC3\xA9", "ISO-8859-1", "UTF-8", "\xE9"},
        {"\x8E", "UTF-8", "MACINTOSH", "\xC3\xA9"},
        {"\x80", "UTF-8", "CP1252", "\xE2\x82\xAC"},
        {"a\rb", "UTF-16LE", "UTF-8", std::string("a\0\r\0b\0", 6)},
        {"", "UTF-16", "UTF-8", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Convert(c.bytes, c.target, c.source), c.expected) << c.source << " -> " << c.target;
}

TEST(TextEncoding, OutputGrowsBeyondFourBytesACharacter)
{
    // A buffer of four bytes for each input byte would be too small here: one byte goes in and
    // eight come out.
    std::string one = Convert("x", "UTF-32", "UTF-8");
    EXPECT_EQ(one.size(), 8u);  // byte-order mark and one character
    std::string many = Convert(std::string(1000, 'x'), "UTF-32", "UTF-8");
    // 1000 characters of four bytes and one mark of four bytes make 4004, so the mark is written
    // once however often the output has to grow.
    EXPECT_EQ(many.size(), 4004u);
    // Reading back consumes the mark; it does not turn up as a character in the UTF-8 text.
    EXPECT_EQ(Convert(many, "UTF-8", "UTF-32"), std::string(1000, 'x'));
}

// 0xFF cannot occur in UTF-8, so the first candidate stops and UTF-16 reads the same bytes from
// their start, taking the byte order from the mark. When no candidate succeeds the result is empty
// and nothing is thrown, so a caller of ConvertTextEncoding cannot tell this from an empty input
// by the result alone.
TEST(TextEncoding, InvalidSequenceHandsOnToTheNextCandidate)
{
    // Not UTF-8, but UTF-16 with a byte-order mark.
    EXPECT_EQ(Convert(std::string("\xFF\xFE" "a\0b\0", 6), "UTF-8", "UTF-8"), "ab");
    // Neither the text nor its bytes read as UTF-16 fit ISO-8859-1.
    EXPECT_EQ(Convert("\xE2\x82\xAC", "ISO-8859-1", "UTF-8"), "");
}

TEST(TextEncoding, OtherFailuresRaiseTheSystemErrorNumber)
{
    // An unknown target and an unknown source give the same number, so the number does not tell
    // which name was wrong.
    EXPECT_EQ(CodeOfConversion("a", "NO-SUCH-ENCODING", "UTF-8"), EINVAL);
    EXPECT_EQ(CodeOfConversion("a", "UTF-8", "NO-SUCH-ENCODING"), EINVAL);
    // The input ends inside a character.
    EXPECT_EQ(CodeOfConversion("a\xC3", "UTF-16", "UTF-8"), EINVAL);
}

TEST(TextEncoding, CandidateListOfOneRefusesTextTheTargetLacks)
{
    // Filled beforehand to show that a refused conversion empties the output and leaves no old
    // content behind.
    std::vector<char> out{'o', 'l', 'd'};
    const std::string euro = "\xE2\x82\xAC";
    // With a single candidate there is no fallback that could hide the refusal. A character
    // missing in the target is reported by the return value, not by an exception.
    EXPECT_FALSE(ConvertWithCandidates(euro.data(), euro.size(), "ISO-8859-1", {"UTF-8"}, out));
    EXPECT_TRUE(out.empty());
    // The same bytes and the same candidate succeed once the target has the euro sign, so the
    // refusal above came from the target.
    EXPECT_TRUE(ConvertWithCandidates(euro.data(), euro.size(), "CP1252", {"UTF-8"}, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "\x80");
}

TEST(TextEncoding, TextFormsAndUTF8Check)
{
    // The forms that return text hand back a pointer, which is why the results are dereferenced
    // before comparing.
    EXPECT_EQ(*ConvertTextEncoding(std::make_unique<std::string>("\xE9t\xE9"), "UTF-8", "ISO-8859-1"),
              "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(*ConvertTextToUTF8("caf\xE9", 4, "ISO-8859-1"), "caf\xC3\xA9");
    EXPECT_EQ(*ConvertTextToUTF8("", 0, "UTF-8"), "");
    // This function copies the memory of the wide characters and converts nothing: one character
    // gives as many bytes as a wchar_t has, which differs between platforms. The first byte is 'A'
    // where the low byte is stored first.
    EXPECT_EQ(ConvertWstringToString(L"A").size(), sizeof(wchar_t));
    EXPECT_EQ(ConvertWstringToString(L"A")[0], 'A');
}

TEST(TextEncoding, DirectReadingTakesTheSpellingsTheConverterReadsAlike)
{
    // Letter case is ignored and the hyphen after UTF may be missing, but the rest must match
    // exactly: an underscore, a leading or trailing space or a bare "UTF" gives kNone. The empty
    // name counts as UTF-8. UTF-32 and UTF-7 are real encodings but have no direct reading.
    const struct {
        std::vector<std::string> names;
        DirectReading reading;
    } cases[] = {
        {{"UTF-8", "utf-8", "Utf-8", "UTF8", "utf8", ""}, DirectReading::kUTF8},
        {{"UTF-16", "utf-16", "Utf-16", "UTF16", "utf16"}, DirectReading::kUTF16},
        {{"UTF-16LE", "utf-16le", "Utf-16Le", "UTF16LE", "utf16le"}, DirectReading::kUTF16LE},
        {{"UTF-16BE", "utf-16be", "UTF-16be", "UTF16BE", "utf16be"}, DirectReading::kUTF16BE},
        {{"ISO-8859-1", "ASCII", "UTF-32", "UTF-7", "UTF_8", "UTF-8 ", " UTF-16", "NO-SUCH-ENCODING", "UTF"},
         DirectReading::kNone},
    };
    for (const auto& c : cases) {
        for (const std::string& name : c.names)
            EXPECT_EQ(DirectReadingOf(name), c.reading) << "'" << name << "'";
    }
}

// What the converter alone makes of the bytes under a name: the bytes, "stops" at an invalid
// sequence, or the number of another failure.
static std::string Conversion(const std::string& bytes, const std::string& source)
{
    try {
        std::vector<char> out;
        // The list holds just this name, so no fallback can answer in its place.
        if (!ConvertWithCandidates(bytes.data(), bytes.size(), "UTF-8", {source}, out))
            return "stops";
        return std::string(out.begin(), out.end());
    } catch (const KSPlugin_Exception& e) {
        // Failures become text like any result, so one comparison of two names covers their output
        // and their errors alike.
        return "error " + std::to_string(e.GetErrorCode());
    }
}

TEST(TextEncoding, EverySpellingReadDirectlyConvertsAsItsExactName)
{
    // valid UTF-8 comes back as it is, or the name stops at it; a UTF-16 byte-order mark stops it
    const std::string utf8[] = {"a\r\nb", "\xEF\xBB\xBF\xC3\xA9\xF0\x9F\x98\x80", std::string("a\0b", 3), "\xEF\xBF\xBF"};
    for (const std::string spelling : {"", "utf-8", "Utf-8", "UTF8", "utf8"}) {
        for (const std::string& bytes : utf8) {
            const std::string conversion = Conversion(bytes, spelling);
            // A name may refuse the bytes, but it must not turn them into others, because a direct
            // reading hands them over unchanged.
            EXPECT_TRUE(conversion == bytes || conversion == "stops") << "'" << spelling << "' " << bytes;
        }
        // Neither 0xFF nor 0xFE can occur in UTF-8. The name has to stop at both marks, or text in
        // UTF-16 would not reach the UTF-16 candidate.
        EXPECT_EQ(Conversion(std::string("\xFF\xFE" "a\0", 4), spelling), "stops") << "'" << spelling << "'";
        EXPECT_EQ(Conversion(std::string("\xFE\xFF\0a", 4), spelling), "stops") << "'" << spelling << "'";
    }
    // In order: little-endian with a mark, big-endian with a mark and a surrogate pair (D83D
    // DE00), units without a mark, a high surrogate alone, an odd byte count, and a mark followed
    // by the unit FFFE. The faulty ones matter as much as the good ones, since the spellings must
    // also fail alike.
    const std::string utf16[] = {
        std::string("\xFF\xFE" "a\0\r\0", 6), std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8), std::string("a\0b\0", 4),
        std::string("\xFF\xFE\x00\xD8", 4), "\xFF\xFE" "a", std::string("\xFF\xFE\xFE\xFF", 4),
    };
    const struct {
        std::string exact;
        std::vector<std::string> spellings;
    } names[] = {
        {"UTF-16", {"utf-16", "UTF16", "utf16"}},
        {"UTF-16LE", {"utf-16le", "UTF16LE", "utf16le"}},
        {"UTF-16BE", {"utf-16be", "UTF16BE", "utf16be"}},
    };
    for (const auto& name : names) {
        for (const std::string& spelling : name.spellings) {
            for (const std::string& bytes : utf16)
                EXPECT_EQ(Conversion(bytes, spelling), Conversion(bytes, name.exact)) << spelling;
        }
    }
}

TEST(TextEncoding, ProbesTellWhatTheConverterMakesOfAName)
{
    // ASCII passes although it has no characters above 0x7F, so a true answer does not promise
    // that the name accepts every UTF-8 text.
    for (const char* name : {"", "UTF-8", "utf8", "ASCII"})
        EXPECT_TRUE(ReadsUTF8AsItIs(name)) << "'" << name << "'";
    // a name that reads the bytes of UTF-8 as other characters, or does not open
    for (const char* name : {"ISO-8859-1", "CP1252", "MACINTOSH", "UTF-16", "UTF-16LE", "UTF-32", "NO-SUCH-ENCODING"})
        EXPECT_FALSE(ReadsUTF8AsItIs(name)) << name;
    EXPECT_TRUE(ReadsUTF16Alike("utf16", "UTF-16"));
    EXPECT_TRUE(ReadsUTF16Alike("UTF-16LE", "UTF-16LE"));
    // UTF-16LE fixes the byte order and keeps a leading mark as a character, whereas UTF-16 uses
    // the mark up to find the order. Treating the two alike would change the text.
    EXPECT_FALSE(ReadsUTF16Alike("UTF-16LE", "UTF-16"));
    EXPECT_FALSE(ReadsUTF16Alike("UTF-16BE", "UTF-16LE"));
    EXPECT_FALSE(ReadsUTF16Alike("UTF-8", "UTF-16"));
    // A name that does not open gives false here, not an exception.
    EXPECT_FALSE(ReadsUTF16Alike("NO-SUCH-ENCODING", "UTF-16"));
}
