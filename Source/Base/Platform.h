// The named platform operations. Shared code reaches the operating system only through these;
// each build links exactly one implementation of every one (platform/macos or platform/windows).
// Paths and texts cross as wide strings; answers are the plug-in's error codes (0 success).
// An operation that takes a text as an owning pointer owns it from the call on.
// An operation a build cannot offer answers kserr::kNotSupported; such forms live in the build's
// KSMacUnsupported.cpp or KSWinUnsupported.cpp.
// Two groups: the services (start-up, facts, resources, errors, texts, host paths), and from
// "Attributes" on the operations that act on items, volumes, the host window and the user. Each
// build keeps them in two libraries (kestrune_platform_services, kestrune_platform); unit tests may
// link the recording fakes of tests/fakes in place of the second. No service calls an operation.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/directory.hpp>

#include "KSHostRecords.h"
#include "KSPathDisk.h"
#include "fmx/FMXValues.h"

typedef std::unique_ptr<std::wstring> WStringPtr;
typedef std::unique_ptr<std::string> StringPtr;

inline WStringPtr MakeWStringPtr(const std::wstring& s)
{
    return WStringPtr(new std::wstring(s));
}
inline StringPtr MakeStringPtr(const std::string& s)
{
    return StringPtr(new std::string(s));
}

// ---- Start-up, facts of the build, resources

void InitialiseForPlatform();
std::string GetUserName();
// "Mac OS X" or "Windows".
const char* GetPlatformName();
// The line end inside the function registry's multi-line texts: CR, or CR LF on Windows.
const char* GetRegistryLineEnd();
// Whether the progress window still offers its cancel button after a status dialog set-up: the
// macOS window never does, the Windows one when the set-up asked for it.
bool ProgressWindowKeepsCancelAfterSetup();

// The resource text of `id` for the resource-string map; false when the build has none to store.
bool LoadResourceText(unsigned short id, std::wstring& text);
// Resource ids the build loads under their own id after the shared ones (none on macOS).
std::vector<unsigned short> PlatformResourceIds();
// Copies host string `resourceId` of `table` ("Kestrune" or "KSPluginVersion") into the host's
// UTF-16 buffer of `capacity` units, terminated, never past it; answers the number of units copied.
uint32_t LoadHostString(unsigned short resourceId, const char* table, uint16_t* buffer, uint32_t capacity);

// The host's optional registration calls, found in its plug-in library at start-up.
struct HostEntryPoints {
    decltype(&FM_ExprEnv_RegisterExternalFunctionEx) registerFunctionEx = nullptr;
    decltype(&FM_ExprEnv_RegisterScriptStep) registerScriptStep = nullptr;
    decltype(&FM_ExprEnv_UnRegisterScriptStep) unregisterScriptStep = nullptr;
};
// Fills the entry points the host offers; answers the library handle to release, or null.
void* LoadHostEntryPoints(HostEntryPoints& entryPoints);
void FreeHostLibrary(void* library);

// The home folder of the desktop log file; empty when unknown.
std::string GetHomeFolder();
// How many parents of the host program's file lead to the folder holding "Logs".
int HostProgramParentSteps(bool webPublishing);
// What an alias's name ends in after " alias": nothing on macOS, ".lnk" on Windows.
const wchar_t* AliasFileExtension();

// ---- Errors and texts

// The plug-in code of a system error number of this build; -99 for a number it does not list.
short GetErrorFromSystemErrorCode(int systemError);
std::wstring utf8_to_wstring(const std::string& text);
std::string wstring_to_utf8(const std::wstring& text);

// ---- Folders

// Appends a folder's entries in the order the file system gives them, "." and ".." left out; an
// entry's symlink status is the type the read gave where it gave one. `error` is set when the
// folder cannot be opened, or read on (the entries read before it stay).
void ReadFolderEntries(const boost::filesystem::path& folder, std::vector<boost::filesystem::directory_entry>& entries,
                       boost::system::error_code& error);

// ---- Host path texts (their rules, of both forms, are in Source/Paths)

// Whose host path texts this build reads and writes: "filemac:" (macOS) or "filewin:" (Windows).
KSPathStyle HostPathStyle();
// What their conversion asks of this system's disk.
const KSPathDisk& PathDisk();

// ---- Attributes (tags exist in the macOS build only, the archive flag in the Windows build only)

short SetFileAttributeReadOnly(WStringPtr path, bool on);
short SetFileAttributeHidden(WStringPtr path, bool on);
short SetFileAttributeTag(WStringPtr path, WStringPtr tag);
short SetFileAttributeTagAdd(WStringPtr path, WStringPtr tag);
short SetFileAttributeDataTime(WStringPtr path, StringPtr selector, int64_t unixTime);
short SetFileAttributeArchive(WStringPtr path, bool on);
short GetFileAttributeKind(WStringPtr path, std::wstring& kind);
short GetFileAttributeReadOnly(WStringPtr path, bool& readOnly);
short GetFileAttributeWriteable(WStringPtr path, bool& writeable);
short GetFileAttributeHidden(WStringPtr path, bool& hidden);
// What GetFileAttributeHidden and GetFileAttributeKind answer, for each out value given, from one
// look at the item; the first failure's code.
short GetFileAttributeHiddenAndKind(WStringPtr path, bool* hidden, std::wstring* kind);
short GetFileAttributeArchive(WStringPtr path, bool& archive);
short GetFileAttributeDataTime(WStringPtr path, StringPtr selector, std::wstring& text);
short GetFileAttributeDataTime(WStringPtr path, StringPtr selector, int64_t& unixTime);
short GetFileDataTimeFromTime(const int64_t& unixTime, std::wstring& text);
short GetFileAttributeIsNetwork(WStringPtr path, bool& network);
short GetFileAttributeVolumeFileSystem(WStringPtr path, std::wstring& fileSystem);
short GetFileAttributeVolumeName(WStringPtr path, std::wstring& name);
// Which of the build-only attributes the build offers: "archive" (Windows) and "tag" (macOS).
bool HasArchiveAttribute();
bool HasTagAttribute();

// ---- Files, icons, folders, volumes

short FileCopy(WStringPtr source, WStringPtr destination);
// Creates the file `path` and writes `bytes` into it; an existing item is never written over
// (-75). Answers 0, -75, or the code of the system's error.
short WriteNewFile(const std::wstring& path, const std::vector<unsigned char>& bytes);
short FileDelete(WStringPtr path, bool ask);
short FileMoveToTrash(WStringPtr path, bool ask);
short GetFileIcon(WStringPtr path, const long& size, std::vector<unsigned char>& jpeg);
short GetSystemFolder(StringPtr keyword, std::wstring& path);
short GetMountedDrives(std::vector<std::wstring>& roots);
short MountVolume(WStringPtr url, WStringPtr userName, WStringPtr password, WStringPtr mountPath);
short UnMountVolume(WStringPtr mountPath);
// Makes an alias of `source` at `link`: a symbolic link on macOS, a shell link on Windows.
// Answers 0, or -58 when it cannot be made.
short CreateAlias(const std::wstring& source, const std::wstring& link);
// Creates the file at `path`, or empties the file there, for writing (permission bits 0644 where
// the system has them), never through a symbolic link at its name; null when it cannot.
std::FILE* CreateOutputFile(const std::wstring& path);

// ---- Host window

// How far the host's layout view is scrolled in `window`.
bool GetLayoutOffset(KSHostWindow window, FMMode mode, Point& offset);

// Drop reception on the host's window: a transparent drop view over the host's content on macOS,
// a replacement window procedure of the host's main window on Windows. Drops go to `target`.
class KSDropTarget;
// Whether drop reception is in place on the host's window.
bool DropReceptionInstalled();
// Puts drop reception in place (once on Windows; the macOS view is added on every call).
void InstallDropReception(KSDropTarget* target);
// Takes drop reception away; from then on no drop reaches the target. True when something was removed.
bool RemoveDropReception();

// ---- Dialogs and progress

// Answers 1, 2 or 3 for the button pressed (default, alternate, other), 0 otherwise.
short DisplayDialog(WStringPtr title, WStringPtr message, WStringPtr defaultButton, WStringPtr alternateButton,
                    WStringPtr otherButton);
// The file dialog's open and save panels. `filter` is a file-type filter text (KSFileTypeFilter.h);
// the three further texts are unused. The chosen paths are appended to `paths`. Answer 0 chosen,
// -68 the filter is invalid (no panel shown), -72 cancelled, -50 (Windows) a bad file name.
short ShowOpenDialogEx(const std::wstring& title, const std::wstring& filter, const std::wstring& initialFolder,
                       const std::wstring& text1, const std::wstring& text2, const std::wstring& text3, bool multiple,
                       std::wstring& defaultFileName, std::vector<std::wstring>& paths, bool allowPackages);
short ShowSaveDialogEx(const std::wstring& title, const std::wstring& filter, const std::wstring& initialFolder,
                       const std::wstring& text1, const std::wstring& text2, const std::wstring& text3,
                       std::wstring& defaultFileName, std::vector<std::wstring>& paths);
// The folder chooser: 0 with the chosen folder written, -72 cancelled (`folder` unchanged).
short SelectFolder_OLD(WStringPtr title, WStringPtr initialFolder, std::wstring& folder);
// Files (several) or one folder; the chosen paths joined by CR. 0 chosen, -72 cancelled.
short SelectFileOrFolder_OLD(WStringPtr title, WStringPtr initialFolder, bool files, std::wstring& paths);
short SelectFileOrFolder(const std::wstring& title, const std::wstring& initialFolder, bool multiple, bool files,
                         std::vector<std::wstring>& paths);
// The chosen path, or empty when cancelled.
WStringPtr SaveFileDialog(WStringPtr title, WStringPtr fileName, WStringPtr initialFolder);
// The system's information window of the item at `path`: 0, or the build's failure code.
short DisplayInfoDialog(const std::wstring& path);
short DisplayProgressDialog(const std::wstring& title, const std::wstring& text, long maximum, bool canCancel);
short UpdateProgressDialog(long total);
short UpdateProgressDialog(long value, const std::wstring& text);
short HideProgressDialog();

// ---- Launching items and running commands

// How a request to open an item ended.
struct LaunchOutcome {
    short code = 0;        // 0, kInvalidApplicationPath, kFailedToOpenFile or kUnknownError
    long status = 0;       // what the system answered: the wait status of "open", or the shell's answer
    bool refused = false;  // the application was refused before anything was started
};
// Opens `item` with the application the system associates with it, or with `application` when
// that is not empty (both absolute native paths); waits for the launch request only.
LaunchOutcome LaunchItem(const std::wstring& item, const std::wstring& application);

// Whether the system has a command processor (what `system` asked with no command answers).
bool CommandProcessorAvailable();
// A file opened for a command's standard output; each build has its own.
struct CommandOutput;
struct CommandOutputCloser {
    void operator()(CommandOutput* output) const;
};
typedef std::unique_ptr<CommandOutput, CommandOutputCloser> CommandOutputPtr;
// Creates the file at `path`, or empties it; null when it cannot be made.
CommandOutputPtr CreateCommandOutput(const std::wstring& path);
// How a command ended: `status` as `system` answers it, `code` the exit code in it.
struct CommandStatus {
    int status = 0;
    int code = 0;
};
// Runs `command` (UTF-8) through the command processor `system` uses, its standard output
// connected to `output` when there is one, and waits for it; the child is always reaped.
CommandStatus RunCommand(const std::string& command, const CommandOutput* output);
// Runs the command on a detached thread of its own that keeps the plug-in's code loaded until it
// ends; false when no thread can be started.
bool RunCommandDetached(const std::string& command, CommandOutputPtr output);
