/*
 * Recognises host path texts by their prefix, tells which platform's form a prefix belongs to, and
 * resolves database-relative "file:" texts. The conversions of both path forms build on these
 * checks and on the two log helpers. Matching is case-sensitive throughout.
 */
#include "KSHostPathTexts.h"

#include <cwchar>

#include "KSLogger.h"
#include "KSTexts.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

// Each entry ends in its colon, which keeps "file:" from matching "filemac:" and lets
// GetFMPathType drop exactly one character.
constexpr const wchar_t* kHostPathPrefixes[] = {L"file:",  L"filemac:",  L"filewin:",  L"image:",  L"imagemac:",
                                                L"imagewin:", L"movie:", L"moviemac:", L"moviewin:", L"fmnet:"};
constexpr const char* kNoNativePath = "Can not create native path from ";
constexpr const char* kSeems = "Seems";
constexpr const char* kItemDoesNotExist = " item realy does not exists. Resolved links with error message '";

}  // namespace

bool TextBeginsWith(const std::wstring& text, const std::wstring& prefix)
{
    // A text shorter than the prefix compares unequal, so no length check is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool TextEndsWith(const std::wstring& text, wchar_t last)
{
    return !text.empty() && text.back() == last;
}

void LogNoNativePath(const std::wstring& text)
{
    KS_LOG(error) << kNoNativePath << LogText(text);
}

void LogUnresolvedItem(const fs::path& path, const std::string& message, bool quoted)
{
    const char* quote = quoted ? "'" : "";
    KS_LOG(warning) << kSeems << (quoted ? " " : "") << quote << LogText(path.wstring()) << quote
                    << kItemDoesNotExist << message << "'";
}

bool GetFMPathType(const std::wstring& text, std::wstring& kind)
{
    // the text up to its first zero character
    for (const wchar_t* prefix : kHostPathPrefixes) {
        const size_t length = std::wcslen(prefix);
        if (std::wcsncmp(text.c_str(), prefix, length) == 0) {
            kind.assign(prefix, length - 1);
            return true;
        }
    }
    return false;
}

const wchar_t* OtherKindMark(KSPathStyle style)
{
    return style == KSPathStyle::mac ? L"win" : L"mac";
}

const wchar_t* OtherPlatformKindMark()
{
    return OtherKindMark(HostPathStyle());
}

bool CheckPrefixForTargetPlatform(const std::wstring& kind)
{
    // On a mac-style host the mark is "win", so "filewin" and "imagewin" fail, while "file",
    // "fmnet" and "filemac" pass.
    return kind.find(OtherPlatformKindMark()) == std::wstring::npos;
}

bool RelativeFileTextAsPath(std::wstring& native, const std::wstring& text, unsigned flags, KSAbsolutePath resolve)
{
    const std::wstring file = kstext::kPrefixFile;
    if (!(flags & 1) || !TextBeginsWith(text, file))
        return false;
    // "file:docs/a.txt" hands "docs/a.txt" to `resolve`. On false, `native` is left untouched.
    native = MadeAbsolute(resolve, boost::filesystem::path(text.substr(file.size()))).wstring();
    return true;
}
