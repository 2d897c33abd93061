/*
 * Converts between host path texts and native paths, and resolves relative paths against the
 * database file's folder. The two PathOrRef functions mirror each other: each tries its own
 * conversion first, then runs the opposite one merely to test whether the input already has the
 * wanted form. Results go into locals first, so the caller's output stays unchanged on failure.
 */
#include "Utilities/KSPathConversion.h"

#include <boost/filesystem/operations.hpp>

#include "KSLogger.h"
#include "KSTexts.h"
#include "Platform.h"
#include "Utilities/KSHostCalculations.h"

namespace fs = boost::filesystem;

bool TextBeginsWith(const std::wstring& text, const std::wstring& prefix)
{
    // A text shorter than the prefix compares unequal rather than throwing, since compare clamps
    // the length to the text's end.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool TextEndsWith(const std::wstring& text, wchar_t last)
{
    return !text.empty() && text.back() == last;
}

void LogNoNativePath(const std::wstring& text)
{
    KS_LOG(error) << kstext::kNoNativePath << LogText(text);
}

void LogUnresolvedItem(const fs::path& path, const std::string& message, bool quoted)
{
    const char* quote = quoted ? "'" : "";
    KS_LOG(warning) << kstext::kSeems << (quoted ? " " : "") << quote << LogText(path.wstring()) << quote
                    << kstext::kItemDoesNotExist << message << "'";
}

bool GetFMPathType(const std::wstring& text, std::wstring& kind)
{
    // the text up to its first zero character
    std::wstring compared(text.c_str());
    for (const wchar_t* prefix : kstext::kHostPathPrefixes) {
        std::wstring candidate(prefix);
        if (TextBeginsWith(compared, candidate)) {
            // Drops the prefix's last character, the colon: "filemac:/Macintosh HD/a.txt" matches
            // "filemac:" and gives "filemac".
            kind = candidate.substr(0, candidate.size() - 1);
            return true;
        }
    }
    return false;
}

bool CheckPrefixForTargetPlatform(const std::wstring& kind)
{
    return kind.find(OtherPlatformKindMark()) == std::wstring::npos;
}

bool GetTextAsFilePathFromPathOrRef(std::wstring& native, const std::wstring& text, unsigned flags)
{
    if (text.empty())
        return false;
    std::wstring converted;
    if (GetTextAsFilePath(converted, text, flags)) {
        native = converted;
    } else {
        // Only the success of this conversion counts; its result is dropped and the text itself is
        // taken as the native path.
        std::wstring reference;
        if (!GetFilePathAsFileRef(reference, text))
            return false;
        native = text;
    }
    RemoveTrailingSeparator(native);
    return true;
}

bool GetFilePathAsFileRefFromPathOrRef(std::wstring& reference, const std::wstring& pathOrReference)
{
    if (pathOrReference.empty())
        return false;
    std::wstring converted;
    if (GetFilePathAsFileRef(converted, pathOrReference)) {
        reference = converted;
        return true;
    }
    std::wstring native;
    if (!GetTextAsFilePath(native, pathOrReference, 0))
        return false;
    reference = pathOrReference;
    return true;
}

fs::path makeAbsolute(const fs::path& path)
{
    // On Windows "C:a.txt" has a drive but no root directory, so it goes on to be resolved.
    if (path.has_root_directory())
        return path;
    std::wstring filePath;
    if (!EvaluateFMCode(filePath, kstext::kCalcFilePath))
        return path;
    std::wstring databaseFile;
    if (!GetTextAsFilePath(databaseFile, filePath, 0))
        return path;
    boost::system::error_code error;
    // canonical also resolves links and needs the item to exist; with the error argument a missing
    // item is reported there instead of thrown.
    fs::path resolved = fs::canonical(path, fs::path(databaseFile).parent_path(), error);
    if (error) {
        LogUnresolvedItem(path, error.message(), false);
        return path;
    }
    // the library may join a Windows root with "/"
    return resolved.make_preferred();
}
