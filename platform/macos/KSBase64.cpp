/*
 * Converts bytes to Base64 text and back by chaining Boost iterators that regroup bits between
 * eight and six. Boost handles only the standard alphabet and adds no padding, so both directions
 * adjust the text around that step.
 */
#include "KSBase64.h"

#include <algorithm>

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/dataflow_exception.hpp>
#include <boost/archive/iterators/transform_width.hpp>

namespace iterators = boost::archive::iterators;

StringPtr Base64_Encode(std::vector<unsigned char> data, bool urlSafe)
{
    typedef iterators::base64_from_binary<iterators::transform_width<std::vector<unsigned char>::const_iterator, 6, 8>>
        Encoder;
    StringPtr text(new std::string(Encoder(data.cbegin()), Encoder(data.cend())));
    // One byte gives 2 characters and two "="; three bytes give 4 and none, which the outer
    // remainder ensures.
    text->append((4 - text->size() % 4) % 4, '=');
    if (urlSafe) {
        std::replace(text->begin(), text->end(), '+', '-');
        std::replace(text->begin(), text->end(), '/', '_');
    }
    return text;
}

std::vector<unsigned char> Base64_Decode(StringPtr text)
{
    return Base64_Decode(text ? *text : std::string());
}

std::vector<unsigned char> Base64_Decode(const std::string& text)
{
    typedef iterators::transform_width<iterators::binary_from_base64<std::string::const_iterator>, 8, 6> Decoder;
    const char* const blanks = " \t\f\v\n\r";
    std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    std::string code = text.substr(first, text.find_last_not_of(blanks) + 1 - first);
    // Text of nothing but "=" becomes empty here, since npos + 1 is 0. Commas turn into "=" only
    // afterwards, so a trailing one still counts as a character.
    code.erase(code.find_last_not_of('=') + 1);
    std::replace(code.begin(), code.end(), ',', '=');
    std::replace(code.begin(), code.end(), '-', '+');
    std::replace(code.begin(), code.end(), '_', '/');
    try {
        // six bits a character; what is left over at the end makes no byte
        std::vector<unsigned char> bytes;
        // Two characters hold 12 bits and give 1 byte; three hold 18 and give 2. The count bounds
        // the loop, as the decoder knows no end.
        const size_t whole = code.size() * 6 / 8;
        Decoder it(code.cbegin());
        for (size_t i = 0; i < whole; ++i, ++it)
            bytes.push_back(static_cast<unsigned char>(*it));
        return bytes;
    } catch (const iterators::dataflow_exception&) {
        // Bytes decoded before the bad character are dropped too.
        return {};
    }
}
