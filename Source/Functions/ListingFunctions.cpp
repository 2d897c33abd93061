// Listing a folder's items, filtered and sorted, and finding the items of a tree by criteria.
#include <cstring>

#include <boost/filesystem/operations.hpp>
#include <utf8cpp/utf8.h>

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

// Appends a native name as UTF-16: names that are bytes are UTF-8 (the walk left out the others).
[[maybe_unused]] void AppendUnits(std::u16string& units, const char* name, size_t length)
{
    const char* const end = name + length;
    while (name != end && static_cast<unsigned char>(*name) < 0x80)
        units += static_cast<char16_t>(*name++);
    utf8::unchecked::utf8to16(name, end, std::back_inserter(units));
}

[[maybe_unused]] void AppendUnits(std::u16string& units, const wchar_t* name, size_t length)
{
    units += WideToUnits(std::wstring(name, length));
}

// The UTF-16 text the host path texts of a folder's items begin with; empty when a text must be
// made for each item (a folder at the root, or one without a root).
std::u16string FolderText(const fs::path& folder)
{
    if (!folder.has_root_directory() || !folder.has_relative_path() || folder.filename() == fs::path("."))
        return std::u16string();
    const fs::path::value_type probe[] = {'x', 0};
    const std::wstring text = GetWalkedPathAsFileRef((folder / probe).wstring(), false);
    if (text.empty() || text.back() != L'x')
        return std::u16string();
    return WideToUnits(text.substr(0, text.size() - 1));
}

// The host path texts of the listing's items in its order, each followed by a carriage return, as
// UTF-16; a folder's text is made once for all its items. `logEmpty`: an item whose text comes out
// empty is logged.
std::u16string ListingAnswer(const KSListing& listing, bool logEmpty)
{
    std::vector<std::u16string> folders(listing.folders.size());
    std::vector<bool> made(listing.folders.size(), false);
    size_t length = 0;
    for (const KSListedItem& item : listing.items) {
        if (!made[item.folder]) {
            folders[item.folder] = FolderText(listing.folders[item.folder]);
            made[item.folder] = true;
        }
        length += folders[item.folder].size() + item.nameLength + 2;
    }
    std::u16string units;
    units.reserve(length);
    for (const KSListedItem& item : listing.items) {
        const std::u16string& folder = folders[item.folder];
        const fs::path::value_type* name = listing.names.data() + item.name;
        if (folder.empty()) {
            const fs::path path = listing.folders[item.folder] / fs::path::string_type(name, item.nameLength);
            const std::wstring reference = GetWalkedPathAsFileRef(path.wstring(), item.isFolder != 0);
            if (reference.empty() && logEmpty)
                KS_LOG(debug) << kstext::kResultsLine << reference;
            units += WideToUnits(reference);
        } else {
            units += folder;
            AppendUnits(units, name, item.nameLength);
            if (item.isFolder)
                units += u'/';
        }
        units += u'\r';
    }
    return units;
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
        KSListing listing = ListFolder(folder, ownEntries, words, key);
        SortListing(listing, key, sortOrder);
        std::u16string text = ListingAnswer(listing, false);
        listing = KSListing();
        SetResult(std::move(text), result);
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
            KSListing found;
            KSFindFile().FindFile(native, criteria, found);
            // the matches joined by carriage returns, none after the last
            std::u16string text = ListingAnswer(found, true);
            found = KSListing();
            if (!text.empty())
                text.pop_back();
            SetResult(std::move(text), result);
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
