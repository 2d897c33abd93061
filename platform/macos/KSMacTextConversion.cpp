// UTF-8 and wide texts (one UTF-32 unit a character); invalid input is dropped.
#include <boost/locale/utf.hpp>

#include "Platform.h"

std::wstring utf8_to_wstring(const std::string& text)
{
    typedef boost::locale::utf::utf_traits<char> utf8;
    std::wstring out;
    // A character takes at least one byte, so the byte count is enough room for the whole result.
    out.reserve(text.size());
    auto it = text.begin();
    while (it != text.end()) {
        // decode moves the iterator past what it read even when it reports an error, so bad bytes
        // are skipped and the loop still ends.
        boost::locale::utf::code_point c = utf8::decode(it, text.end());
        if (c != boost::locale::utf::illegal && c != boost::locale::utf::incomplete)
            out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

std::string wstring_to_utf8(const std::wstring& text)
{
    typedef boost::locale::utf::utf_traits<char> utf8;
    std::string out;
    // Only a starting size: a character beyond ASCII takes two to four bytes and the string grows.
    out.reserve(text.size());
    for (wchar_t w : text) {
        auto c = static_cast<boost::locale::utf::code_point>(w);
        // Surrogate values (0xD800 to 0xDFFF) and values above 0x10FFFF have no UTF-8 form and are
        // left out.
        if (boost::locale::utf::is_valid_codepoint(c))
            utf8::encode(c, std::back_inserter(out));
    }
    return out;
}

std::string PathAsLibraryText(const boost::filesystem::path& path)
{
    return path.native();
}

boost::filesystem::path PathOfUTF8Text(const std::string& text)
{
    return boost::filesystem::path(text);
}

std::wstring WideTextOfPath(const boost::filesystem::path& path)
{
    return utf8_to_wstring(path.native());
}
