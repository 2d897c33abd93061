// Icons, thumbnails and Exif metadata of items.
#include <boost/filesystem/operations.hpp>

#include "KSCallFrame.h"
#include "KSErrorCodes.h"
#include "KSErrorState.h"
#include "KSErrorText.h"
#include "KSExif.h"
#include "KSExternalFunctions.h"
#include "KSFileStreams.h"
#include "KSImageKit.h"
#include "KSItemStatus.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSPathConversion.h"
#include "KSResults.h"
#include "KSTexts.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

// Produces an icon, a JPEG thumbnail or Exif text for an item named by a path. The entry functions
// convert the path, test it with Exists and only then let a platform or library routine open the
// item. The icon and metadata functions note a failure with call.Set and test call.Code() before
// the next step, while the thumbnail function leaves at its first failure with call.Fail. A
// thumbnail travels through a temporary file, which is read back into memory to become the result.
constexpr const wchar_t* kUnknownImageType = L"Unknown image type";
constexpr const wchar_t* kNoExifDataAt = L"No Exif data found in the file - ";
// Side in pixels used when the caller gives no size or 0.
constexpr long kDefaultThumbnailSize = 32;
constexpr int kThumbnailQuality = 80;
// a side the container's size entry can hold; the kit bounds the picture's bytes too
constexpr long kMaxThumbnailSize = 32767;

// The error_code form does not throw on a file-system error. A status that cannot be obtained
// counts as a missing item, and so does a link whose target is gone, since fs::status follows
// links.
bool Exists(const fs::path& path, fs::file_status& status)
{
    boost::system::error_code error;
    status = fs::status(path, error);
    return !error && fs::exists(status);
}

// Binary mode keeps Windows from translating line ends inside the picture data, and the stream
// buffer iterators take each byte as it is, white space included.
std::vector<char> ReadBytes(const fs::path& path)
{
    KSInputFileStream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of a code a platform operation answered, without the status line's line end.
std::wstring RunTimeErrorText(short code)
{
    // Exactly one character is cut, so the text must not be empty and must end in a
    // single-character line end.
    std::wstring text = GetRunTimeErrorText(code);
    text.pop_back();
    return text;
}

// The thumbnail: the picture stretched to a square of `size` pixels, written as JPEG at `target`.
void MakeThumbnail(const fs::path& source, const fs::path& target, long size)
{
    // Sizes such as -5 or 40000 are refused before the picture is opened. The exception is caught
    // in Kestr_CreateThumbnail, and the upper bound is what lets that function cast the size to
    // short.
    if (size < 1 || size > kMaxThumbnailSize)
        throw std::invalid_argument("thumbnail size");
    zz::Image image(wstring_to_utf8(source.wstring()), static_cast<int>(size), static_cast<int>(size));
    image.resize(static_cast<int>(size), static_cast<int>(size));
    image.save(wstring_to_utf8(target.wstring()), kThumbnailQuality);
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_GetIcon)
{
    (void)environment;
    return KSFrame("Kestr_GetIcon").AnsweringMapError().Run(funcId, [&](KSCall& call) {
        std::wstring path = *ParameterAsWideString(parameters, 0);
        std::wstring native;
        fs::file_status status;
        if (!GetTextAsFilePathFromPathOrRef(native, path, 0))
            call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"filePath"));
        else if (!Exists(fs::path(native), status))
            call.Set(kserr::kItemNotFound, ItemNotFound(native));
        // Only 32 selects the large icon. A missing size, or another one such as 48, gives 16.
        const long size = ParameterAsLong(parameters, 1, 0) == 32 ? 32 : 16;
        // The lambda returns nothing, so the code already set carries the failure, and no result
        // is set here.
        if (call.Code() != kserr::kNoError)
            return;
        std::vector<unsigned char> jpeg;
        short code = GetFileIcon(MakeWStringPtr(native), size, jpeg);
        if (code == kserr::kFailedToOpenFile)
            call.Set(code, kstext::kFailedToOpenFile);
        else if (code != kserr::kNoError)
            call.Set(code, RunTimeErrorText(code));
        else
            SetResult("ico.jpeg", jpeg, result, "FILE");
    });
}

KS_EXTERNAL_FUNCTION(Kestr_CreateThumbnail)
{
    (void)environment;
    return KSFrame("Kestr_CreateThumbnail").Run(funcId, [&](KSCall& call) {
        std::wstring path = *ParameterAsWideString(parameters, 0);
        long size = ParameterAsLong(parameters, 1, 0);
        // A missing parameter reads as 0 and so gets the default too; a negative size passes on
        // and is refused in MakeThumbnail.
        if (size == 0)
            size = kDefaultThumbnailSize;
        std::wstring native;
        if (!GetTextAsFilePathFromPathOrRef(native, path, 0))
            return call.Fail(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        fs::file_status status;
        if (!Exists(fs::path(native), status))
            return call.Fail(kserr::kItemNotFound, kstext::kItemNotFound);
        // A folder is turned away here, before the image library tries to open it.
        if (!RegularFileToOpen(fs::path(native)))
            return call.Fail(kserr::kUnknownImageType, ErrorText(kserr::kUnknownImageType, kUnknownImageType));
        // The random name keeps calls that run at the same time from writing to the same file. The
        // extension is added with += because / would make it a separate path part.
        fs::path thumbnail = fs::temp_directory_path() / fs::unique_path("%%%%-%%%%-%%%%-%%%%");
        thumbnail += ".jpeg";
        try {
            MakeThumbnail(fs::path(native), thumbnail, size);
        } catch (const std::exception&) {
            // A size out of range and a failure thrown by the image library get the same answer,
            // unknown image type.
            return call.Fail(kserr::kUnknownImageType, ErrorText(kserr::kUnknownImageType, kUnknownImageType));
        }
        // The container takes the source's file name, not the random one of the temporary file.
        std::string name = wstring_to_utf8(fs::path(native).filename().wstring());
        SetResult(name, ReadBytes(thumbnail), "JPEG", static_cast<short>(size), static_cast<short>(size), result);
        return KSCallEnd::Finish;
    });
}

KS_EXTERNAL_FUNCTION(Kestr_GetMetadata)
{
    (void)environment;
    return KSFrame("Kestr_GetMetadata").Run(funcId, [&](KSCall& call) {
        std::wstring path = *ParameterAsWideString(parameters, 0);
        std::string key = *ParameterAsUTF8String(parameters, 1, "");
        std::string text;
        std::wstring native = path;
        if (path.empty() || !GetTextAsFilePathFromPathOrRef(native, path, 0))
            call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        fs::file_status status;
        // An empty path skips this test and so keeps the incorrect-parameter code set above.
        if (!path.empty() && !Exists(fs::path(native), status))
            call.Set(kserr::kItemNotFound, ItemNotFound(native));
        // ReadExif is always given a key; "All" stands in when the caller names none.
        if (key.empty())
            key = "All";
        // only a file's bytes are read: the library would wait on a pipe or read a device forever
        if (call.Code() == kserr::kNoError && !RegularFileToOpen(fs::path(native)))
            return call.Set(kserr::kUnknownError, kstext::kUnknownError);
        if (call.Code() == kserr::kNoError && !ReadExif(fs::path(native).string(), key, text))
            call.Set(kserr::kNoExifData, ErrorText(kserr::kNoExifData, kNoExifDataAt + native));
        // `text` is filled only by ReadExif, so a path that was refused or not found answers an
        // empty text. An item that is not a regular file has already returned without a result.
        SetResult(std::make_unique<std::string>(text), result);
    });
}
