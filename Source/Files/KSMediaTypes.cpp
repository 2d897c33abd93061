/*
 * Classifies paths by their text, asking the file system only whether a path is a folder.
 * GetFMType sends folders to GetFolderFMType and the rest through GetMediaType, which looks the
 * extension up in two fixed lists.
 */
#include "KSMediaTypes.h"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include "KSErrorCodes.h"
#include "Platform.h"
#include "KSPathConversion.h"

namespace fs = boost::filesystem;

namespace {

const wchar_t* const kImageExtensions[] = {L"jpg", L"jpeg", L"jfif", L"png", L"gif", L"bmp", L"dib", L"wmf", L"emf"};
const wchar_t* const kMovieExtensions[] = {L"avi", L"mov", L"qt", L"mpeg", L"mpg"};

template <size_t N>
bool IsOneOf(const std::wstring& extension, const wchar_t* const (&list)[N])
{
    for (const wchar_t* candidate : list)
        if (extension == candidate)
            return true;
    return false;
}

}  // namespace

bool GetMediaType(const std::wstring& path, MediaType& type)
{
    type = kMediaNone;
    std::wstring extension = fs::path(path).extension().wstring();
    if (extension.empty())
        return false;
    // "a.png" gives ".png", then "png"; a name ending in a dot gives only ".", which stays and
    // matches neither list.
    if (extension.size() > 1)
        extension.erase(0, 1);
    if (IsOneOf(extension, kImageExtensions))
        type = kMediaImage;
    else if (IsOneOf(extension, kMovieExtensions))
        type = kMediaMovie;
    return type != kMediaNone;
}

short GetFMType(std::wstring& path, unsigned long& type)
{
    const wchar_t separator = fs::path::preferred_separator;
    if (fs::is_directory(fs::status(fs::path(path))) && !TextEndsWith(path, separator))
        path += separator;
    // Text that came in with a trailing separator takes this branch even when no folder was found
    // there.
    if (TextEndsWith(path, separator)) {
        std::wstring reference;
        if (!GetFilePathAsFileRef(reference, path))
            return kserr::kInternalError;
        type = GetFolderFMType(reference, path);
        return 0;
    }
    MediaType media = kMediaNone;
    // The result can be ignored: `media` stays kMediaNone for an unlisted extension, which becomes
    // kFMTypeFile.
    GetMediaType(path, media);
    type = media == kMediaMovie ? kFMTypeMovie : media == kMediaImage ? kFMTypeImage : kFMTypeFile;
    return 0;
}

bool GetFileExtension(const std::wstring& path, std::wstring& extension)
{
    size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos)
        return false;
    // "a.tar.gz" gives "gz"; "a." gives an empty extension and still true.
    extension = path.substr(dot + 1);
    return true;
}
