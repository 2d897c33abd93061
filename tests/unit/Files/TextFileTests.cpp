// Reading whole text files and preparing text for writing.
#include <sstream>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "KSErrorState.h"
#include "KSPlugin_Exception.h"
#include "KSTextFile.h"
#include "UnitTestSupport.h"

namespace fs = boost::filesystem;

namespace {

// End of file is tested after each read, and the line of that last read is dropped. This works
// because safeGetline reports the end only on a call that finds nothing more: for "a\nb" the
// second call returns "b" without the end state, and the third sets it.
std::vector<std::string> Lines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    while (!safeGetline(in, line).eof())
        lines.push_back(line);
    return lines;
}

std::string Bytes(const std::vector<char>& v)
{
    return std::string(v.begin(), v.end());
}

class TextFileTest : public PluginUnitTest {
protected:
    // The bytes go to the file as given, so a test states its line ends and encoding itself.
    fs::path Write(const std::string& name, const std::string& bytes) { return BoostPath(MakeFile(dir / name, bytes)); }
    std::string Read(const std::string& bytes, const std::string& encoding)
    {
        // Each call uses the same file name, so a test can read many contents one after the other
        // but not keep two files side by side.
        return *ReadFileAsUTF8(Write("in.txt", bytes), encoding);
    }
};

}  // namespace

TEST(SafeGetline, EndsLinesAtLfCrAndCrLf)
{
    using List = std::vector<std::string>;
    // CR LF is one line end, but LF CR is two, so "a\n\r" holds an empty second line. A line end
    // at the very end adds no further empty line: "a\nb\n" has two lines, the same as "a\nb". A
    // zero byte is an ordinary character.
    const struct {
        std::string text;
        List lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {std::string("a\0b", 3), {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(c.text), c.lines) << c.text;
    // Every line gets a line feed, the last one too, although the input ends without a line end.
    EXPECT_EQ(JoinLines("a\r\nb\rc"), "a\nb\nc\n");
    // No lines means no line feed either.
    EXPECT_EQ(JoinLines(""), "");
}

TEST_F(TextFileTest, LineEndsBecomeLineFeedsAfterTheConversion)
{
    // Line ends are unified on the UTF-8 text. Here the CR LF at the end becomes the one final
    // line feed; the next text uses a lone CR and has no line end at its end, and none is added.
    EXPECT_EQ(Read("a\r\nb\r\n", "UTF-8"), "a\nb\n");
    EXPECT_EQ(Read("\xC3\xA9\r\xC3\xA9", "UTF-8"), "\xC3\xA9\n\xC3\xA9");
}

TEST_F(TextFileTest, ConvertsFromTheNamedEncoding)
{
    // 0xE9 is no complete character in UTF-8, so this result depends on the caller's encoding
    // being tried first.
    EXPECT_EQ(Read("caf\xE9", "ISO-8859-1"), "caf\xC3\xA9");
    EXPECT_EQ(Read("\x8E\r\x8E", "MACINTOSH"), "\xC3\xA9\n\xC3\xA9");
    // An unknown name gives the joined lines unconverted, with a final line feed.
    EXPECT_EQ(Read("caf\xE9\r\nx", "NO-SUCH-ENCODING"), "caf\xE9\nx\n");
    EXPECT_EQ(Read("caf\xE9", "NO-SUCH-ENCODING"), "caf\xE9\n");
    // Bytes that are no UTF-8 fall back to UTF-16.
    EXPECT_EQ(Read(std::string("\xFF\xFE" "a\0\r\0b\0", 8), "UTF-8"), "a\nb");
}

TEST_F(TextFileTest, WideEncodingsKeepTheirCharacters)
{
    // U+0D0A holds both line-end bytes; only real line ends count.
    const std::string utf16 = std::string("\xFF\xFE" "a\0\r\0\n\0\x0A\x0D\r\0", 12);
    // After the mark come a, CR, LF, U+0D0A and CR. CR LF becomes one line feed, U+0D0A becomes
    // the three bytes E0 B4 8A, and the last CR becomes a line feed. Replacing line ends in the
    // raw bytes would tear U+0D0A apart, as it is stored as 0A 0D.
    EXPECT_EQ(Read(utf16, "UTF-16"), "a\n\xE0\xB4\x8A\n");
    // The UTF-32 mark FF FE 00 00 starts with the bytes of the UTF-16 mark, so the named encoding
    // has to be tried before any fallback.
    const std::string utf32 = std::string("\xFF\xFE\0\0" "a\0\0\0\r\0\0\0b\0\0\0", 16);
    EXPECT_EQ(Read(utf32, "UTF-32"), "a\nb");
}

// The bytes of UTF-16 units, little-endian or big-endian.
static std::string UnitBytes(const std::u16string& units, bool bigEndian = false)
{
    std::string bytes;
    for (char16_t unit : units) {
        // Mask and shift give the two bytes by value, so the result does not depend on the byte
        // order of the machine running the test.
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST_F(TextFileTest, TheTextAsTheHostTakesIt)
{
    // Outside the 16-bit range, so it takes two units, D83D and DE00.
    const std::u16string smile = u"\U0001F600";
    // The mark is not counted for UTF-16 but is a character for UTF-16LE, so "ab" there has three
    // units. Text with CR LF gains a final line feed where it has none: "a\r\nb" becomes four
    // units, while "a\rb" stays at three. A zero ends the count but not the text: "a\0b" counts 1
    // and is kept whole. For the emoji row the count is 31 letters and two units, 33; after the
    // mark the pair takes positions 31 and 32 from zero, so changing the number of letters moves
    // it.
    const struct {
        std::string bytes, encoding;
        bool units;         // the text stays in the file's UTF-16 units
        std::string whole;  // in UTF-8
        size_t beforeZero;  // units or bytes before the first zero character
        bool valid;
    } cases[] = {
        {UnitBytes(u"\uFEFFa\r\nb"), "UTF-16", true, "a\nb\n", 4, true},
        {UnitBytes(u"\uFEFFa\rb", true), "UTF-16", true, "a\nb", 3, true},
        {UnitBytes(std::u16string(u"\uFEFFa\0b", 4)), "UTF-16", true, std::string("a\0b", 3), 1, true},
        // a pair across the blocks the units are looked at in
        {UnitBytes(u"\uFEFF" + std::u16string(31, u'a') + smile), "UTF-16", true,
         std::string(31, 'a') + "\xF0\x9F\x98\x80", 33, true},
        {UnitBytes(u"\uFEFFab"), "UTF-16LE", true, "\xEF\xBB\xBF" "ab", 3, true},
        {UnitBytes(u"a\r\n", true), "UTF-16BE", true, "a\n", 2, true},
        // what the converter refuses: a surrogate out of its pair, a mark alone, an odd count
        {UnitBytes(u"\uFEFFa\xD800"), "UTF-16", false, "", 0, false},
        {UnitBytes(u"\uFEFF"), "UTF-16", false, "", 0, false},
        {UnitBytes(u"\uFEFFa") + "b", "UTF-16", false, "", 0, false},
        {std::string("a\r\nb\0c\r\n", 8), "UTF-8", false, std::string("a\nb\0c\n", 6), 3, true},
        {"a\r\nb", "UTF-8", false, "a\nb\n", 4, true},
    };
    for (const auto& c : cases) {
        KSFileBytes bytes;
        bytes.size = c.bytes.size();
        // The memory is an array, so the array deleter is given with it. It holds exactly the
        // content and no terminator, so the reading has to go by the size.
        bytes.data.reset(new char[c.bytes.size()], std::default_delete<char[]>());
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.data.get());
        KSFileText text = TextOfFileBytes(bytes, c.encoding);
        SCOPED_TRACE(c.encoding + " " + c.whole);
        EXPECT_EQ(text.InUnits(), c.units);
        EXPECT_EQ(text.IsValid(), c.valid);
        // The text and count columns of the refused rows are fillers and are not compared.
        if (!c.valid)
            continue;
        EXPECT_EQ(text.AsUTF8(), c.whole);
        EXPECT_EQ(text.LengthBeforeZero(), c.beforeZero);
    }
}

// The bytes in memory of their own, as a file's bytes arrive.
static KSFileBytes FileBytes(const std::string& content)
{
    KSFileBytes bytes;
    bytes.size = content.size();
    // The extra byte is not part of the size and is left unset.
    bytes.data.reset(new char[content.size() + 1], std::default_delete<char[]>());
    std::copy(content.begin(), content.end(), bytes.data.get());
    return bytes;
}

TEST_F(TextFileTest, NamesThatMeanTheSameReadTheFileWithoutTheConverter)
{
    // Each row reads the same bytes under the exact name and under the others. In the rows marked
    // UTF-16, the names that mean UTF-8 also fit, because the mark is no UTF-8 and the reading
    // falls to UTF-16.
    const struct {
        std::string bytes, exact;
        std::vector<std::string> alike;
    } cases[] = {
        {"a\nb", "UTF-8", {"", "utf-8", "Utf-8", "UTF8", "utf8"}},
        {"a\r\nb\r", "UTF-8", {"", "utf8"}},
        {"\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\xE2\x82\xAC", "UTF-8", {"", "UTF8"}},
        {std::string("a\0b\n", 4), "UTF-8", {"", "utf-8"}},
        {UnitBytes(u"\uFEFFa\r\nb\U0001F600"), "UTF-16", {"", "UTF-8", "utf-8", "utf-16", "UTF16"}},
        {UnitBytes(u"\uFEFFa\rb", true), "UTF-16", {"", "UTF-8", "utf8", "Utf-16", "utf16"}},
        {UnitBytes(std::u16string(u"\uFEFFa\0b", 4)), "UTF-16", {"", "utf16"}},
        {UnitBytes(u"\uFEFFab"), "UTF-16LE", {"utf-16le", "UTF16LE"}},
        {UnitBytes(u"a\r\n", true), "UTF-16BE", {"utf-16be", "UTF16be"}},
    };
    for (const auto& c : cases) {
        // The reference reading has its own copy of the bytes, so the pointer check below concerns
        // the other buffer alone.
        const KSFileText named = TextOfFileBytes(FileBytes(c.bytes), c.exact);
        for (const std::string& encoding : c.alike) {
            SCOPED_TRACE("'" + encoding + "' for " + c.exact + ": " + named.AsUTF8());
            // Fresh bytes for every name, so that no reading meets a buffer an earlier one has
            // worked on.
            const KSFileBytes bytes = FileBytes(c.bytes);
            const KSFileText text = TextOfFileBytes(bytes, encoding);
            EXPECT_EQ(text.AsUTF8(), named.AsUTF8());
            EXPECT_EQ(text.LengthBeforeZero(), named.LengthBeforeZero());
            EXPECT_TRUE(text.IsValid());
            // taken as the file's bytes, or its units, where they lie
            EXPECT_EQ(text.InUnits(), c.exact != "UTF-8");
            // A pointer inside the file's buffer shows that the text was not copied elsewhere. A
            // range is tested and not the buffer's start, as a skipped mark moves the text's
            // beginning.
            EXPECT_TRUE(text.Bytes() >= bytes.data.get() && text.Bytes() < bytes.data.get() + bytes.size);
        }
    }
    // what needs the converter to tell: a sequence cut off, a surrogate alone, an odd count
    for (const std::string& bytes : {std::string("a\xC3"), UnitBytes(u"\uFEFFa\xD800"), UnitBytes(u"\uFEFFa") + "b"}) {
        const KSFileBytes file = FileBytes(bytes);
        // The empty name takes the direct route where it can, so these texts show when it gives
        // way: the result lies outside the file's buffer and is not held in units.
        const KSFileText text = TextOfFileBytes(file, "");
        EXPECT_FALSE(text.InUnits());
        EXPECT_FALSE(text.Bytes() >= file.data.get() && text.Bytes() < file.data.get() + file.size);
    }
}

TEST_F(TextFileTest, EmptyMissingAndFolders)
{
    // An empty file stays empty; no final line feed is added.
    EXPECT_EQ(Read("", "UTF-8"), "");

    // Cleared first, so that the 2 checked below can only come from this read. The outcome is
    // likewise preset to a value the call has to replace.
    ks_last_error = 0;
    ReadOutcome outcome = ReadOutcome::kRead;
    // A missing file gives empty text and is told apart from an empty file by the outcome and the
    // last error.
    EXPECT_EQ(*ReadFileAsUTF8(BoostPath(dir) / "missing.txt", "UTF-8", &outcome), "");
    EXPECT_EQ(outcome, ReadOutcome::kNotFound);
    EXPECT_EQ(ks_last_error, 2);

    // A folder is not reported through the outcome but by an exception of the file system library.
    EXPECT_THROW(ReadFileAsUTF8(BoostPath(dir), "UTF-8"), fs::filesystem_error);
}

TEST_F(TextFileTest, BinaryReading)
{
    // Line ends, the zero byte and 0xFF come back untouched, unlike in the text reading.
    EXPECT_EQ(Bytes(ReadFileAsBinary(Write("b.bin", std::string("\r\n\0\xFF", 4)))), std::string("\r\n\0\xFF", 4));
    EXPECT_TRUE(ReadFileAsBinary(Write("e.bin", "")).empty());
    try {
        ReadFileAsBinary(BoostPath(dir) / "missing.bin");
        // Reached only when nothing was thrown. Unlike the text reading, the binary one raises an
        // exception for a missing file.
        ADD_FAILURE();
    } catch (const KSPlugin_Exception& e) {
        EXPECT_EQ(e.GetErrorCode(), 2);
    }
}

TEST(AppendControlWords, CaseIgnored)
{
    // The whole word has to match, so "append " with a trailing space is invalid, while an empty
    // word means append.
    const struct {
        const char* word;
        AppendControl control;
    } cases[] = {
        {"", AppendControl::kAppend},          {"append", AppendControl::kAppend},
        {"Append", AppendControl::kAppend},    {"appendLine", AppendControl::kAppendLine},
        {"APPENDLINE", AppendControl::kAppendLine}, {"overwrite", AppendControl::kOverwrite},
        {"OverWrite", AppendControl::kOverwrite},   {"add", AppendControl::kInvalid},
        {"append ", AppendControl::kInvalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseAppendControl(c.word), c.control) << c.word;
}

TEST(TextAsFileBytes, LineEndsAndEncodings)
{
    // Each CR becomes CR LF and each LF stays, without looking at the neighbour: "a\r\nb"
    // therefore gets CR LF LF. The line feed of kAppendLine goes before the text. Both steps
    // precede the conversion, so the added characters have the target's width: "a\rb" in UTF-16LE
    // is four units, eight bytes, and the leading line feed in UTF-32LE takes four bytes.
    const struct {
        std::string text;
        AppendControl control;
        std::string encoding, bytes;
    } cases[] = {
        {"x", AppendControl::kAppend, "UTF-8", "x"},
        {"x", AppendControl::kAppendLine, "UTF-8", "\nx"},
        {"a\rb", AppendControl::kOverwrite, "UTF-8", "a\r\nb"},
        {"a\nb", AppendControl::kOverwrite, "UTF-8", "a\nb"},
        {"a\r\nb", AppendControl::kOverwrite, "UTF-8", "a\r\n\nb"},
        {"\xC3\xA9\r", AppendControl::kAppend, "ISO-8859-1", "\xE9\r\n"},
        {"a\rb", AppendControl::kAppend, "UTF-16LE", std::string("a\0\r\0\n\0b\0", 8)},
        {"x", AppendControl::kAppendLine, "UTF-32LE", std::string("\n\0\0\0x\0\0\0", 8)},
        {"", AppendControl::kOverwrite, "UTF-8", ""},
    };
    for (const auto& c : cases) {
        std::vector<char> bytes;
        EXPECT_TRUE(TextAsFileBytes(c.text, c.control, c.encoding, bytes)) << c.text;
        EXPECT_EQ(Bytes(bytes), c.bytes) << c.text << " in " << c.encoding;
    }
    std::vector<char> bytes;
    // A character the target lacks gives false, while an unknown encoding name throws, so callers
    // have to handle both.
    EXPECT_FALSE(TextAsFileBytes("\xE2\x82\xAC", AppendControl::kAppend, "ISO-8859-1", bytes));
    EXPECT_THROW(TextAsFileBytes("x", AppendControl::kAppend, "NO-SUCH-ENCODING", bytes), KSPlugin_Exception);
}
