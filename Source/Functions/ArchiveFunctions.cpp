// The zip archive functions: write files and folders into an archive, extract it, list its entries.
#include <algorithm>

#include <boost/filesystem/operations.hpp>

#include "KSCallFrame.h"
#include "KSErrorCodes.h"
#include "KSErrorState.h"
#include "KSErrorText.h"
#include "KSExternalFunctions.h"
#include "KSHostFacts.h"
#include "KSFileSystemHelpers.h"
#include "KSItemStatus.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSPathConversion.h"
#include "KSResultListHolder.h"
#include "KSResults.h"
#include "KSStatusDialog.h"
#include "KSStringCompare.h"
#include "KSTexts.h"
#include "KSZipHandles.h"
#include "KSZlib.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

// Used when a list of items is zipped with no archive path: the archive then gets this fixed name
// instead of one taken from an item.
constexpr const wchar_t* kArchiveName = L"Archive.zip";
constexpr const wchar_t* kZipExtension = L".zip";
constexpr const wchar_t* kCompressingItems = L"Compressing items ";
constexpr const wchar_t* kCompressingTo = L" to \"";
constexpr const wchar_t* kReplaceArchiveQuestion = L"Would you like to replace the existing file?\r\r";
constexpr const wchar_t* kCannotWriteArchiveAt = L"Can't write zip archive - ";
constexpr const wchar_t* kDialogCancelledAt = L"Dialog cancelled - ";
constexpr const wchar_t* kCannotOpenArchiveAt = L"Can't open zip archive - ";

// A failure that still ends the call normally: its text is logged, stored and becomes the result.
KSCallEnd Failed(KSCall& call, fmx::Data& result, short code, const std::wstring& text)
{
    // The code and text go into the call as well as the result, so a caller can simply return this
    // value. Finish is returned even though the work failed; the failure shows in the code, not in
    // how the call ends.
    call.Set(code, text);
    KS_LOG(error) << text;
    SetResult(text, result);
    return KSCallEnd::Finish;
}

// The list's failures: as Failed, with the empty result.
KSCallEnd FailedWithoutNames(KSCall& call, fmx::Data& result, short code, const std::wstring& text)
{
    // Failed writes the error text into the result, so the empty text has to be set after it. In
    // the other order the caller would receive the message as if it were a list of names.
    Failed(call, result, code, text);
    SetResult(std::wstring(), result);
    return KSCallEnd::Finish;
}

bool ShowsProgress()
{
    // The server test comes first, so on a server the dialog instance is not even asked for.
    return !RunningOnServer() && KSStatusDialog::Instance().IsShown();
}

std::wstring WithoutTrailingSeparator(std::wstring path)
{
    // Takes off one separator at most, and a path of a single character is left alone so that the
    // root "/" does not become empty. The forward slash is accepted as well as the platform's own
    // separator.
    if (path.size() > 1 && (path.back() == L'/' || path.back() == fs::path::preferred_separator))
        path.pop_back();
    return path;
}

// The archive and the folder its entry names are relative to, when no archive path is given.
void DeriveArchive(const std::vector<std::wstring>& items, bool isList, fs::path& archive, fs::path& base)
{
    // Without this step "/data/photos/" would give "/data/photos/" as its parent folder and
    // "/data/photos/.zip" as its archive. Items must not be empty, since the first one is read
    // unchecked.
    const fs::path first(WithoutTrailingSeparator(items.front()));
    // For a list the first item alone decides: "/data/a.txt" followed by "/other/b.txt" gives base
    // "/data" and archive "/data/Archive.zip".
    if (isList) {
        base = first.parent_path();
        archive = base / kArchiveName;
        return;
    }
    // The extension is added, not exchanged: "/data/a.txt" becomes "/data/a.txt.zip", with base
    // "/data". A folder "/data/photos" becomes "/data/photos.zip" but is its own base, so entry
    // names start below the folder and do not carry its name.
    archive = fs::path(first.wstring() + kZipExtension);
    base = fs::is_directory(fs::status(first)) ? first : first.parent_path();
}

void ShowCompressing(const std::vector<std::wstring>& items, const fs::path& archive)
{
    // Leaving here also saves counting the files of each item, which is needed for the dialog
    // alone.
    if (!ShowsProgress())
        return;
    long total = 0;
    for (const std::wstring& item : items)
        total += GetFileCount(item);
    KSStatusDialog& dialog = KSStatusDialog::Instance();
    dialog.SetProgressTotal(total);
    // For three files the status reads: Compressing items 3 to "photos.zip". The folder of the
    // archive is left out.
    dialog.UpdateStatus(0, kCompressingItems + std::to_wstring(total) + kCompressingTo +
                               archive.filename().wstring() + L"\"");
}

// How an existing archive gives way, by the replace word; false with the call's failure set.
bool ResolveExistingArchive(KSCall& call, const std::string& word, const fs::path& archive, KSZipExisting& existing)
{
    const std::wstring path = archive.wstring();
    bool replace = false;
    if (EqualsIgnoringCase(word, "replaceSilently")) {
        replace = true;
    } else if (EqualsIgnoringCase(word, "append")) {
        // The caller's value of existing stays untouched, so the archive is extended.
        return true;
    } else if (EqualsIgnoringCase(word, "replaceAsk") && !RunningOnServer()) {
        const short answer = DisplayDialog(MakeWStringPtr(kstext::kConfirmFileReplace),
                                           MakeWStringPtr(std::wstring(kReplaceArchiveQuestion) + L"\r\r" + path),
                                           MakeWStringPtr(kstext::kYes), MakeWStringPtr(kstext::kNo),
                                           MakeWStringPtr(std::wstring()));
        // Any answer other than 1 counts as a cancel and leaves the existing archive as it was.
        if (answer != 1) {
            call.Set(kserr::kDialogCancelled, ErrorText(kserr::kDialogCancelled, kDialogCancelledAt + path));
            return false;
        }
        replace = true;
    }
    if (!replace) {
        call.Set(kserr::kFileAlreadyExists, FileAlreadyExists(path));
        return false;
    }
    // A file is replaced by the new archive once that is complete; anything else makes way first.
    if (fs::is_regular_file(fs::status(archive))) {
        existing = KSZipExisting::Replace;
        return true;
    }
    boost::system::error_code error;
    // This remove does not descend into folders: an empty folder goes, one with contents stays and
    // is reported as read only. The error code form keeps a failure from being thrown past the
    // message below. After success existing is still Extend, with nothing left at the path.
    fs::remove(archive, error);
    if (!error)
        return true;
    KS_LOG(error) << error.message();
    call.Set(kserr::kFileIsReadOnly, FileReadOnly(path));
    return false;
}

// An archive to read: its path converted (a text that does not convert stays as it is), then
// something must be there.
void CheckArchiveToRead(KSCall& call, std::wstring& archive)
{
    std::wstring native;
    // A failed conversion does not end the check. The unconverted text is still looked up, and if
    // nothing is there "not found" takes the place of "incorrect parameter"; if something is there
    // the first failure remains.
    if (GetTextAsFilePathFromPathOrRef(native, archive, 0))
        archive = native;
    else
        call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
    if (!ItemExists(fs::path(archive)))
        call.Set(kserr::kItemNotFound, ItemNotFound(archive));
}

// Unzip's checks of its archive path, destination and file list; each failing check replaces the
// code and text of an earlier one.
void CheckUnzipArchive(KSCall& call, std::wstring& archive)
{
    if (archive.empty())
        call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
    else
        CheckArchiveToRead(call, archive);
}

void CheckUnzipDestination(KSCall& call, std::wstring& destination)
{
    std::wstring native;
    // An empty destination is no failure; it is handed to UnZip as it is.
    if (destination.empty())
        return;
    if (GetTextAsFilePathFromPathOrRef(native, destination, 0))
        destination = native;
    else
        call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
}

// An entry name of the file list. Names are no paths: a plain one is kept as it is (a relative
// name is not resolved against the database's folder), less one trailing separator where the
// build's path conversion takes it off; a host path text converts as a path does.
bool EntryNameOfListItem(const std::wstring& item, std::wstring& name)
{
    std::wstring kind;
    // The test is made for its answer alone; the kind it fills in is not used.
    if (GetFMPathType(item, kind))
        return GetTextAsFilePathFromPathOrRef(name, item, 0);
    if (item.empty())
        return false;
    name = item;
    RemoveTrailingSeparator(name);
    return true;
}

void CheckUnzipFileList(KSCall& call, const std::wstring& fileList, std::vector<std::wstring>& names)
{
    // Items are separated by CR. For "a\rb" the first end is 1 and the next start 2; then no CR is
    // found, end becomes the size 3 and start 4 ends the loop. One CR at the very end adds no
    // item, but an empty line in the middle is passed on as an empty name. An empty list gives no
    // names at all.
    for (size_t start = 0; start < fileList.size();) {
        const size_t end = std::min(fileList.find(L'\r', start), fileList.size());
        std::wstring name;
        if (!EntryNameOfListItem(fileList.substr(start, end - start), name)) {
            call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"fileList"));
            // Names gathered so far stay in the vector, but the code set here keeps UnZip from
            // being called.
            return;
        }
        names.push_back(name);
        start = end + 1;
    }
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_Zip)
{
    (void)environment;
    return KSFrame("Kestr_Zip").Run(funcId, [&](KSCall& call) {
        const std::wstring pathText = *ParameterAsWideString(parameters, 0);
        const std::wstring archiveText = *ParameterAsWideString(parameters, 1);
        StringPtr compression = ParameterAsUTF8String(parameters, 2, "");
        const std::string replaceWord = *ParameterAsUTF8String(parameters, 3, "");
        KSSecretText password(ParameterAsUTF8String(parameters, 4, ""));

        std::vector<std::wstring> items;
        bool isList = false;
        if (pathText.empty() || !GetFilePathListFromText(pathText, items, isList))
            return Failed(call, result, kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        // Every item is converted and looked up before an existing archive can be replaced or
        // removed, so one bad path fails the call with the old archive intact. The converted path
        // takes the item's place, and later steps rely on that.
        for (std::wstring& item : items) {
            std::wstring native;
            if (!GetTextAsFilePathFromPathOrRef(native, item, 0))
                return Failed(call, result, kserr::kIncorrectParameters, IncorrectParameter(L"path"));
            if (!ItemExists(fs::path(native)))
                return Failed(call, result, kserr::kItemNotFound, ItemNotFound(native));
            item = native;
        }

        fs::path archive, base;
        if (!archiveText.empty()) {
            std::wstring native;
            // The extension is compared with case, so "a.ZIP" is refused like a path with no
            // extension.
            if (!GetTextAsFilePathFromPathOrRef(native, archiveText, 0) || fs::path(native).extension() != kZipExtension)
                return Failed(call, result, kserr::kIncorrectParameters, IncorrectParameter(L"archivePath"));
            archive = native;
            // With a given path the base is the archive's own folder, not that of the items.
            base = archive.parent_path();
        } else {
            DeriveArchive(items, isList, archive, base);
        }

        ShowCompressing(items, archive);
        // Extend is the starting value because ResolveExistingArchive changes it in just one case,
        // a regular file to be replaced. The replace word has no effect when nothing is at the
        // archive path.
        KSZipExisting existing = KSZipExisting::Extend;
        if (fs::exists(fs::status(archive)) && !ResolveExistingArchive(call, replaceWord, archive, existing))
            return Failed(call, result, call.Code(), call.Text());

        fs::path clashing;
        const int written =
            Zip(items, archive, base, std::move(compression), password.Release(), existing, &clashing);
        // Three values are failures, each with its own message; any other value counts as success.
        // On a name clash the message names the clashing path instead of the archive.
        if (written == kZipNamesClash)
            return Failed(call, result, kserr::kCannotWriteFile,
                          ErrorText(kserr::kCannotWriteFile, kCannotWriteArchiveAt + clashing.wstring()));
        if (written == kZipNotWritten)
            return Failed(call, result, kserr::kCannotWriteFile,
                          ErrorText(kserr::kCannotWriteFile, kCannotWriteArchiveAt + archive.wstring()));
        if (written == kZipNotReplaced)
            return Failed(call, result, kserr::kFileIsReadOnly, FileReadOnly(archive.wstring()));
        SetResult(call.Text(), result);
        return KSCallEnd::Finish;
    });
}

KS_EXTERNAL_FUNCTION(Kestr_Unzip)
{
    (void)environment;
    // the report is the result and the last error's text: held once, in the host's form
    return KSFrame("Kestr_Unzip").KeepingLastErrorText().Run(funcId, [&](KSCall& call) {
        std::wstring archive = *ParameterAsWideString(parameters, 0);
        std::wstring destination = *ParameterAsWideString(parameters, 1);
        StringPtr replaceWord = ParameterAsUTF8String(parameters, 2, "");
        const std::wstring fileList = *ParameterAsWideString(parameters, 3);
        KSSecretText password(ParameterAsUTF8String(parameters, 4, ""));

        std::vector<std::wstring> names;
        // All three checks run even after a failure, so with a missing archive and a bad file list
        // the caller hears about the file list.
        CheckUnzipArchive(call, archive);
        CheckUnzipDestination(call, destination);
        CheckUnzipFileList(call, fileList, names);

        KSResultListHolder& lists = KSResultListHolder::Instance();
        // The lists are shared through one instance, so they are emptied before the run; entries
        // left there would otherwise turn up in this report.
        lists.Clear();
        lists.SetFlags(KSResultListHolder::kProcessed | KSResultListHolder::kReplaced | KSResultListHolder::kSkipped |
                       KSResultListHolder::kFailed);

        // A failed check skips the extraction but not the report: its text goes through the same
        // steps below as a failure from UnZip.
        std::wstring status = call.Text();
        short code = call.Code();
        if (code == 0) {
            const std::string archiveUTF8 = wstring_to_utf8(archive);
            std::string destinationUTF8 = wstring_to_utf8(destination);
            std::vector<std::string> namesUTF8;
            for (const std::wstring& name : names)
                namesUTF8.push_back(wstring_to_utf8(name));
            // Counting opens the archive an extra time, so it is done just when the dialog can
            // show the total.
            if (ShowsProgress()) {
                int64_t count = 0;
                CountFilesInZip(archiveUTF8, count);
                KSStatusDialog::Instance().SetProgressTotal(static_cast<long>(count));
            }
            code = UnZip(archiveUTF8, destinationUTF8, std::move(replaceWord), namesUTF8, password.Release(), status);
            ReturnFreedMemory();  // what held the archive's directory, before the report is made
        }

        if (code == 0) {
            status = kstext::kOK;
        } else {
            KS_LOG(error) << status;
        }
        // The status forms the first line of the report, and the lists are appended after its CR.
        std::u16string text = WideToUnits(status + L"\r");
        lists.AppendReport(text);
        lists.Clear();  // read by no one else: every run clears them first
        // The result has to be set before the text is moved into RecordLastError below, which
        // leaves nothing dependable to read. The call itself gets the bare status, without the
        // lists.
        SetResult(text.data(), text.size(), result);
        call.Set(code, status);
        RecordLastError(code, std::move(text));
        return KSCallEnd::Finish;
    });
}

KS_EXTERNAL_FUNCTION(Kestr_ZipList)
{
    (void)environment;
    return KSFrame("Kestr_ZipList").Run(funcId, [&](KSCall& call) {
        std::wstring path = utf8_to_wstring(*ParameterAsUTF8String(parameters, 0, ""));
        if (path.empty())
            return FailedWithoutNames(call, result, kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        CheckArchiveToRead(call, path);
        if (call.Code() != 0)
            return FailedWithoutNames(call, result, call.Code(), call.Text());

        std::vector<std::string> names;
        const short code = ListFilesInZip(MakeStringPtr(wstring_to_utf8(path)), names);
        if (code != 0)  // not an archive: the failure is said, not "000 (OK)"
            return FailedWithoutNames(call, result, code, ErrorText(code, kCannotOpenArchiveAt + path));
        std::string joined;
        for (const std::string& name : names)
            joined += name + "\r";
        // Drops the CR after the last name: "a\rb\r" becomes "a\rb". An archive without entries
        // gives an empty result, just as a failure does, so the error code is what tells them
        // apart.
        if (!joined.empty())
            joined.pop_back();
        SetResult(MakeStringPtr(joined), result);
        return KSCallEnd::Finish;
    });
}
