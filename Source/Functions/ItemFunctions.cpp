// The functions on one item named by a path: convert, split, test, create a folder or an alias.
#include <boost/filesystem/operations.hpp>

#include "KSErrorCodes.h"
#include "KSExternalFunctions.h"
#include "KSCallFrame.h"
#include "KSErrorState.h"
#include "KSErrorText.h"
#include "KSItemStatus.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSResults.h"
#include "KSTexts.h"
#include "Platform.h"
#include "KSMediaTypes.h"
#include "KSPathConversion.h"
#include "KSStringCompare.h"

namespace fs = boost::filesystem;

namespace {

constexpr const wchar_t* kAliasSuffix = L" alias";

// Stores a failure, logs its text at debug level and ends the call.
KSCallEnd FailWithDebugLine(short code, const std::wstring& text)
{
    // No result is set here. A caller that wants the text in the result as well sets it first, as
    // Kestr_CreateFolder does.
    RecordLastError(code, text);
    KS_LOG(debug) << LogText(text);
    return KSCallEnd::Stop;
}

// "image:", "imagemac:", "movie:" ... : a host path text of a picture or a movie.
bool IsMediaHostPath(const std::wstring& text)
{
    std::wstring kind;
    // Only the first five letters are compared, so a kind with a platform ending such as
    // "imagemac" matches too. A kind shorter than five letters simply compares unequal.
    return GetFMPathType(text, kind) && (kind.compare(0, 5, L"image") == 0 || kind.compare(0, 5, L"movie") == 0);
}

// With the separator left on, the last part of "/a/b/" would not be "b" and its parent would be
// "/a/b" itself. The size test keeps a lone "/" whole, and only one separator goes, so "/a/b//"
// becomes "/a/b/".
void RemoveOneTrailingSeparator(std::wstring& native)
{
    if (native.size() > 1 && native.back() == fs::path::preferred_separator)
        native.pop_back();
}

// The host reference of a picture or movie: "file..." becomes "image..." or "movie...".
void ConvertToMediaReference(KSCall& call, const std::wstring& path, const std::string& target, std::wstring& converted)
{
    // A failed check does not return: the later ones still run and may set a code of their own.
    // Callers must look at call.Code() before using `converted`.
    if (!GetFilePathAsFileRefFromPathOrRef(converted, path))
        call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
    MediaType type = kMediaNone;
    if (!GetMediaType(converted, type))
        call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
    // This comparison is case-sensitive, which works because the callers pass the literals "image"
    // and "movie" and not the caller's own spelling.
    MediaType wanted = target == "image" ? kMediaImage : kMediaMovie;
    if (type != wanted)
        call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"target format"));
    // The four letters of "file" are exchanged and the rest is kept, so "filemac:/a.png" with
    // target "image" becomes "imagemac:/a.png".
    if (call.Code() == 0)
        converted.replace(0, 4, utf8_to_wstring(target));
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_ConvertPath)
{
    (void)environment;
    return KSFrame("Kestr_ConvertPath").Run(funcId, [&](KSCall& call) {
        std::wstring path = *ParameterAsWideString(parameters, 0);
        std::string target = wstring_to_utf8(*ParameterAsWideString(parameters, 1));
        if (path.empty())
            return FailWithDebugLine(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        // "image" and "movie" both have five letters, so one replacement serves both:
        // "movie:/a.mov" becomes "file:/a.mov". The conversions below then start from a file
        // reference whatever kind was given.
        if (IsMediaHostPath(path))
            path.replace(0, 5, L"file");
        if (target.empty())
            target = "file";
        std::wstring converted;
        if (EqualsIgnoringCase(target, "system")) {
            if (!GetTextAsFilePathFromPathOrRef(converted, path, 0))
                call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        } else if (EqualsIgnoringCase(target, "file")) {
            if (!GetFilePathAsFileRefFromPathOrRef(converted, path))
                call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        } else if (EqualsIgnoringCase(target, "image")) {
            ConvertToMediaReference(call, path, "image", converted);
        } else if (EqualsIgnoringCase(target, "movie")) {
            ConvertToMediaReference(call, path, "movie", converted);
        } else {
            call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"target format"));
        }
        // `converted` may have been filled before a later check failed, for instance when the
        // media type is not the wanted one, so it is handed out only while the code is 0.
        SetResult(call.Code() == 0 ? converted : std::wstring(), result);
        return KSCallEnd::Finish;
    });
}

// Works on the text of the path: "/a/b/" loses its separator, gives the parent "/a", and that is
// turned back into a file reference. A relative path of one name has an empty parent, and the
// second conversion then decides whether the call fails.
KS_EXTERNAL_FUNCTION(Kestr_GetParentFolder)
{
    (void)environment;
    return KSFrame("Kestr_GetParentFolder").Run(funcId, [&](KSCall&) {
        std::wstring path = *ParameterAsWideString(parameters, 0);
        std::wstring native;
        if (!GetTextAsFilePathFromPathOrRef(native, path, 0))
            return FailWithDebugLine(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        RemoveOneTrailingSeparator(native);
        std::wstring parent = fs::path(native).parent_path().wstring();
        std::wstring reference;
        if (!GetFilePathAsFileRefFromPathOrRef(reference, parent))
            return FailWithDebugLine(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        SetResult(reference, result);
        return KSCallEnd::Finish;
    });
}

// Answers the last part of the path with its extension, "c.txt" for "/a/b/c.txt" and "b" for
// "/a/b/".
KS_EXTERNAL_FUNCTION(Kestr_GetItemName)
{
    (void)environment;
    return KSFrame("Kestr_GetItemName").Run(funcId, [&](KSCall& call) {
        std::wstring native;
        if (!GetTextAsFilePathFromPathOrRef(native, *ParameterAsWideString(parameters, 0), 0))
            return call.Fail(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        RemoveOneTrailingSeparator(native);
        SetResult(fs::path(native).filename().wstring(), result);
        return KSCallEnd::Finish;
    });
}

// The outcome is reported twice, as the last error and as the result text, so each failure branch
// sets both before it stops.
KS_EXTERNAL_FUNCTION(Kestr_CreateFolder)
{
    (void)environment;
    return KSFrame("Kestr_CreateFolder").Run(funcId, [&](KSCall&) {
        std::wstring native;
        if (!GetTextAsFilePathFromPathOrRef(native, *ParameterAsWideString(parameters, 0), 0)) {
            SetResult(IncorrectParameter(L"folderPath"), result);
            return FailWithDebugLine(kserr::kIncorrectParameters, IncorrectParameter(L"folderPath"));
        }
        // create_directories reports no error for a folder that is already there, so without this
        // test such a call would answer OK.
        if (ItemIsThere(native)) {
            SetResult(FileAlreadyExists(native), result);
            return FailWithDebugLine(kserr::kFileAlreadyExists, FileAlreadyExists(native));
        }
        boost::system::error_code error;
        // Missing parent folders are made as well. The error_code form keeps a file-system failure
        // from being thrown, and whatever its cause it is answered as access denied.
        fs::create_directories(fs::path(native), error);
        if (error) {
            RecordLastError(kserr::kAccessDenied, kstext::kAccessDenied);
            SetResult(kstext::kAccessDenied, result);
            return KSCallEnd::Stop;
        }
        SetResult(kstext::kOK, result);
        return KSCallEnd::Finish;
    });
}

KS_EXTERNAL_FUNCTION(Kestr_CreateAlias)
{
    (void)environment;
    return KSFrame("Kestr_CreateAlias").Run(funcId, [&](KSCall& call) {
        std::wstring source = *ParameterAsWideString(parameters, 0);
        ParameterAsWideString(parameters, 1);  // the alias is always made beside the source
        std::wstring native;
        if (!GetTextAsFilePathFromPathOrRef(native, source, 0))
            return call.Fail(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        if (!ItemExists(native))
            return call.Fail(kserr::kItemNotFound, ItemNotFound(native));
        // The suffix follows the full name, extension included: "/a/b.txt" gives "/a/b.txt alias"
        // and then the platform's alias extension.
        std::wstring alias = native + kAliasSuffix + AliasFileExtension();
        // An item already bearing the alias name is refused before CreateAlias is called.
        if (ItemIsThere(alias))
            return call.Fail(kserr::kFileAlreadyExists, kstext::kFileAlreadyExists);
        if (CreateAlias(native, alias) != 0)
            return call.Fail(kserr::kAccessDenied, kstext::kAccessDenied);
        // The answer is the native path of the alias, not a file reference as in
        // Kestr_GetParentFolder.
        SetResult(alias, result);
        return KSCallEnd::Finish;
    });
}

// The answer is the text of the call itself, so a missing item yields the not-found text rather
// than a number. Existence is tested only after the path was converted, as `native` means nothing
// before that.
KS_EXTERNAL_FUNCTION(Kestr_GetItemExistence)
{
    (void)environment;
    return KSFrame("Kestr_GetItemExistence").Run(funcId, [&](KSCall& call) {
        std::wstring native;
        if (!GetTextAsFilePathFromPathOrRef(native, *ParameterAsWideString(parameters, 0), 0))
            call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"filePath"));
        else if (!ItemExists(native))
            call.Set(kserr::kItemNotFound, ItemNotFound(native));
        SetResult(call.Text(), result);
    });
}
