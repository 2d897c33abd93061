/*
 * Turns a text that may be a native path or a file reference into one wanted form. The direct
 * conversion is tried first; if it fails, the opposite conversion serves only as a check that the
 * text already has the wanted form. Relative paths are resolved against the folder of the file
 * path the host reports, by a function registered during static initialisation.
 */
#include "KSPathConversion.h"

#include <boost/filesystem/operations.hpp>

#include "KSLogger.h"
#include "KSTexts.h"
#include "Platform.h"
#include "KSHostCalculations.h"
#include "KSHostPathTexts.h"

namespace fs = boost::filesystem;

namespace {

// the platform's conversions resolve relative "file:" texts through this
const bool sResolverSet = (SetRelativePathResolver(makeAbsolute), true);

}  // namespace

bool GetTextAsFilePathFromPathOrRef(std::wstring& native, const std::wstring& text, unsigned flags)
{
    if (text.empty())
        return false;
    std::wstring converted;
    if (GetTextAsFilePath(converted, text, flags)) {
        native = converted;
    } else {
        std::wstring reference;
        // Only the success of this call matters; `native` stays untouched when both conversions
        // fail.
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
    if (path.has_root_directory())
        return path;
    std::wstring filePath;
    if (!EvaluateFMCode(filePath, kstext::kCalcFilePath))
        return path;
    std::wstring databaseFile;
    if (!GetTextAsFilePath(databaseFile, filePath, 0))
        return path;
    boost::system::error_code error;
    // canonical needs an existing item, so a path to nothing ends in `error` and comes back
    // unresolved.
    fs::path resolved = fs::canonical(path, fs::path(databaseFile).parent_path(), error);
    if (error) {
        LogUnresolvedItem(path, error.message(), false);
        return path;
    }
    // the library may join a Windows root with "/"
    return resolved.make_preferred();
}
