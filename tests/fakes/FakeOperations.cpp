// The fakes of the platform's attribute, file, volume, dialog and progress operations.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "FakePlatform.h"
#include "KSErrorCodes.h"
#include "Platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace fs = std::filesystem;

namespace {

std::wstring Text(const WStringPtr& text)
{
    return text ? *text : std::wstring();
}

std::wstring Text(const StringPtr& text)
{
    return text ? std::wstring(text->begin(), text->end()) : std::wstring();
}

// A getter's answer: the scripted code, else 0 with the scripted out value when there is one.
template <class Value, class Out>
short Give(const std::optional<short>& scripted, const std::optional<Value>& value, Out& out)
{
    if (scripted)
        return *scripted;
    if (value)
        out = *value;
    return kserr::kNoError;
}

short Removed(const WStringPtr& path)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(*path, error)))
        return kserr::kItemNotFound;
    fs::remove_all(*path, error);
    return error ? kserr::kUnknownError : kserr::kNoError;
}

}  // namespace

// ---- Attributes

short SetFileAttributeReadOnly(WStringPtr path, bool on)
{
    return fake::Record("SetFileAttributeReadOnly", {Text(path), fake::Text(on)}).value_or(kserr::kNoError);
}

short SetFileAttributeHidden(WStringPtr path, bool on)
{
    return fake::Record("SetFileAttributeHidden", {Text(path), fake::Text(on)}).value_or(kserr::kNoError);
}

short SetFileAttributeTag(WStringPtr path, WStringPtr tag)
{
    return fake::Record("SetFileAttributeTag", {Text(path), Text(tag)}).value_or(kserr::kNoError);
}

short SetFileAttributeTagAdd(WStringPtr path, WStringPtr tag)
{
    return fake::Record("SetFileAttributeTagAdd", {Text(path), Text(tag)}).value_or(kserr::kNoError);
}

short SetFileAttributeDataTime(WStringPtr path, StringPtr selector, int64_t unixTime)
{
    return fake::Record("SetFileAttributeDataTime", {Text(path), Text(selector), fake::Text(unixTime)})
        .value_or(kserr::kNoError);
}

short SetFileAttributeArchive(WStringPtr path, bool on)
{
    return fake::Record("SetFileAttributeArchive", {Text(path), fake::Text(on)}).value_or(kserr::kNoError);
}

short GetFileAttributeKind(WStringPtr path, std::wstring& kind)
{
    const char* name = "GetFileAttributeKind";
    return Give(fake::Record(name, {Text(path)}), fake::ScriptOf(name).text, kind);
}

short GetFileAttributeReadOnly(WStringPtr path, bool& readOnly)
{
    const char* name = "GetFileAttributeReadOnly";
    return Give(fake::Record(name, {Text(path)}), fake::ScriptOf(name).flag, readOnly);
}

short GetFileAttributeWriteable(WStringPtr path, bool& writeable)
{
    const char* name = "GetFileAttributeWriteable";
    return Give(fake::Record(name, {Text(path)}), fake::ScriptOf(name).flag, writeable);
}

short GetFileAttributeHidden(WStringPtr path, bool& hidden)
{
    const char* name = "GetFileAttributeHidden";
    return Give(fake::Record(name, {Text(path)}), fake::ScriptOf(name).flag, hidden);
}

short GetFileAttributeHiddenAndKind(WStringPtr path, bool* hidden, std::wstring* kind)
{
    const char* name = "GetFileAttributeHiddenAndKind";
    const std::optional<short> scripted =
        fake::Record(name, {Text(path), fake::Text(hidden != nullptr), fake::Text(kind != nullptr)});
    const fake::Script& script = fake::ScriptOf(name);
    short answer = kserr::kNoError;
    if (hidden)
        answer = Give(scripted, script.flag, *hidden);
    if (kind)
        answer = Give(scripted, script.text, *kind);
    return answer;
}

std::shared_ptr<void> ReadWalkFacts()
{
    return nullptr;
}

// The walked entry's answers are those of the path's.
short GetWalkedEntryHiddenAndKind(void* walkFacts, const boost::filesystem::directory_entry& entry, bool* hidden,
                                  std::wstring* kind)
{
    (void)walkFacts;
    return GetFileAttributeHiddenAndKind(MakeWStringPtr(entry.path().wstring()), hidden, kind);
}

short GetFileAttributeArchive(WStringPtr path, bool& archive)
{
    const char* name = "GetFileAttributeArchive";
    return Give(fake::Record(name, {Text(path)}), fake::ScriptOf(name).flag, archive);
}

short GetFileAttributeDataTime(WStringPtr path, StringPtr selector, std::wstring& text)
{
    const char* name = "GetFileAttributeDataTime";
    return Give(fake::Record(name, {Text(path), Text(selector)}), fake::ScriptOf(name).text, text);
}

short GetFileAttributeDataTime(WStringPtr path, StringPtr selector, int64_t& unixTime)
{
    const char* name = "GetFileAttributeDataTime:time";
    return Give(fake::Record(name, {Text(path), Text(selector)}), fake::ScriptOf(name).number, unixTime);
}

short GetFileDataTimeFromTime(const int64_t& unixTime, std::wstring& text)
{
    const char* name = "GetFileDataTimeFromTime";
    return Give(fake::Record(name, {fake::Text(unixTime)}), fake::ScriptOf(name).text, text);
}

short GetFileAttributeIsNetwork(WStringPtr path, bool& network)
{
    const char* name = "GetFileAttributeIsNetwork";
    return Give(fake::Record(name, {Text(path)}), fake::ScriptOf(name).flag, network);
}

short GetFileAttributeVolumeFileSystem(WStringPtr path, std::wstring& fileSystem)
{
    const char* name = "GetFileAttributeVolumeFileSystem";
    return Give(fake::Record(name, {Text(path)}), fake::ScriptOf(name).text, fileSystem);
}

short GetFileAttributeVolumeName(WStringPtr path, std::wstring& volumeName)
{
    const char* name = "GetFileAttributeVolumeName";
    return Give(fake::Record(name, {Text(path)}), fake::ScriptOf(name).text, volumeName);
}

// ---- Files, icons, folders, volumes

// Copies a file, or a link as a link; an existing destination is refused.
short FileCopy(WStringPtr source, WStringPtr destination)
{
    if (auto scripted = fake::Record("FileCopy", {Text(source), Text(destination)}))
        return *scripted;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(*source, error)))
        return kserr::kItemNotFound;
    if (fs::exists(fs::symlink_status(*destination, error)))
        return kserr::kFileAlreadyExists;
    if (fs::is_symlink(fs::symlink_status(*source, error)))
        fs::copy_symlink(*source, *destination, error);
    else
        fs::copy_file(*source, *destination, error);
    return error ? kserr::kUnknownError : kserr::kNoError;
}

// Writes the file; an existing item is refused.
short WriteNewFile(const std::wstring& path, const std::vector<unsigned char>& bytes)
{
    if (auto scripted = fake::Record("WriteNewFile", {path}))
        return *scripted;
    std::error_code error;
    if (fs::exists(fs::symlink_status(path, error)))
        return kserr::kFileAlreadyExists;
    std::ofstream out(fs::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? kserr::kNoError : kserr::kUnknownError;
}

short FileDelete(WStringPtr path, bool ask)
{
    if (auto scripted = fake::Record("FileDelete", {Text(path), fake::Text(ask)}))
        return *scripted;
    return Removed(path);
}

// Removes the item, as the trash takes it away.
short FileMoveToTrash(WStringPtr path, bool ask)
{
    if (auto scripted = fake::Record("FileMoveToTrash", {Text(path), fake::Text(ask)}))
        return *scripted;
    return Removed(path);
}

short GetFileIcon(WStringPtr path, const long& size, std::vector<unsigned char>& jpeg)
{
    const char* name = "GetFileIcon";
    return Give(fake::Record(name, {Text(path), fake::Text(static_cast<int64_t>(size))}), fake::ScriptOf(name).bytes,
                jpeg);
}

short GetSystemFolder(StringPtr keyword, std::wstring& path)
{
    const char* name = "GetSystemFolder";
    return Give(fake::Record(name, {Text(keyword)}), fake::ScriptOf(name).text, path);
}

short GetMountedDrives(std::vector<std::wstring>& roots)
{
    const char* name = "GetMountedDrives";
    return Give(fake::Record(name, {}), fake::ScriptOf(name).texts, roots);
}

short MountVolume(WStringPtr url, WStringPtr userName, WStringPtr password, WStringPtr mountPath)
{
    return fake::Record("MountVolume", {Text(url), Text(userName), Text(password), Text(mountPath)})
        .value_or(kserr::kNoError);
}

short UnMountVolume(WStringPtr mountPath)
{
    return fake::Record("UnMountVolume", {Text(mountPath)}).value_or(kserr::kNoError);
}

short CreateAlias(const std::wstring& source, const std::wstring& link)
{
    return fake::Record("CreateAlias", {source, link}).value_or(kserr::kNoError);
}

// A scripted answer makes the file fail to open with that code; otherwise the real file is made.
int CreateOutputDescriptor(const std::wstring& path, bool exclusive, short& code)
{
    if (auto scripted = fake::Record("CreateOutputDescriptor", {path, fake::Text(exclusive)})) {
        code = *scripted;
        return -1;
    }
    const int flags = O_WRONLY | O_CREAT | O_BINARY | (exclusive ? O_EXCL : O_TRUNC);
#if defined(_WIN32)
    const int descriptor = _wopen(path.c_str(), flags, _S_IREAD | _S_IWRITE);
#else
    const int descriptor = open(wstring_to_utf8(path).c_str(), flags, 0644);
#endif
    if (descriptor < 0)
        code = errno == EEXIST ? kserr::kFileAlreadyExists : kserr::kUnknownError;
    return descriptor;
}

bool WriteOutputDescriptor(int descriptor, const void* bytes, size_t count)
{
    return write(descriptor, bytes, static_cast<unsigned>(count)) == static_cast<int>(count);
}

bool CloseOutputDescriptor(int descriptor)
{
    return close(descriptor) == 0;
}

// A scripted answer is the status (a KSLinkStatus value); otherwise the real item's.
KSLinkStatus GetLinkStatus(const std::wstring& path)
{
    if (auto scripted = fake::Record("GetLinkStatus", {path}))
        return static_cast<KSLinkStatus>(*scripted);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(fs::path(path), error);
    if (fs::is_symlink(status))
        return KSLinkStatus::Link;
    if (!fs::exists(status))
        return KSLinkStatus::Missing;
    return fs::is_directory(status) ? KSLinkStatus::Folder : KSLinkStatus::Other;
}

// The scripted code, else the scripted number of bytes, else the real volume's free space.
short GetVolumeFreeSpace(const std::wstring& path, uint64_t& bytes)
{
    const char* name = "GetVolumeFreeSpace";
    if (auto scripted = fake::Record(name, {path}))
        return *scripted;
    if (fake::ScriptOf(name).number) {
        bytes = static_cast<uint64_t>(*fake::ScriptOf(name).number);
        return kserr::kNoError;
    }
    std::error_code error;
    const fs::space_info space = fs::space(fs::path(path), error);
    if (error)
        return kserr::kUnknownError;
    bytes = space.available;
    return kserr::kNoError;
}

// ---- Host window

// Answers the scripted flag (true without one) with the offset (0, 0).
bool GetLayoutOffset(KSHostWindow window, FMMode mode, Point& offset)
{
    fake::Record("GetLayoutOffset", {fake::Text(window != KSHostWindow()), fake::Text(static_cast<int64_t>(mode))});
    offset = Point();
    return fake::ScriptOf("GetLayoutOffset").flag.value_or(true);
}

namespace {
KSDropTarget* gDropTarget = nullptr;
}

KSDropTarget* fake::DropTarget()
{
    return gDropTarget;
}

// Answers the scripted flag (false without one).
bool DropReceptionInstalled()
{
    fake::Record("DropReceptionInstalled", {});
    return fake::ScriptOf("DropReceptionInstalled").flag.value_or(false);
}

// Keeps the target, whom fake::DropTarget hands out until the next removal.
void InstallDropReception(KSDropTarget* target)
{
    fake::Record("InstallDropReception", {fake::Text(target != nullptr)});
    gDropTarget = target;
}

bool RemoveDropReception()
{
    fake::Record("RemoveDropReception", {});
    bool removed = gDropTarget != nullptr;
    gDropTarget = nullptr;
    return removed;
}

// ---- Dialogs and progress

short DisplayDialog(WStringPtr title, WStringPtr message, WStringPtr defaultButton, WStringPtr alternateButton,
                    WStringPtr otherButton)
{
    return fake::Record("DisplayDialog",
                        {Text(title), Text(message), Text(defaultButton), Text(alternateButton), Text(otherButton)})
        .value_or(kserr::kNoError);
}

// The file and folder dialogs give the scripted paths (texts, or text for the one-text forms)
// unless an answer is scripted.
namespace {

short GivePaths(const char* name, const std::optional<short>& scripted, std::vector<std::wstring>& paths)
{
    if (scripted)
        return *scripted;
    const auto& chosen = fake::ScriptOf(name).texts;
    if (chosen)
        paths.insert(paths.end(), chosen->begin(), chosen->end());
    return kserr::kNoError;
}

}  // namespace

short ShowOpenDialogEx(const std::wstring& title, const std::wstring& filter, const std::wstring& initialFolder,
                       const std::wstring& text1, const std::wstring& text2, const std::wstring& text3, bool multiple,
                       std::wstring& defaultFileName, std::vector<std::wstring>& paths, bool allowPackages)
{
    const char* name = "ShowOpenDialogEx";
    return GivePaths(name,
                     fake::Record(name, {title, filter, initialFolder, text1, text2, text3, fake::Text(multiple),
                                         defaultFileName, fake::Text(allowPackages)}),
                     paths);
}

short ShowSaveDialogEx(const std::wstring& title, const std::wstring& filter, const std::wstring& initialFolder,
                       const std::wstring& text1, const std::wstring& text2, const std::wstring& text3,
                       std::wstring& defaultFileName, std::vector<std::wstring>& paths)
{
    const char* name = "ShowSaveDialogEx";
    return GivePaths(name, fake::Record(name, {title, filter, initialFolder, text1, text2, text3, defaultFileName}),
                     paths);
}

short SelectFolder_OLD(WStringPtr title, WStringPtr initialFolder, std::wstring& folder)
{
    const char* name = "SelectFolder_OLD";
    return Give(fake::Record(name, {Text(title), Text(initialFolder)}), fake::ScriptOf(name).text, folder);
}

short SelectFileOrFolder_OLD(WStringPtr title, WStringPtr initialFolder, bool files, std::wstring& paths)
{
    const char* name = "SelectFileOrFolder_OLD";
    return Give(fake::Record(name, {Text(title), Text(initialFolder), fake::Text(files)}), fake::ScriptOf(name).text,
                paths);
}

short SelectFileOrFolder(const std::wstring& title, const std::wstring& initialFolder, bool multiple, bool files,
                         std::vector<std::wstring>& paths)
{
    const char* name = "SelectFileOrFolder";
    return GivePaths(name, fake::Record(name, {title, initialFolder, fake::Text(multiple), fake::Text(files)}), paths);
}

WStringPtr SaveFileDialog(WStringPtr title, WStringPtr fileName, WStringPtr initialFolder)
{
    const char* name = "SaveFileDialog";
    std::wstring chosen;
    Give(fake::Record(name, {Text(title), Text(fileName), Text(initialFolder)}), fake::ScriptOf(name).text, chosen);
    return MakeWStringPtr(chosen);
}

short DisplayInfoDialog(const std::wstring& path)
{
    return fake::Record("DisplayInfoDialog", {path}).value_or(kserr::kNoError);
}

short DisplayProgressDialog(const std::wstring& title, const std::wstring& text, long maximum, bool canCancel)
{
    return fake::Record("DisplayProgressDialog",
                        {title, text, fake::Text(static_cast<int64_t>(maximum)), fake::Text(canCancel)})
        .value_or(kserr::kNoError);
}

short UpdateProgressDialog(long total)
{
    return fake::Record("UpdateProgressDialog:total", {fake::Text(static_cast<int64_t>(total))})
        .value_or(kserr::kNoError);
}

short UpdateProgressDialog(long value, const std::wstring& text)
{
    return fake::Record("UpdateProgressDialog", {fake::Text(static_cast<int64_t>(value)), text})
        .value_or(kserr::kNoError);
}

short HideProgressDialog()
{
    return fake::Record("HideProgressDialog", {}).value_or(kserr::kNoError);
}

// ---- Launching items and running commands
// LaunchItem: the scripted answer is the outcome's code, its number the status, its flag whether
// the application was refused. CommandProcessorAvailable: its flag (true without one).
// CreateCommandOutput: a scripted answer makes no file. RunCommand: the scripted answer is the
// status and the exit code. RunCommandDetached: a scripted answer fails to start a thread.

struct CommandOutput {
    std::wstring path;
};

void CommandOutputCloser::operator()(CommandOutput* output) const
{
    delete output;
}

LaunchOutcome LaunchItem(const std::wstring& item, const std::wstring& application)
{
    LaunchOutcome outcome;
    if (auto scripted = fake::Record("LaunchItem", {item, application})) {
        const fake::Script& script = fake::ScriptOf("LaunchItem");
        outcome.code = *scripted;
        outcome.status = static_cast<long>(script.number.value_or(0));
        outcome.refused = script.flag.value_or(false);
    }
    return outcome;
}

bool CommandProcessorAvailable()
{
    fake::Record("CommandProcessorAvailable", {});
    return fake::ScriptOf("CommandProcessorAvailable").flag.value_or(true);
}

CommandOutputPtr CreateCommandOutput(const std::wstring& path)
{
    if (fake::Record("CreateCommandOutput", {path}))
        return nullptr;
    return CommandOutputPtr(new CommandOutput{path});
}

CommandStatus RunCommand(const std::string& command, const CommandOutput* output)
{
    CommandStatus status;
    if (auto scripted = fake::Record("RunCommand", {std::wstring(command.begin(), command.end()),
                                                    output ? output->path : std::wstring()}))
        status.status = status.code = *scripted;
    return status;
}

bool RunCommandDetached(const std::string& command, CommandOutputPtr output)
{
    return !fake::Record("RunCommandDetached", {std::wstring(command.begin(), command.end()),
                                                output ? output->path : std::wstring()});
}
