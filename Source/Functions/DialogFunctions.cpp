// The file, folder and information dialogs.
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "KSExternalFunctions.h"
#include "KSCallFrame.h"
#include "KSErrorCodes.h"
#include "KSErrorText.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSPathConversion.h"
#include "KSResults.h"
#include "KSStringCompare.h"
#include "KSTexts.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

const wchar_t* const kDialogCancelledText = L"User has cancelled a dialog";
const wchar_t* const kInvalidFilterText = L"The specified file type filter is invalid";
const wchar_t* const kInvalidDialogPathText = L"The patch specified by the user (file dialog) is invalid";
const wchar_t* const kCannotOpenFile = L"Error occured while trying to open file ";
const wchar_t* const kCannotOpenFolder = L"Error occured while trying to open folder ";
// Stands in for an empty filter parameter, so the dialog is not handed an empty filter.
const wchar_t* const kAllFilesFilter = L"[All Files] *.*";

// None means that the mode word was not recognised; no dialog is shown for it.
enum class FileDialogMode { None, Open, OpenMultiple, Save };

FileDialogMode ModeOf(const std::wstring& word)
{
    if (EqualsIgnoringCase(word, std::wstring(L"open")))
        return FileDialogMode::Open;
    if (EqualsIgnoringCase(word, std::wstring(L"openMultiple")))
        return FileDialogMode::OpenMultiple;
    if (EqualsIgnoringCase(word, std::wstring(L"save")))
        return FileDialogMode::Save;
    return FileDialogMode::None;
}

// Stores a dialog's failure answer as the call's error; `unknownPrefix` names what could not be
// opened for an answer the dialog does not give (a filter's answer only the file dialog's).
KSCallEnd FailWithDialogAnswer(KSCall& call, short answer, const wchar_t* unknownPrefix, bool takesFilter)
{
    // Only the file dialog takes a filter. For the folder dialog the same answer drops to the
    // default case below and is reported as an unknown error.
    if (answer == kserr::kInvalidFilter && takesFilter)
        return call.Fail(answer, ErrorText(kserr::kInvalidFilter, kInvalidFilterText));
    switch (answer) {
    // Cancelling is treated as a failure with its own code, so a caller can tell it from a choice
    // that was made.
    case kserr::kDialogCancelled:
        return call.Fail(answer, ErrorText(kserr::kDialogCancelled, kDialogCancelledText));
    case kserr::kIncorrectPath:
        return call.Fail(answer, ErrorText(kserr::kIncorrectPath, kInvalidDialogPathText));
    default:
        // The dialog's own code is replaced by the unknown error and survives only in the text: an
        // answer of 7 from the file dialog ends its message with "open file 7".
        return call.Fail(kserr::kUnknownError,
                         ErrorText(kserr::kUnknownError, unknownPrefix + std::to_wstring(answer)));
    }
}

// The chosen items as host path texts, one a line; an item that does not convert gives an empty line.
std::wstring HostPathLines(const std::vector<std::wstring>& paths)
{
    std::wstring lines;
    for (const std::wstring& path : paths) {
        std::wstring reference;
        if (GetFilePathAsFileRef(reference, path))
            lines += reference;
        // Added for each path, converted or not, so line n belongs to path n. Paths A, B and C
        // where B does not convert give A, an empty line and C.
        lines += L'\r';
    }
    // The loop leaves one separator too many at the end. With no paths the text is empty, and
    // pop_back on an empty string is undefined.
    if (!lines.empty())
        lines.pop_back();
    return lines;
}

// Whether an item is at `path`; a text that stayed relative names nothing.
bool ItemIsAt(const std::wstring& path)
{
    fs::path item(path);
    // The absolute test must come first: for a relative path fs::exists would look in the
    // process's current folder and might find an unrelated item.
    return item.is_absolute() && fs::exists(item);
}

}  // namespace

// Checks the parameters, shows a save or an open dialog and answers the chosen paths one to a
// line. The folder is checked before the mode, so with both wrong the error names initialFolder.
KS_EXTERNAL_FUNCTION(Kestr_ShowFileDialog)
{
    (void)environment;
    return KSFrame("Kestr_ShowFileDialog").RefusedOnServer(KSServerTest::AfterNoError).Run(funcId, [&](KSCall& call) {
        std::wstring modeWord = *ParameterAsWideString(parameters, 0);
        std::wstring title = *ParameterAsWideString(parameters, 1);
        std::wstring defaultFileName = *ParameterAsWideString(parameters, 2);
        std::wstring initialFolder = *ParameterAsWideString(parameters, 3);
        std::wstring filter = *ParameterAsWideString(parameters, 4);
        std::wstring packages = *ParameterAsWideString(parameters, 5);
        std::wstring nativeFolder;
        // An empty folder is allowed and leaves nativeFolder empty. A given folder that does not
        // convert ends the call, while Kestr_ShowFolderDialog carries on.
        if (!initialFolder.empty() && !GetTextAsFilePathFromPathOrRef(nativeFolder, initialFolder, 0))
            return call.Fail(kserr::kIncorrectParameters, IncorrectParameter(L"initialFolder"));
        FileDialogMode mode = ModeOf(modeWord);
        if (mode == FileDialogMode::None)
            return call.Fail(kserr::kIncorrectParameters, IncorrectParameter(L"mode"));
        if (filter.empty())
            filter = kAllFilesFilter;
        // Only "allow", in upper or lower case, permits packages; any other text counts as no.
        bool allowPackages = EqualsIgnoringCase(packages, std::wstring(L"allow"));
        const std::wstring none;
        std::vector<std::wstring> paths;
        // Both dialogs fill paths, a save dialog included. The choice of several items and the
        // packages setting reach only the open dialog.
        short answer = mode == FileDialogMode::Save
                           ? ShowSaveDialogEx(title, filter, nativeFolder, none, none, none, defaultFileName, paths)
                           : ShowOpenDialogEx(title, filter, nativeFolder, none, none, none,
                                              mode == FileDialogMode::OpenMultiple, defaultFileName, paths,
                                              allowPackages);
        // The paths are read only after this test, so nothing is answered from a dialog that
        // failed or was cancelled.
        if (answer != kserr::kNoError)
            return FailWithDialogAnswer(call, answer, kCannotOpenFile, true);
        SetResult(HostPathLines(paths), result);
        return KSCallEnd::Finish;
    });
}

// Shows the folder dialog and answers the chosen folder as a host reference.
KS_EXTERNAL_FUNCTION(Kestr_ShowFolderDialog)
{
    (void)environment;
    return KSFrame("Kestr_ShowFolderDialog").RefusedOnServer(KSServerTest::AfterNoError).Run(funcId, [&](KSCall& call) {
        std::wstring title = *ParameterAsWideString(parameters, 0);
        std::wstring initialFolder = *ParameterAsWideString(parameters, 1);
        std::wstring nativeFolder;
        if (!initialFolder.empty()) {
            if (GetTextAsFilePathFromPathOrRef(nativeFolder, initialFolder, 0))
                initialFolder = nativeFolder;
            else
                KS_LOG(error) << IncorrectParameter(L"initialFolder");
        }
        std::wstring chosen;
        short answer = SelectFolder_OLD(MakeWStringPtr(title), MakeWStringPtr(initialFolder), chosen);
        if (answer != kserr::kNoError)
            return FailWithDialogAnswer(call, answer, kCannotOpenFolder, false);
        std::wstring reference;
        // The conversion's answer is not tested, so the result is whatever reference holds
        // afterwards.
        GetFilePathAsFileRefFromPathOrRef(reference, chosen);
        SetResult(reference, result);
        return KSCallEnd::Finish;
    });
}

// No check returns early. Each may set an error, and the single SetResult at the end answers the
// call's text for success and failure alike.
KS_EXTERNAL_FUNCTION(Kestr_ShowInfoDialog)
{
    (void)environment;
    return KSFrame("Kestr_ShowInfoDialog").RefusedOnServer(KSServerTest::AfterNoError).Run(funcId, [&](KSCall& call) {
        std::wstring path = *ParameterAsWideString(parameters, 0);
        // Starts as the given text, so the item test below has something to look at even if the
        // conversion writes nothing.
        std::wstring native = path;
        if (!GetTextAsFilePathFromPathOrRef(native, path, 0))
            call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        // Runs after a failed conversion too, so a second error can be set on the same call.
        if (!ItemIsAt(native))
            call.Set(kserr::kItemNotFound, ItemNotFound(native));
        // The code is tested first, and the && then keeps the dialog from opening once a check has
        // failed.
        if (call.Code() == kserr::kNoError && DisplayInfoDialog(native) != kserr::kNoError)
            call.Set(kserr::kUnknownError, kstext::kUnknownError);
        SetResult(call.Text(), result);
        return KSCallEnd::Finish;
    });
}
