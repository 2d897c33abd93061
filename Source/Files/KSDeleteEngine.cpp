/*
 * Turns a text of paths and a control word into one trash or erase call per item, with the outcome
 * kept in the log, the shared result lists and mStatus. Run checks the path list, then the word,
 * and goes on to either the asking or the silent branch. In both, the code that Remove answers
 * goes to Record, which overwrites mStatus, so StatusLine is meaningful only after Run and reports
 * the last item recorded.
 */
#include "KSDeleteEngine.h"

#include "KSErrorCodes.h"
#include "KSErrorText.h"
#include "KSFileSystemHelpers.h"
#include "KSHostFacts.h"
#include "KSLogger.h"
#include "KSResourceManager.h"
#include "KSResultListHolder.h"
#include "KSStatusDialog.h"
#include "KSStringCompare.h"
#include "Platform.h"

namespace {

// log lines
const char* const kPathLine = "path: ";
const char* const kDeleteControlLine = "deleteControl: ";
const char* const kEndOfRecord = ";";
const wchar_t* const kPathParameter = L"path";
const wchar_t* const kDeleteControlParameter = L"deleteControl";
const char* const kDialogCancelled = " (Dialog cancelled - ";
const char* const kEndOfItem = ");";
const char* const kProcessingPath = "processing path: ";
const char* const kFailedToDelete = " - failed to delete";
const char* const kDeleteComplete = "delete complete;";

// the confirmation: its title and questions are resource texts, its buttons fixed texts
const short kConfirmTitle = 23300;
const short kTrashQuestion = 23266;
const short kEraseQuestion = 23265;
const wchar_t* const kYes = L"Yes";
const wchar_t* const kNo = L"No";

// The delete controls: the empty one is "trashAsk".
const struct Control {
    const char* word;
    bool trash;
    bool ask;
} kControls[] = {
    {"trashAsk", true, true},
    {"eraseAsk", false, true},
    {"trashSilently", true, false},
    {"eraseSilently", false, false},
};

// An empty word counts as "trashAsk", and "ERASEASK" finds the second row because case is ignored.
// The nullptr for any other word makes Run stop before an item is touched.
const Control* ControlOf(const std::string& word)
{
    const std::string control = word.empty() ? "trashAsk" : word;
    for (const Control& c : kControls)
        if (EqualsIgnoringCase(control, c.word))
            return &c;
    return nullptr;
}

bool OnServer()
{
    return RunningOnServer();
}

std::wstring ResourceText(short id)
{
    std::wstring text;
    KSResourceManager::GetResourceString(id, text);
    return text;
}

KSResultListHolder& Lists()
{
    return KSResultListHolder::Instance();
}

}  // namespace

KSDeleteEngine::KSDeleteEngine(const std::wstring& path, const std::string& deleteControl)
    : mPath(path), mDeleteControl(deleteControl)
{
}

bool KSDeleteEngine::Run()
{
    KS_LOG(info) << kPathLine << mPath << kEndOfRecord;
    KS_LOG(info) << kDeleteControlLine << mDeleteControl << kEndOfRecord;
    std::vector<std::wstring> items;
    bool isList = false;
    if (!GetFilePathListFromText(mPath, items, isList)) {
        mStatus = kserr::kIncorrectParameters;
        KS_LOG(error) << IncorrectParameter(kPathParameter);
        // True means only that no status step was cancelled; the failure itself travels in
        // mStatus.
        return true;
    }
    const Control* control = ControlOf(mDeleteControl);
    if (!control) {
        mStatus = kserr::kIncorrectParameters;
        // Both parameter failures share one code, so this flag is what lets StatusLine name the
        // control instead of giving the general text.
        mControlRefused = true;
        KS_LOG(error) << IncorrectParameter(kDeleteControlParameter);
        return true;
    }
    SetProgressTotal(items);
    const Removal removal = control->trash ? kTrash : kErase;
    if (control->ask)
        ConfirmAndRemove(items, removal);
    else if (!RemoveSilently(items, removal))
        return false;
    // Reached also after a declined confirmation, but not after a parameter failure or a cancelled
    // step.
    Lists().SetFlags(-1);
    return true;
}

std::wstring KSDeleteEngine::StatusLine(short& code) const
{
    code = mStatus;
    if (mControlRefused)
        return IncorrectParameter(kDeleteControlParameter) + L"\r";
    return GetRunTimeErrorText(code);
}

void KSDeleteEngine::SetProgressTotal(const std::vector<std::wstring>& items) const
{
    KSStatusDialog& dialog = KSStatusDialog::Instance();
    // Counting walks each folder's whole tree, so it is left out when no dialog would show the
    // total.
    if (OnServer() || !dialog.IsShown())
        return;
    // A file counts 1 and a folder counts what lies in its tree, not itself: a file plus a folder
    // holding three files gives 4, and an empty folder adds 0.
    long total = 0;
    for (const std::wstring& item : items)
        total += GetFileAndFolderCount(item);
    dialog.SetProgressTotal(total);
}

void KSDeleteEngine::ConfirmAndRemove(const std::vector<std::wstring>& items, Removal removal)
{
    std::wstring message = ResourceText(removal == kTrash ? kTrashQuestion : kEraseQuestion);
    for (const std::wstring& item : items)
        message += L"\r" + item;
    // On a server no question is put: the items are listed as skipped, nothing is removed and
    // mStatus keeps its 0.
    if (OnServer()) {
        for (const std::wstring& item : items)
            Lists().AddItem(item, KSResultListHolder::kSkipped);
        return;
    }
    short answer = DisplayDialog(MakeWStringPtr(ResourceText(kConfirmTitle)), MakeWStringPtr(message),
                                 MakeWStringPtr(kYes), MakeWStringPtr(kNo), MakeWStringPtr(std::wstring()));
    // Only the answer 1 goes ahead; with any other, each item is listed as failed although none
    // was tried.
    if (answer != 1) {
        mStatus = kserr::kDialogCancelled;
        for (const std::wstring& item : items) {
            KS_LOG(info) << kserr::kDialogCancelled << kDialogCancelled << item << kEndOfItem;
            Lists().AddItem(item, KSResultListHolder::kFailed);
        }
        return;
    }
    for (const std::wstring& item : items) {
        KS_LOG(info) << kProcessingPath << item << kEndOfRecord;
        Record(item, Remove(item, removal, true));
    }
}

bool KSDeleteEngine::RemoveSilently(const std::vector<std::wstring>& items, Removal removal)
{
    KSStatusDialog& dialog = KSStatusDialog::Instance();
    for (const std::wstring& item : items) {
        KS_LOG(info) << kProcessingPath << item << kEndOfRecord;
        short code = Remove(item, removal, false);
        // The step follows the removal, so a cancel spares the items still to come, while the one
        // just handled gets no list entry and leaves mStatus as it was.
        if (dialog.IsShown() && dialog.UpdateStatus(-1, std::wstring()) == 1)
            return false;
        Record(item, code);
    }
    return true;
}

short KSDeleteEngine::Remove(const std::wstring& item, Removal removal, bool ask) const
{
    if (removal == kTrash)
        return FileMoveToTrash(MakeWStringPtr(item), ask);
    return FileDelete(MakeWStringPtr(item), ask);
}

void KSDeleteEngine::Record(const std::wstring& item, short code)
{
    // Later items replace earlier codes: a failure followed by a success ends in kNoError, and the
    // failure then shows only in the log and the lists.
    mStatus = code;
    if (code == kserr::kNoError) {
        Lists().AddItem(item, KSResultListHolder::kProcessed);
        KS_LOG(info) << kDeleteComplete;
        return;
    }
    Lists().AddItem(item, KSResultListHolder::kFailed);
    KS_LOG(error) << code << kFailedToDelete;
}
