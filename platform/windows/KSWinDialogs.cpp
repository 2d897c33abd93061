// The file dialog's open and save dialogs, the folder chooser, the choosers of files or a folder,
// the plain save dialog and the item's properties sheet.
#include "KSWindows.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "KSErrorCodes.h"
#include "KSFileTypeFilter.h"
#include "KSLogger.h"
#include "KSWinDialogs.h"
#include "KSWinErrors.h"
#include "KSWinHostWindow.h"
#include "Platform.h"

namespace {

// Lengths are in characters, terminators included. The open dialog gets far more room because a
// multiple choice returns the folder and all the names in one buffer.
const size_t kOpenBufferLength = 32000;
const size_t kSaveBufferLength = 1024;
const DWORD kOpenFlags = OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
// OFN_EXPLORER makes a multiple choice come back as zero-separated names, the form ReadChosenFiles
// takes apart.
const DWORD kMultipleFlags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
const DWORD kSaveFlags = OFN_ENABLESIZING | OFN_OVERWRITEPROMPT;
// BIF_RETURNONLYFSDIRS limits the choice to file system folders, which have a path to return.
const UINT kBrowseFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_RETURNONLYFSDIRS;

// "*." and the extension, or "*.*" for all files.
std::wstring GetFilterPattern(const std::wstring& extension)
{
    return extension.empty() ? L"*.*" : L"*." + extension;
}

// A file name buffer that starts with `name` when it fits with its terminator; otherwise empty.
std::vector<wchar_t> FileNameBuffer(const std::wstring& name, size_t length)
{
    std::vector<wchar_t> buffer(length, L'\0');
    // The strict comparison keeps room for the terminator: 1023 characters fit a buffer of 1024,
    // 1024 do not.
    if (name.size() < length)
        name.copy(buffer.data(), name.size());
    else
        KS_LOG(warning) << "The default file name does not fit the dialog and is left out";
    return buffer;
}

// The record only points to the caller's texts and buffer, so they must outlive the dialog call,
// and the buffer must not be resized meanwhile. Empty texts become null, which leaves the choice
// to the dialog.
OPENFILENAMEW DialogRecord(const std::wstring& title, const std::wstring& filterList, const std::wstring& initialFolder,
                           std::vector<wchar_t>& buffer, DWORD flags)
{
    OPENFILENAMEW record = {};
    record.lStructSize = sizeof(record);
    record.hwndOwner = GetFileMakerMainWindow();
    record.lpstrFilter = filterList.empty() ? nullptr : filterList.c_str();
    // The filter groups count from 1, so the first one is preselected.
    record.nFilterIndex = 1;
    record.lpstrFile = buffer.data();
    record.nMaxFile = static_cast<DWORD>(buffer.size());
    record.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    record.lpstrTitle = title.empty() ? nullptr : title.c_str();
    record.Flags = flags;
    return record;
}

// The first zero-terminated text of the buffer from `start`, never reading past its end.
std::wstring TextAt(const std::vector<wchar_t>& buffer, size_t start)
{
    size_t end = start;
    while (end < buffer.size() && buffer[end] != L'\0')
        ++end;
    return std::wstring(buffer.data() + start, buffer.data() + end);
}

// A folder and the names chosen in it, or one full path.
void ReadChosenFiles(const std::vector<wchar_t>& buffer, WORD nameOffset, bool multiple, std::wstring& fileName,
                     std::vector<std::wstring>& paths)
{
    const std::wstring first = TextAt(buffer, 0);
    // One file gives a full path: in "C:\Docs\a.txt" the name starts at 8, inside the 13
    // characters. Several give "C:\Docs", a zero, then the names: the offset is again 8, but the
    // first text has only 7 characters. In that case `fileName` is left as it was.
    if (!multiple || nameOffset < first.size()) {
        fileName = first;
        paths.push_back(first);
        return;
    }
    const boost::filesystem::path folder(first);
    // With a.txt and b.txt chosen in "C:\Docs", the names are read at 8 and 14; the zero at 20 is
    // the empty name that ends the list.
    for (size_t at = first.size() + 1; at < buffer.size() && buffer[at] != L'\0';) {
        const std::wstring name = TextAt(buffer, at);
        paths.push_back((folder / name).wstring());
        at += name.size() + 1;
    }
}

// The portable documents the file chooser offers, in either case.
constexpr const wchar_t* kPortableDocuments = L"*.pdf;*.PDF";

std::wstring TextOf(const WStringPtr& text)
{
    return text ? *text : std::wstring();
}

// The paths joined by CR, without a CR at the end.
std::wstring JoinedByCR(const std::vector<std::wstring>& paths)
{
    std::wstring joined;
    for (const std::wstring& path : paths) {
        // Addresses are compared, not texts, so a later path equal to the first still gets its
        // separator.
        if (&path != &paths.front())
            joined += L'\r';
        joined += path;
    }
    return joined;
}

int CALLBACK BrowseFolderCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    // The starting folder can be selected only once the dialog's window exists, which this message
    // reports. TRUE says that `data` is a path text and not an item list.
    if (message == BFFM_INITIALIZED && data)
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

short BrowseForFolder(const std::wstring& prompt, const std::wstring& initial, std::wstring& folder)
{
    BROWSEINFOW info = {};
    info.hwndOwner = GetActiveWindow();
    info.lpszTitle = prompt.c_str();
    info.ulFlags = kBrowseFlags;
    if (!initial.empty()) {
        info.lpfn = &BrowseFolderCallback;
        // The callback reads this text while the dialog is open; `initial` stays alive because
        // SHBrowseForFolderW returns only after the dialog has closed.
        info.lParam = reinterpret_cast<LPARAM>(initial.c_str());
    }
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
    if (!item)
        return kserr::kDialogCancelled;
    wchar_t path[MAX_PATH] = {};
    SHGetPathFromIDListW(item, path);
    folder = path;
    // The shell allocated the item list and leaves it to the caller to free, after the path has
    // been read from it.
    CoTaskMemFree(item);
    return kserr::kNoError;
}

// Files through the open dialog (all files when `filter` is empty), or one folder through the folder
// chooser; the chosen paths are appended. 0 chosen; -72 cancelled, or the dialog failed.
short ChooseFilesOrFolder(const std::wstring& title, const std::wstring& initialFolder, bool files, bool multiple,
                          const std::wstring& filter, std::vector<std::wstring>& paths)
{
    short code = kserr::kNoError;
    if (files) {
        std::wstring name;
        code = ShowOpenDialogEx(title, filter, initialFolder, L"", L"", L"", multiple, name, paths, false);
    } else {
        std::wstring folder;
        code = BrowseForFolder(title, initialFolder, folder);
        if (code == kserr::kNoError)
            paths.push_back(folder);
    }
    return code == kserr::kNoError ? code : kserr::kDialogCancelled;
}

}  // namespace

// Builds the dialog's list of zero-terminated pairs of label and patterns. A group "Images" with
// png and jpg becomes "Images", zero, "*.png;*.jpg", zero, and one more zero ends the list. The
// text is appended, so `list` should arrive empty; it is unchanged when the filter cannot be
// parsed.
bool GetFilterString(const std::wstring& filter, std::wstring& list)
{
    std::vector<std::wstring> labels;
    std::vector<std::vector<std::wstring>> patterns;
    if (!ParseFileTypeFilter(filter, labels, patterns))
        return false;
    for (size_t group = 0; group < labels.size(); ++group) {
        list += labels[group];
        list += L'\0';
        for (size_t i = 0; i < patterns[group].size(); ++i) {
            if (i > 0)
                list += L';';
            list += GetFilterPattern(patterns[group][i]);
        }
        list += L'\0';
    }
    // Without groups the list stays empty, and DialogRecord then passes no filter at all.
    if (!list.empty())
        list += L'\0';
    return true;
}

// An extended error of 0 means the user closed or cancelled the dialog. It shares the last return
// with the dialog errors not singled out here.
short FileDialogFailure(unsigned long extendedError)
{
    if (extendedError == FNERR_INVALIDFILENAME)
        return kserr::kIncorrectPath;
    if (extendedError == FNERR_BUFFERTOOSMALL) {
        KS_LOG(error) << "The chosen files do not fit the dialog's buffer";
        return kserr::kUnknownError;
    }
    return kserr::kDialogCancelled;
}

// `defaultFileName` goes in as the proposed name and comes out as the full path when one file is
// chosen. Chosen paths are appended to `paths`. The unnamed parameters have no effect here.
short ShowOpenDialogEx(const std::wstring& title, const std::wstring& filter, const std::wstring& initialFolder,
                       const std::wstring&, const std::wstring&, const std::wstring&, bool multiple,
                       std::wstring& defaultFileName, std::vector<std::wstring>& paths, bool)
{
    std::wstring filterList;
    if (!GetFilterString(filter, filterList)) {
        KS_LOG(error) << "Incorrect Parameter - filter";
        return kserr::kInvalidFilter;
    }
    std::vector<wchar_t> buffer = FileNameBuffer(defaultFileName, kOpenBufferLength);
    OPENFILENAMEW record =
        DialogRecord(title, filterList, initialFolder, buffer, multiple ? kOpenFlags | kMultipleFlags : kOpenFlags);
    // The dialog reports failure and cancelling alike as false; only the extended error, read
    // straight after, tells them apart.
    if (!GetOpenFileNameW(&record))
        return FileDialogFailure(CommDlgExtendedError());
    ReadChosenFiles(buffer, record.nFileOffset, multiple, defaultFileName, paths);
    return kserr::kNoError;
}

short ShowSaveDialogEx(const std::wstring& title, const std::wstring& filter, const std::wstring& initialFolder,
                       const std::wstring&, const std::wstring&, const std::wstring&, std::wstring& defaultFileName,
                       std::vector<std::wstring>& paths)
{
    std::wstring filterList;
    if (!GetFilterString(filter, filterList))
        return kserr::kInvalidFilter;
    std::vector<wchar_t> buffer = FileNameBuffer(defaultFileName, kSaveBufferLength);
    OPENFILENAMEW record = DialogRecord(title, filterList, initialFolder, buffer, kSaveFlags);
    if (!GetSaveFileNameW(&record))
        return FileDialogFailure(CommDlgExtendedError());
    // The chosen path goes out twice, in place of the proposed name and at the end of `paths`.
    defaultFileName = TextAt(buffer, 0);
    paths.push_back(defaultFileName);
    return kserr::kNoError;
}

short SelectFolder_OLD(WStringPtr title, WStringPtr initialFolder, std::wstring& folder)
{
    return SelectFileOrFolder_OLD(std::move(title), std::move(initialFolder), false, folder);
}

short SelectFileOrFolder_OLD(WStringPtr title, WStringPtr initialFolder, bool files, std::wstring& paths)
{
    std::vector<std::wstring> chosen;
    // Several files may be chosen, and the empty filter offers all of them. With `files` false one
    // folder is chosen and the multiple flag plays no part.
    short code = ChooseFilesOrFolder(TextOf(title), TextOf(initialFolder), files, true, L"", chosen);
    if (code != kserr::kNoError)
        return code;
    // `paths` is replaced only on success; after a cancelled dialog it keeps its old text.
    paths = JoinedByCR(chosen);
    return kserr::kNoError;
}

short SelectFileOrFolder(const std::wstring& title, const std::wstring& initialFolder, bool multiple, bool files,
                         std::vector<std::wstring>& paths)
{
    // The filter and `multiple` matter only when files are chosen; the folder chooser uses
    // neither.
    return ChooseFilesOrFolder(title, initialFolder, files, multiple, kPortableDocuments, paths);
}

// Cancelling and failing both give an empty text, so the caller cannot tell them apart. On success
// the save dialog has added exactly one path, which front() relies on.
WStringPtr SaveFileDialog(WStringPtr title, WStringPtr fileName, WStringPtr initialFolder)
{
    std::wstring name = TextOf(fileName);
    std::vector<std::wstring> paths;
    if (ShowSaveDialogEx(TextOf(title), L"", TextOf(initialFolder), L"", L"", L"", name, paths) != kserr::kNoError)
        return MakeWStringPtr(std::wstring());
    return MakeWStringPtr(paths.front());
}

short DisplayInfoDialog(const std::wstring& path)
{
    // Asked first, so that a missing item is answered with its error code before the shell is
    // called.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return GetErrorFromFailedCall(GetLastError());
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // "Properties" is a verb of the item's shortcut menu; this flag lets ShellExecuteExW find it
    // there.
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.lpVerb = L"Properties";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOW;
    if (!ShellExecuteExW(&info))
        return GetErrorFromFailedCall(GetLastError());
    // Success means the sheet was opened, not that the user has closed it.
    return kserr::kNoError;
}
