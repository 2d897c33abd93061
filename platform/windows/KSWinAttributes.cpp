// Reading and setting the attributes of one item on Windows: the read-only, hidden and archive
// bits, the shell's kind, writeability, the network test and the volume's names.
#include "KSWindows.h"

#include <shellapi.h>
#include <shlwapi.h>
#include <winnetwk.h>

#include <ctime>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "KSErrorCodes.h"
#include "KSWinErrors.h"
#include "KSWinLongPaths.h"
#include "Platform.h"

namespace {

// The bits SetFileAttributesW takes; the others (folder, compressed ...) are the system's.
const DWORD kSettableBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// A probe is named by prefix, millisecond stamp and suffix, for example "ks2_1700000000000.txt".
const wchar_t kProbePrefix[] = L"ks2_";
const wchar_t kProbeSuffix[] = L".txt";
const int kProbeAttempts = 100;

// On failure `value` keeps what the caller had in it.
short ReadAttributeBit(const WStringPtr& path, DWORD bit, bool& value)
{
    DWORD attributes = GetFileAttributesW(SystemPath(*path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return kserr::kUnknownError;
    value = (attributes & bit) != 0;
    return 0;
}

// Changes one bit and keeps the others.
short SetAttributeBit(const WStringPtr& path, DWORD bit, bool on)
{
    std::wstring systemPath = SystemPath(*path);
    DWORD attributes = GetFileAttributesW(systemPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return kserr::kUnknownError;
    // Example: a hidden folder reads 0x12 (folder 0x10, hidden 0x02). Setting read-only (0x01)
    // gives 0x13, and the mask drops the folder bit, so 0x03 is written.
    DWORD changed = (on ? attributes | bit : attributes & ~bit) & kSettableBits;
    // Clearing the only settable bit leaves 0, for instance when an item has just the archive bit.
    // FILE_ATTRIBUTE_NORMAL is how Windows spells "no attributes", and it is valid only alone.
    if (changed == 0)
        changed = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesW(systemPath.c_str(), changed) ? 0 : kserr::kUnknownError;
}

// Milliseconds since 1 January 1970 UTC.
unsigned long long NowInMilliseconds()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    // FILETIME is two 32-bit halves of one count of 100-nanosecond ticks since 1601; they are
    // joined here for 64-bit arithmetic.
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    // The gap is 11644473600 seconds of 10000000 ticks each. A count 10000000 ticks past it gives
    // 10000000 / 10000 = 1000 milliseconds.
    const unsigned long long kTicksFrom1601To1970 = 116444736000000000ULL;
    return (ticks.QuadPart - kTicksFrom1601To1970) / 10000ULL;
}

// Whether a new file can be made in the folder: a probe file made and deleted there.
short FolderTakesNewFile(const std::wstring& folder, bool& writeable)
{
    unsigned long long stamp = NowInMilliseconds();
    // Each attempt adds one to the same stamp, so a taken name leads to the next number. When all
    // the names are taken the answer is kUnknownError and `writeable` is not set.
    for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
        std::wstring probe = SystemPath(folder + L"\\" + kProbePrefix + std::to_wstring(stamp + attempt) + kProbeSuffix);
        // CREATE_NEW fails when the name exists, so a probe cannot open, and later delete, a file
        // that was there before.
        HANDLE handle = CreateFileW(probe.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            // A refusal is the answer to the question, so the code is 0. Other errors say nothing
            // about the right to write; they go back as failures with `writeable` untouched.
            if (error == ERROR_ACCESS_DENIED) {
                writeable = false;
                return 0;
            }
            return GetErrorFromFailedCall(error);
        }
        // The handle does not share deletion, so DeleteFileW would fail while it is open. If the
        // deletion fails, the caller gets an error code although `writeable` is already true.
        CloseHandle(handle);
        writeable = true;
        return DeleteFileW(probe.c_str()) ? 0 : GetErrorFromFailedCall(GetLastError());
    }
    return kserr::kUnknownError;
}

// Whether the existing file opens for writing; the file is never made.
short FileOpensForWriting(const std::wstring& file, bool& writeable)
{
    // A file that another program holds open in a way that clashes with this sharing mode gives a
    // sharing error. That comes back as a failure code, not as "not writeable".
    HANDLE handle = CreateFileW(SystemPath(file).c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED)
            return GetErrorFromFailedCall(error);
        writeable = false;
        return 0;
    }
    CloseHandle(handle);
    writeable = true;
    return 0;
}

// The server part of a UNC path: from the first character that is no backslash or blank to the
// next backslash or blank.
std::wstring GetComputerNameFromUNC(const std::wstring& unc)
{
    size_t start = unc.find_first_not_of(L"\\ ");
    if (start == std::wstring::npos)
        return std::wstring();
    // In "\\server\share\a.txt" the name starts at 2 and the next backslash is at 8, so the six
    // characters "server" are returned. Without a further separator the rest of the text is the
    // name.
    size_t end = unc.find_first_of(L"\\ ", start);
    return unc.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

// The UNC form of a path on a connected network drive; ERROR_NOT_CONNECTED for a local drive.
DWORD UniversalName(const std::wstring& path, std::wstring& unc)
{
    DWORD size = 1024;
    std::vector<unsigned char> buffer;
    for (;;) {
        buffer.assign(size, 0);
        DWORD error = WNetGetUniversalNameW(path.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size);
        // With ERROR_MORE_DATA the call has put the size it needs in `size`, and the next round
        // allocates that much. Asking for more without naming a larger size ends the loop, which
        // could otherwise run forever.
        if (error == ERROR_MORE_DATA && size > buffer.size())
            continue;
        if (error == NO_ERROR) {
            // The structure's text pointers lead into `buffer` itself, so the text is copied out
            // before the buffer goes away.
            const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(buffer.data());
            unc = info->lpUniversalName ? info->lpUniversalName : L"";
        }
        return error;
    }
}

// Empty when the system does not give the name; GetFileAttributeIsNetwork then finds it unequal to
// any server name.
std::wstring ThisComputersName()
{
    std::vector<wchar_t> name(MAX_COMPUTERNAME_LENGTH + 1, L'\0');
    DWORD size = static_cast<DWORD>(name.size());
    while (!GetComputerNameW(name.data(), &size)) {
        // On overflow `size` holds the length needed, terminator included; on success it holds the
        // length without the terminator, which is why the result can be cut with it.
        if (GetLastError() != ERROR_BUFFER_OVERFLOW || size <= name.size())
            return std::wstring();
        name.assign(size, L'\0');
    }
    return std::wstring(name.data(), size);
}

// A drive letter's root that the system knows as a local drive.
bool IsOnLocalDrive(const std::wstring& path)
{
    if (path.size() < 2 || path[1] != L':')
        return false;
    // GetDriveTypeW wants the root with its backslash: "C:\Docs\a.txt" is asked as "C:\".
    UINT type = GetDriveTypeW((path.substr(0, 2) + L"\\").c_str());
    // False does not mean "network": a missing or unknown drive also lands here, and the caller
    // then asks the network provider.
    return type != DRIVE_REMOTE && type != DRIVE_NO_ROOT_DIR && type != DRIVE_UNKNOWN;
}

// The root of the volume that holds the item (a drive root, a share's root or a mount folder),
// with its trailing backslash; empty when the system cannot tell.
std::wstring VolumeRoot(const std::wstring& path)
{
    std::vector<wchar_t> root(path.size() + MAX_PATH, L'\0');
    if (!GetVolumePathNameW(SystemPath(path).c_str(), root.data(), static_cast<DWORD>(root.size())))
        return std::wstring();
    return PlainPath(root.data());
}

// The label or the file system name of the item's volume.
short VolumeInformation(const std::wstring& path, wchar_t* label, wchar_t* fileSystem, DWORD size)
{
    std::wstring root = VolumeRoot(path);
    if (root.empty())
        return GetErrorFromFailedCall(GetLastError());
    // A name the caller does not want is passed as null with length 0, so one function serves both
    // the label and the file system.
    if (!GetVolumeInformationW(root.c_str(), label, label ? size : 0, nullptr, nullptr, nullptr, fileSystem,
                               fileSystem ? size : 0))
        return GetErrorFromFailedCall(GetLastError());
    return 0;
}

}  // namespace

short GetFileAttributeReadOnly(WStringPtr path, bool& readOnly)
{
    return ReadAttributeBit(path, FILE_ATTRIBUTE_READONLY, readOnly);
}

short GetFileAttributeHidden(WStringPtr path, bool& hidden)
{
    return ReadAttributeBit(path, FILE_ATTRIBUTE_HIDDEN, hidden);
}

// A null output is skipped. Both values are read even when the first fails, so the kind may be
// filled although an error is returned; if both fail, the code of the hidden bit wins.
short GetFileAttributeHiddenAndKind(WStringPtr path, bool* hidden, std::wstring* kind)
{
    short answer = hidden ? GetFileAttributeHidden(MakeWStringPtr(*path), *hidden) : 0;
    short failure = kind ? GetFileAttributeKind(MakeWStringPtr(*path), *kind) : 0;
    return answer ? answer : failure;
}

// Nothing is gathered ahead of a folder walk here, so the entry functions below receive facts they
// ignore.
std::shared_ptr<void> ReadWalkFacts()
{
    return nullptr;
}

short GetWalkedEntryHiddenAndKind(void* walkFacts, const boost::filesystem::directory_entry& entry, bool* hidden,
                                  std::wstring* kind)
{
    (void)walkFacts;
    return GetFileAttributeHiddenAndKind(MakeWStringPtr(entry.path().wstring()), hidden, kind);
}

// The Windows build reads a walked entry's attributes by its path.
bool GetWalkedEntryAttributes(void*, const boost::filesystem::directory_entry&, bool*, std::wstring*, int64_t*,
                              int64_t*, int64_t*)
{
    // False comes with every output left untouched.
    return false;
}

// Either output may be null. The size is read first, and when that fails the time is not read, so
// `modified` keeps its old value.
void GetWalkedEntrySizeAndTime(void* walkFacts, const boost::filesystem::directory_entry& entry, int64_t* size,
                               int64_t* modified, boost::system::error_code& error)
{
    (void)walkFacts;
    // With both outputs null no call below would reset the error, and an old one would look like a
    // failure.
    error.clear();
    if (size) {
        const uintmax_t bytes = boost::filesystem::file_size(entry.path(), error);
        if (error)
            return;
        *size = static_cast<int64_t>(bytes);
    }
    if (modified) {
        const std::time_t time = boost::filesystem::last_write_time(entry.path(), error);
        if (!error)
            *modified = static_cast<int64_t>(time);
    }
}

short GetFileAttributeArchive(WStringPtr path, bool& archive)
{
    return ReadAttributeBit(path, FILE_ATTRIBUTE_ARCHIVE, archive);
}

short SetFileAttributeReadOnly(WStringPtr path, bool on)
{
    return SetAttributeBit(path, FILE_ATTRIBUTE_READONLY, on);
}

short SetFileAttributeHidden(WStringPtr path, bool on)
{
    return SetAttributeBit(path, FILE_ATTRIBUTE_HIDDEN, on);
}

short SetFileAttributeArchive(WStringPtr path, bool on)
{
    return SetAttributeBit(path, FILE_ATTRIBUTE_ARCHIVE, on);
}

short GetFileAttributeKind(WStringPtr path, std::wstring& kind)
{
    SHFILEINFOW info = {};
    DWORD_PTR found;
    // A short path is looked up by the shell itself; a longer one takes the branch below.
    if (FitsShortBuffer(*path)) {
        found = SHGetFileInfoW(path->c_str(), 0, &info, sizeof(info), SHGFI_TYPENAME | SHGFI_DISPLAYNAME);
    } else {
        // the shell takes no longer path: its kind from its name and attributes
        DWORD attributes = GetFileAttributesW(SystemPath(*path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return GetErrorFromFailedCall(GetLastError());
        // SHGFI_USEFILEATTRIBUTES makes the shell judge by the given name and attributes without
        // opening the item, so the last component is enough.
        found = SHGetFileInfoW(LastComponent(*path).c_str(), attributes, &info, sizeof(info),
                               SHGFI_TYPENAME | SHGFI_DISPLAYNAME | SHGFI_USEFILEATTRIBUTES);
    }
    if (!found)
        return GetErrorFromFailedCall(GetLastError());
    // The kind is appended, so a caller that wants it alone must pass an empty text.
    kind += info.szTypeName;
    return 0;
}

short GetFileAttributeWriteable(WStringPtr path, bool& writeable)
{
    DWORD attributes = GetFileAttributesW(SystemPath(*path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return GetErrorFromFailedCall(error);
        // nothing there: not writeable, and nothing is made
        writeable = false;
        return 0;
    }
    // Folders are settled before the read-only test, because on a folder that bit does not stop
    // new files from being made in it.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FolderTakesNewFile(*path, writeable);
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        // the system refuses to write it, whoever asks
        writeable = false;
        return 0;
    }
    return FileOpensForWriting(*path, writeable);
}

// A UNC path already names its server, and a local drive is settled without the network. Any other
// path is turned into its UNC form first; ERROR_NOT_CONNECTED there means no network drive stands
// behind it.
short GetFileAttributeIsNetwork(WStringPtr path, bool& network)
{
    std::wstring unc;
    if (PathIsUNCW(path->c_str())) {
        unc = *path;
    } else if (IsOnLocalDrive(*path)) {
        network = false;
        return 0;
    } else {
        DWORD error = UniversalName(*path, unc);
        if (error == ERROR_NOT_CONNECTED) {
            network = false;
            return 0;
        }
        if (error != NO_ERROR)
            return GetErrorFromFailedCall(error);
    }
    // A share of this same computer does not count as network: on a machine named MYPC,
    // "\\mypc\share" gives false, since case is ignored. The two -1 lengths mean zero-terminated
    // texts.
    network = CompareStringOrdinal(GetComputerNameFromUNC(unc).c_str(), -1, ThisComputersName().c_str(), -1,
                                   TRUE) != CSTR_EQUAL;
    return 0;
}

short GetFileAttributeVolumeFileSystem(WStringPtr path, std::wstring& fileSystem)
{
    // Cleared first, so a failure leaves an empty text; GetFileAttributeVolumeName instead leaves
    // its output as it was.
    fileSystem.clear();
    std::vector<wchar_t> name(MAX_PATH + 1, L'\0');
    if (short failure = VolumeInformation(*path, nullptr, name.data(), static_cast<DWORD>(name.size())))
        return failure;
    fileSystem = name.data();
    return 0;
}

short GetFileAttributeVolumeName(WStringPtr path, std::wstring& name)
{
    std::vector<wchar_t> label(MAX_PATH + 1, L'\0');
    if (short failure = VolumeInformation(*path, label.data(), nullptr, static_cast<DWORD>(label.size())))
        return failure;
    // A volume without a label gives an empty name and code 0.
    name = label.data();
    return 0;
}
