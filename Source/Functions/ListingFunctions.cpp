// Listing a folder's items, filtered and sorted, and finding the items of a tree by criteria.
#include <cstring>

#include <boost/filesystem/operations.hpp>

#include "KSExternalFunctions.h"
#include "KSCallFrame.h"
#include "KSErrorCodes.h"
#include "KSErrorState.h"
#include "KSErrorText.h"
#include "KSFindFile.h"
#include "KSFolderListing.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSPathConversion.h"
#include "KSResults.h"
#include "KSStringCompare.h"
#include "KSTexts.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

const wchar_t* const kFolderNotFound = L"Folder not found";
const wchar_t* const kInvalidParseExpression = L"Invalid parse expression";

std::wstring FolderNotFound()
{
    return ErrorText(kserr::kItemNotFound, kFolderNotFound);
}

// Ends a listing that failed with a code: the code and text as the last error, an empty result.
KSCallEnd ListingFailed(KSCall& call, short code, const std::wstring& text, bool logged, fmx::Data& result)
{
    if (logged)
        KS_LOG(error) << text;
    call.Set(code, text);
    SetResult(std::wstring(), result);
    return KSCallEnd::Finish;
}

// The text of a plug-in code that the search raised.
std::wstring SearchFailureText(short code)
{
    if (code == kserr::kInvalidCriterion)
        return ErrorText(kserr::kInvalidCriterion, kInvalidParseExpression);
    std::wstring text = GetRunTimeErrorText(code);
    return text.substr(0, text.size() - 1);
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_GetFolderItems)
{
    (void)environment;
    return KSFrame("Kestr_GetFolderItems").WithoutEndLine().Run(funcId, [&](KSCall& call) {
        const std::wstring folderPath = *ParameterAsWideString(parameters, 0);
        const std::wstring includeSubfolders = *ParameterAsWideString(parameters, 1);
        const std::string control = *ParameterAsUTF8String(parameters, 2, std::string());
        const std::wstring sortBy = *ParameterAsWideString(parameters, 3);
        const std::wstring order = *ParameterAsWideString(parameters, 4);

        std::wstring native;
        if (!GetTextAsFilePathFromPathOrRef(native, folderPath, 0))
            return ListingFailed(call, kserr::kIncorrectParameters, IncorrectParameter(L"path"), true, result);
        const fs::path folder(native);
        const fs::file_status status = fs::status(folder);
        if (!fs::exists(status))
            return ListingFailed(call, kserr::kItemNotFound, FolderNotFound(), true, result);
        const KSListingControl words = ControlWordsOf(control);
        if (!fs::is_directory(status))
            return ListingFailed(call, kserr::kItemNotFound, FolderNotFound(), false, result);

        const KSSortOrder sortOrder = SortOrderOf(order);
        const KSSortKey key = sortOrder == KSSortOrder::None ? KSSortKey::Folder : SortKeyOf(sortBy);
        const bool ownEntries = EqualsIgnoringCase(includeSubfolders, L"excludeSubfolders");
        std::vector<FolderItemRecord> items = ListFolderItems(folder, ownEntries, words, key);
        SortFolderItems(items, key, sortOrder);

        std::wstring text;
        size_t length = 0;
        for (const FolderItemRecord& item : items)
            length += item.path.size() + 32;  // the path, its host text's prefix and a line end
        text.reserve(length);
        for (const FolderItemRecord& item : items) {
            text += GetWalkedPathAsFileRef(item.path, item.isFolder != 0);
            text += L'\r';
        }
        SetResult(text, result);
        return KSCallEnd::Finish;
    });
}

KS_EXTERNAL_FUNCTION(Kestr_GetFindResult)
{
    (void)environment;
    return KSFrame("Kestr_GetFindResult").WithoutEndLine().Run(funcId, [&](KSCall&) {
        const std::wstring criteria = *ParameterAsWideString(parameters, 0);
        const std::wstring path = *ParameterAsWideString(parameters, 1);
        std::wstring native;
        if (!GetTextAsFilePathFromPathOrRef(native, path, 0)) {
            RecordLastError(kserr::kIncorrectParameters, IncorrectParameter(L"filePath"));
            SetResult(IncorrectParameter(L"path"), result);
            return KSCallEnd::Stop;
        }
        try {
            std::vector<std::wstring> found;
            std::vector<bool> folders;
            KSFindFile().FindFile(native, criteria, found, &folders);
            std::wstring text;
            for (size_t i = 0; i < found.size(); ++i) {
                const std::wstring reference = GetWalkedPathAsFileRef(found[i], folders[i]);
                if (reference.empty())
                    KS_LOG(debug) << kstext::kResultsLine << reference;
                if (i > 0)
                    text += L'\r';
                text += reference;
            }
            SetResult(text, result);
        } catch (const KSPlugin_Exception& e) {
            RecordLastError(e.GetErrorCode(), SearchFailureText(e.GetErrorCode()));
            return KSCallEnd::Stop;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            KS_LOG(debug) << e.what();
            std::wstring message;
            for (const char* c = e.what(); *c; ++c)
                message += static_cast<wchar_t>(static_cast<unsigned char>(*c));
            RecordLastError(kserr::kUnknownError, ErrorText(kserr::kUnknownError, message));
            return KSCallEnd::Stop;
        }
        KS_LOG(debug) << kstext::kFunction << "Kestr_GetFindResult" << kstext::kFinished;
        return KSCallEnd::Finish;
    });
}
