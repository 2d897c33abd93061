#include "KSTextEncoding.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

#include <initializer_list>
#include <mutex>

#include "KSErrorCodes.h"
#include "KSPlugin_Exception.h"
#include "KSStringCompare.h"
#include "KSUTF8Check.h"

namespace {

std::mutex encodingLock;
std::string ks_text_encoding;

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
const std::size_t kFailed = static_cast<std::size_t>(-1);

// One open converter, closed on every way out.
class Converter {
public:
    Converter(const std::string& target, const std::string& source)
        : mHandle(iconv_open(target.c_str(), source.c_str()))
    {
    }
    ~Converter()
    {
        if (IsOpen())
            iconv_close(mHandle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return mHandle != kNoConverter; }
    iconv_t Handle() const { return mHandle; }

private:
    iconv_t mHandle;
};

// iconv takes its input as char** in glibc and as const char** in some other libraries.
template <typename Input>
std::size_t CallIconv(std::size_t (*convert)(iconv_t, Input, std::size_t*, char**, std::size_t*), iconv_t handle,
                      const char** in, std::size_t* inLeft, char** out, std::size_t* outLeft)
{
    return convert(handle, const_cast<Input>(in), inLeft, out, outLeft);
}

// Converts the whole input with one converter, growing the output while the converter finds it full.
// The output is written into memory that nothing touches beforehand, so pages never written cost
// nothing. Answers 0, or the system error number that stopped the conversion.
template <class Output>
int ConvertAll(const Converter& converter, const char* bytes, std::size_t count, Output& output)
{
    std::size_t capacity = 4 * count + 1;
    std::unique_ptr<char[]> buffer(new char[capacity]);
    const char* in = bytes;
    std::size_t inLeft = count;
    std::size_t used = 0;
    bool flushing = false;
    for (;;) {
        char* out = buffer.get() + used;
        std::size_t outLeft = capacity - used;
        // After the input, one call with no input writes what a stateful encoding still holds.
        std::size_t answer = flushing ? CallIconv(iconv, converter.Handle(), nullptr, nullptr, &out, &outLeft)
                                      : CallIconv(iconv, converter.Handle(), &in, &inLeft, &out, &outLeft);
        int error = answer == kFailed ? errno : 0;
        used = capacity - outLeft;
        if (error == E2BIG) {
            std::unique_ptr<char[]> larger(new char[2 * capacity]);
            std::memcpy(larger.get(), buffer.get(), used);
            buffer = std::move(larger);
            capacity *= 2;
            continue;
        }
        if (error != 0)
            return error;
        if (flushing)
            break;
        flushing = true;
    }
    output.assign(buffer.get(), buffer.get() + used);
    return 0;
}

// UTF-8 to UTF-8 is a check, not a conversion.
bool IsUTF8(const std::string& name)
{
    return name == "UTF-8";
}

}  // namespace

int SetTextEncoding(const std::string& name)
{
    Converter converter(name, name);
    if (!converter.IsOpen())
        return -1;
    std::lock_guard<std::mutex> guard(encodingLock);
    ks_text_encoding = name;
    return 0;
}

std::string GetTextEncoding()
{
    std::lock_guard<std::mutex> guard(encodingLock);
    return ks_text_encoding;
}

std::vector<std::string> SourceCandidates(const std::string& source)
{
    std::vector<std::string> candidates;
    if (source != "UTF-8")
        candidates.push_back(source);
    candidates.push_back("UTF-8");
    candidates.push_back("UTF-16");
    return candidates;
}

namespace {

// The conversion over the candidates into a byte vector or a text.
template <class Output>
bool ConvertInto(const char* bytes, std::size_t count, const std::string& target,
                 const std::vector<std::string>& candidates, Output& output)
{
    for (const std::string& source : candidates) {
        if (IsUTF8(source) && IsUTF8(target)) {
            if (!IsValidUTF8(bytes, count))
                continue;  // as the converter meets an invalid sequence
            output.assign(bytes, bytes + count);
            return true;
        }
        Converter converter(target, source);
        if (!converter.IsOpen())
            throw KSPlugin_Exception(static_cast<short>(errno));
        int error = ConvertAll(converter, bytes, count, output);
        if (error == 0)
            return true;
        if (error != EILSEQ)
            throw KSPlugin_Exception(static_cast<short>(error));
    }
    output.clear();
    return false;
}

}  // namespace

bool ConvertWithCandidates(const char* bytes, std::size_t count, const std::string& target,
                           const std::vector<std::string>& candidates, std::vector<char>& output)
{
    return ConvertInto(bytes, count, target, candidates, output);
}

std::vector<char> ConvertTextEncoding(const char* bytes, std::size_t count, const std::string& target,
                                      const std::string& source)
{
    std::vector<char> output;
    ConvertWithCandidates(bytes, count, target, SourceCandidates(source), output);
    return output;
}

std::unique_ptr<std::string> ConvertTextEncoding(std::unique_ptr<std::string> text, const std::string& target,
                                                 const std::string& source)
{
    std::vector<char> converted = ConvertTextEncoding(text->data(), text->size(), target, source);
    return std::make_unique<std::string>(converted.begin(), converted.end());
}

std::unique_ptr<std::string> ConvertTextToUTF8(const char* bytes, std::size_t count, const std::string& source)
{
    auto converted = std::make_unique<std::string>();
    ConvertInto(bytes, count, "UTF-8", SourceCandidates(source), *converted);
    if (!IsValidUTF8(*converted))
        throw KSPlugin_Exception(kserr::kInvalidUTF8);
    return converted;
}

namespace {

// What a converter made of one probe: the bytes it wrote, the error that stopped it (0 when none)
// and the bytes it left.
struct ProbeAnswer {
    std::string out;
    int error = 0;
    std::size_t left = 0;

    bool operator==(const ProbeAnswer& other) const
    {
        return out == other.out && error == other.error && left == other.left;
    }
};

ProbeAnswer Probe(const Converter& converter, const std::string& input)
{
    CallIconv(iconv, converter.Handle(), nullptr, nullptr, nullptr, nullptr);
    std::string buffer(4 * input.size() + 16, '\0');
    const char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = &buffer[0];
    std::size_t outLeft = buffer.size();
    ProbeAnswer answer;
    if (CallIconv(iconv, converter.Handle(), &in, &inLeft, &out, &outLeft) == kFailed)
        answer.error = errno;
    answer.out.assign(&buffer[0], out);
    answer.left = inLeft;
    return answer;
}

std::string Bytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Every byte below 0x80, and what a converter that shifts on "+" would read otherwise.
std::string AsciiProbe()
{
    std::string text;
    for (int c = 0; c < 0x80; ++c)
        text += static_cast<char>(c);
    return text + "+AGE-";
}

// Valid UTF-8 at the edges of its forms: a byte-order mark, the first and last character of each
// length, the characters around the surrogates, noncharacters, the last code point.
const std::vector<std::string>& UTF8Probes()
{
    static const std::vector<std::string> probes = {
        Bytes({0xEF, 0xBB, 0xBF, 'a'}), Bytes({0xC2, 0x80}), Bytes({0xDF, 0xBF}), Bytes({0xE0, 0xA0, 0x80}),
        Bytes({0xED, 0x9F, 0xBF}),       Bytes({0xEE, 0x80, 0x80}), Bytes({0xEF, 0xBF, 0xBE}),
        Bytes({0xEF, 0xBF, 0xBF}),       Bytes({0xF0, 0x90, 0x80, 0x80}), Bytes({0xF4, 0x8F, 0xBF, 0xBF}),
        Bytes({'a', 0xC3, 0xA9, '\r', '\n', 0, 0xE2, 0x82, 0xAC}),
    };
    return probes;
}

// UTF-16 with and without byte-order marks, in both orders, whole and broken.
const std::vector<std::string>& UTF16Probes()
{
    static const std::vector<std::string> probes = {
        Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0, 0xAC, 0x20}),
        Bytes({0xFE, 0xFF, 0, 'a', 0, '\r', 0xD8, 0x3D, 0xDE, 0x00, 0, 0, 0x20, 0xAC}),
        Bytes({'a', 0, 0, 'b'}),
        Bytes({0xFF, 0xFE, 0xFF, 0xFE, 'a', 0}),
        Bytes({0xFE, 0xFF, 0xFF, 0xFE}),
        Bytes({0xFF, 0xFE}),
        Bytes({0xFF, 0xFE, 0x00, 0xD8, 'a', 0}),
        Bytes({0xFF, 0xFE, 0x00, 0xDC}),
        Bytes({0xFF, 0xFE, 'a'}),
    };
    return probes;
}

}  // namespace

// The conversion then gives valid UTF-8 as it is (when the name stops, the next candidate, "UTF-8",
// takes it), and marked UTF-16 as "UTF-16" reads it.
bool ReadsUTF8AsItIs(const std::string& name)
{
    Converter converter("UTF-8", name);
    if (!converter.IsOpen())
        return false;
    const std::string ascii = AsciiProbe();
    if (!(Probe(converter, ascii) == ProbeAnswer{ascii, 0, 0}))
        return false;
    for (const std::string& probe : UTF8Probes()) {
        const ProbeAnswer answer = Probe(converter, probe);
        if (answer.error != EILSEQ && !(answer == ProbeAnswer{probe, 0, 0}))
            return false;
    }
    for (const std::string& mark : {Bytes({0xFF, 0xFE, 'a', 0}), Bytes({0xFE, 0xFF, 0, 'a'})}) {
        if (Probe(converter, mark).error != EILSEQ)
            return false;
    }
    return true;
}

bool ReadsUTF16Alike(const std::string& name, const std::string& exact)
{
    Converter spelled("UTF-8", name), own("UTF-8", exact);
    if (!spelled.IsOpen() || !own.IsOpen())
        return false;
    for (const std::string& probe : UTF16Probes()) {
        if (!(Probe(spelled, probe) == Probe(own, probe)))
            return false;
    }
    return true;
}

DirectReading DirectReadingOf(const std::string& encoding)
{
    static const struct {
        const char* exact;
        const char* other;  // the same name without its hyphen
        DirectReading reading;
    } names[] = {
        {"UTF-8", "UTF8", DirectReading::kUTF8},
        {"UTF-16", "UTF16", DirectReading::kUTF16},
        {"UTF-16LE", "UTF16LE", DirectReading::kUTF16LE},
        {"UTF-16BE", "UTF16BE", DirectReading::kUTF16BE},
    };
    for (const auto& name : names) {
        if (encoding == name.exact)
            return name.reading;
    }
    if (encoding.empty())
        return ReadsUTF8AsItIs(encoding) ? DirectReading::kUTF8 : DirectReading::kNone;
    for (const auto& name : names) {
        if (!EqualsIgnoringCase(encoding, name.exact) && !EqualsIgnoringCase(encoding, name.other))
            continue;
        const bool alike = name.reading == DirectReading::kUTF8 ? ReadsUTF8AsItIs(encoding)
                                                                 : ReadsUTF16Alike(encoding, name.exact);
        return alike ? name.reading : DirectReading::kNone;
    }
    return DirectReading::kNone;
}

std::string ConvertWstringToString(const std::wstring& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}
