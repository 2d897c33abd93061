#include "KSTextEncoding.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

#include <mutex>


#include "KSErrorCodes.h"
#include "KSPlugin_Exception.h"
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

std::string ConvertWstringToString(const std::wstring& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}
