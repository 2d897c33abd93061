// Copying, deleting and recycling items on Windows.
//
// Deleting and recycling go through the shell's file operation, without its error window and with
// absolute paths of at most 298 characters only (its list buffer holds 300); asked, the shell
// confirms too. The shell walks a folder in buffers of MAX_PATH
// characters: a tree with a longer path inside would make it lose its place and work on the
// process's current folder instead. Such a tree is erased here, with paths of any length; it is
// recycled by the shell from a current folder of its own, empty, so that nothing else is at stake.
#include "KSWindows.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "KSErrorCodes.h"
#include "KSLogger.h"
#include "KSTexts.h"
#include "KSWinErrors.h"
#include "KSWinHandle.h"
#include "KSWinLongPaths.h"
#include "KSWinTreeRemoval.h"
#include "Platform.h"

namespace {

const FILEOP_FLAGS kSilently = FOF_NOERRORUI | FOF_NOCONFIRMATION | FOF_SILENT;
const FILEOP_FLAGS kAsking = FOF_NOERRORUI;
// The longest path the shell's source list takes, before its two terminating zeros.
const size_t kLongestShellPath = 298;

FILEOP_FLAGS DeleteFlags(bool ask)
{
    return ask ? kAsking : kSilently;
}

// The shell's delete of one item: its source list is the absolute path, double-NUL terminated.
short ShellDelete(const std::wstring& path, FILEOP_FLAGS flags)
{
    std::vector<wchar_t> list(path.begin(), path.end());
    list.push_back(L'\0');
    list.push_back(L'\0');
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.data();
    operation.fFlags = flags;
    int result = SHFileOperationW(&operation);
    if (result != 0)
        return GetErrorFromSystemErrorCode(result);
    if (GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return kserr::kUnknownError;  // answered done, yet the item is still there
    return 0;
}

// Runs the process from an empty folder of its own while it lives, then goes back.
class PrivateCurrentFolder {
public:
    PrivateCurrentFolder()
    {
        DWORD length = GetCurrentDirectoryW(0, nullptr);
        std::vector<wchar_t> current(length + 1, L'\0');
        if (length == 0 || GetCurrentDirectoryW(length + 1, current.data()) == 0)
            return;
        std::vector<wchar_t> temp(MAX_PATH + 1, L'\0');
        if (GetTempPathW(MAX_PATH + 1, temp.data()) == 0)
            return;
        std::wstring folder = std::wstring(temp.data()) + L"ks-shell-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(GetTickCount64());
        if (!CreateDirectoryW(folder.c_str(), nullptr))
            return;
        mFolder = folder;
        mOld = current.data();
        mEntered = SetCurrentDirectoryW(mFolder.c_str()) != 0;
    }
    ~PrivateCurrentFolder()
    {
        if (mEntered)
            SetCurrentDirectoryW(mOld.c_str());
        if (!mFolder.empty())
            RemoveDirectoryW(mFolder.c_str());
    }
    PrivateCurrentFolder(const PrivateCurrentFolder&) = delete;
    PrivateCurrentFolder& operator=(const PrivateCurrentFolder&) = delete;
    bool Entered() const { return mEntered; }

private:
    std::wstring mFolder, mOld;
    bool mEntered = false;
};

// What the item at an absolute path is, for the shell: 0, or the code that ends the operation.
short Inspect(const std::wstring& path, bool& shellCanWalk)
{
    if (!IsAbsoluteWindowsPath(path))
        return kserr::kIncorrectPath;
    if (PlainPath(path).size() > kLongestShellPath)
        return kserr::kInternalError;
    std::wstring systemPath = SystemPath(path);
    DWORD attributes = GetFileAttributesW(systemPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetErrorFromFailedCall(GetLastError());
    shellCanWalk = FitsShortBuffer(PlainPath(path)) && TreeFitsShortPaths(systemPath, PlainPath(path).size(), attributes);
    return 0;
}

// Whether the item at `path`, links followed, is a file of a disk. Opened only to ask, without
// access to its bytes; an item that cannot be opened is left to the copy to report.
bool IsDiskFile(const std::wstring& path)
{
    KSWinHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !file.IsOpen() || GetFileType(file.Get()) == FILE_TYPE_DISK;
}

}  // namespace

// One file, with the system's extended copy: no progress routine, no flags, so an existing
// destination file is overwritten. A source that is no file of a disk (a pipe, a device) is never
// opened for reading.
short FileCopy(WStringPtr source, WStringPtr destination)
{
    if (!IsDiskFile(SystemPath(*source))) {
        KS_LOG(error) << kstext::kNotARegularFile << *source;
        return kserr::kUnknownError;
    }
    if (CopyFileExW(SystemPath(*source).c_str(), SystemPath(*destination).c_str(), nullptr, nullptr, nullptr, 0))
        return 0;
    return GetErrorFromFailedCall(GetLastError());
}

short FileDelete(WStringPtr path, bool ask)
{
    bool shellCanWalk = false;
    if (short failure = Inspect(*path, shellCanWalk))
        return failure;
    if (!shellCanWalk)
        return RemoveTree(SystemPath(*path));
    return ShellDelete(PlainPath(*path), DeleteFlags(ask));
}

short FileMoveToTrash(WStringPtr path, bool ask)
{
    bool shellCanWalk = false;
    if (short failure = Inspect(*path, shellCanWalk))
        return failure;
    std::wstring plain = PlainPath(*path);
    if (shellCanWalk)
        return ShellDelete(plain, DeleteFlags(ask) | FOF_ALLOWUNDO);
    // where the shell cannot recycle the tree whole it erases it instead, walking it
    PrivateCurrentFolder folder;
    if (!folder.Entered())
        return kserr::kUnknownError;
    return ShellDelete(plain, DeleteFlags(ask) | FOF_ALLOWUNDO);
}

short WriteNewFile(const std::wstring& path, const std::vector<unsigned char>& bytes)
{
    HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS ? kserr::kFileAlreadyExists : GetErrorFromFailedCall(error);
    }
    size_t done = 0;
    DWORD error = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            error = GetLastError();
            break;
        }
        done += written;
    }
    CloseHandle(file);
    if (done == bytes.size())
        return kserr::kNoError;
    DeleteFileW(SystemPath(path).c_str());
    return GetErrorFromFailedCall(error);
}
