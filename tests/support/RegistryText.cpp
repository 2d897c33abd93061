/*
 * Fetches one text by its id and converts it to UTF-8, up to the first zero byte.
 */
#include "RegistryText.h"

#include <vector>

std::string RegistryText(void (*get)(int, fmx::TextUniquePtr&), int id)
{
    fmx::TextUniquePtr text;
    get(id, text);
    std::vector<char> buffer(text->GetSize() * 4 + 1, 0);
    text->GetBytes(buffer.data(), static_cast<fmx::uint32>(buffer.size()), 0, fmx::kSize_End, fmx::Text::kEncoding_UTF8);
    return buffer.data();
}
