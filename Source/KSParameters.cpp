/*
 * Reads host texts and call parameters as UTF-8 and sets text results. Host exceptions while
 * reading become a default or an empty string, but those raised while setting a result go on to
 * the caller.
 */
#include "KSParameters.h"

#include <exception>
#include <vector>

std::string TextAsUTF8String(const fmx::Text& text)
{
    try {
        // UTF-8 needs at most four bytes a character, plus the closing zero: three characters get
        // 13 bytes.
        fmx::uint32 size = text.GetSize() * 4 + 1;
        std::vector<char> buffer(size, 0);
        text.GetBytes(buffer.data(), size, 0, fmx::kSize_End, fmx::Text::kEncoding_UTF8);
        // The string ends at the first zero byte, which the zero-filled buffer provides.
        return std::string(buffer.data());
    } catch (const std::exception&) {
        return std::string();
    }
}

std::unique_ptr<std::string> ParameterAsUTF8String(const fmx::DataVect& parameters, fmx::uint32 index,
                                                   const std::string& defaultValue)
{
    const fmx::Text* text = nullptr;
    try {
        text = &parameters.AtAsText(index);
    } catch (const std::exception&) {
        // The default stands in for a failed lookup only; a failed conversion gives an empty
        // string.
        return std::unique_ptr<std::string>(new std::string(defaultValue));
    }
    return std::unique_ptr<std::string>(new std::string(TextAsUTF8String(*text)));
}

void SetResult(const fmx::Text& text, fmx::Data& result)
{
    fmx::LocaleUniquePtr locale(fmx::Locale::kType_System);
    result.SetAsText(text, *locale, fmx::Data::kDTText);
}

void SetResult(const std::string& utf8, fmx::Data& result)
{
    fmx::TextUniquePtr text;
    text->Assign(utf8.c_str(), fmx::Text::kEncoding_UTF8);
    SetResult(*text, result);
}
