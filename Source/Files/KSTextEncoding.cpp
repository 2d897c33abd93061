#include "KSTextEncoding.h"

#include <cerrno>
#include <iconv.h>

#include <mutex>

#include <utf8cpp/utf8.h>

#include "KSPlugin_Exception.h"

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
// Answers 0, or the system error number that stopped the conversion.
int ConvertAll(const Converter& converter, const char* bytes, std::size_t count, std::vector<char>& output)
{
    output.assign(4 * count + 1, 0);
    const char* in = bytes;
    std::size_t inLeft = count;
    std::size_t used = 0;
    bool flushing = false;
    for (;;) {
        char* out = output.data() + used;
        std::size_t outLeft = output.size() - used;
        // After the input, one call with no input writes what a stateful encoding still holds.
        std::size_t answer = flushing ? CallIconv(iconv, converter.Handle(), nullptr, nullptr, &out, &outLeft)
                                      : CallIconv(iconv, converter.Handle(), &in, &inLeft, &out, &outLeft);
        int error = answer == kFailed ? errno : 0;
        used = output.size() - outLeft;
        if (error == E2BIG) {
            output.resize(2 * output.size(), 0);
            continue;
        }
        if (error != 0)
            return error;
        if (flushing)
            break;
        flushing = true;
    }
    output.resize(used);
    return 0;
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

bool ConvertWithCandidates(const char* bytes, std::size_t count, const std::string& target,
                           const std::vector<std::string>& candidates, std::vector<char>& output)
{
    for (const std::string& source : candidates) {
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
    std::vector<char> converted = ConvertTextEncoding(bytes, count, "UTF-8", source);
    if (utf8::find_invalid(converted.begin(), converted.end()) != converted.end())
        throw KSPlugin_Exception(10100);
    return std::make_unique<std::string>(converted.begin(), converted.end());
}

std::string ConvertWstringToString(const std::wstring& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}
