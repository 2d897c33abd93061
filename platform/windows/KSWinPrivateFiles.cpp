// Files written whole or in place through descriptors of their own (run-time library descriptors
// over the system's handles): private files made for writing, existing files opened to be
// rewritten, and what is done to either by descriptor.
#include "KSWindows.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>

#include "KSWinFileSecurity.h"
#include "KSWinLongPaths.h"
#include "Platform.h"

namespace {

// A size_t count may not fit the DWORD the system's calls take: 4 GiB would be cast to 0. With
// pieces of at most 1 GiB, a 3 GiB write takes at least three passes.
constexpr DWORD kLargestPiece = 1u << 30;

void SetSystemError(boost::system::error_code& error, DWORD code)
{
    error.assign(static_cast<int>(code), boost::system::system_category());
}

HANDLE HandleOf(int descriptor)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// Splits the offset into the halves an OVERLAPPED holds: 0x100000005 gives Offset 5 and OffsetHigh
// 1. The position goes with each call, so reads and writes do not depend on where the file pointer
// stands.
OVERLAPPED At(uint64_t offset)
{
    OVERLAPPED position = {};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// The descriptor of an open handle, which it closes from then on; -1 when none is left.
int DescriptorOf(HANDLE file, boost::system::error_code& error)
{
    if (file == INVALID_HANDLE_VALUE) {
        SetSystemError(error, GetLastError());
        return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    // The handle passes to the descriptor only on success, so here it is still this function's to
    // close. CreatePrivateFile looks for the code set here.
    if (descriptor < 0) {
        CloseHandle(file);
        SetSystemError(error, ERROR_TOO_MANY_OPEN_FILES);
        return -1;
    }
    error.clear();
    return descriptor;
}

bool CannotReserve(DWORD code)
{
    return code == ERROR_INVALID_PARAMETER || code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION ||
           code == ERROR_CALL_NOT_IMPLEMENTED;
}

}  // namespace

int CreatePrivateFile(const std::wstring& path, boost::system::error_code& error)
{
    KSPrivateSecurity security;
    if (!security.Attributes()) {
        SetSystemError(error, GetLastError());
        return -1;
    }
    const std::wstring name = SystemPath(path);
    const DWORD access = GENERIC_READ | GENERIC_WRITE | WRITE_DAC;
    // CREATE_NEW fails on a name already taken, so an existing file is neither emptied nor written
    // to under its old access list.
    const int descriptor = DescriptorOf(CreateFileW(name.c_str(), access, FILE_SHARE_READ, security.Attributes(),
                                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
                                        error);
    // When the descriptor failed after the creation, an empty file is left behind. DescriptorOf
    // has closed its handle, which did not share deletion, so it can be deleted by name.
    if (descriptor < 0 && error.value() == ERROR_TOO_MANY_OPEN_FILES)
        DeleteFileW(name.c_str());
    return descriptor;
}

int OpenFileForUpdate(const std::wstring& path, boost::system::error_code& error)
{
    HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Devices and pipes can be opened by name too, but have no length or offsets to work with. An
    // invalid handle skips this test, so DescriptorOf still reads CreateFileW's own error.
    if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        SetSystemError(error, ERROR_INVALID_PARAMETER);
        return -1;
    }
    return DescriptorOf(file, error);
}

// Makes a single read, so fewer bytes than asked may come back; a caller that wants them all goes
// on from the offset plus the result. For a count above zero, 0 without an error means the end of
// the file.
size_t ReadFileAt(int descriptor, uint64_t offset, void* bytes, size_t count, boost::system::error_code& error)
{
    error.clear();
    OVERLAPPED position = At(offset);
    DWORD read = 0;
    if (ReadFile(HandleOf(descriptor), bytes, static_cast<DWORD>(std::min<size_t>(count, kLargestPiece)), &read,
                 &position))
        return read;
    const DWORD code = GetLastError();
    // With an explicit position, a read at or past the end fails with this code.
    if (code != ERROR_HANDLE_EOF)
        SetSystemError(error, code);
    return 0;
}

size_t WriteFileAt(int descriptor, uint64_t offset, const void* bytes, size_t count, boost::system::error_code& error)
{
    error.clear();
    const char* next = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < count) {
        OVERLAPPED position = At(offset + done);
        DWORD written = 0;
        if (!WriteFile(HandleOf(descriptor), next + done, static_cast<DWORD>(std::min<size_t>(count - done, kLargestPiece)),
                       &written, &position)) {
            SetSystemError(error, GetLastError());
            return done;
        }
        // Without this test, a write that succeeds but takes no bytes would repeat for ever.
        if (written == 0) {
            SetSystemError(error, ERROR_WRITE_FAULT);
            return done;
        }
        done += written;
    }
    return done;
}

void ReserveFileSpace(int descriptor, uint64_t length, boost::system::error_code& error)
{
    error.clear();
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandleEx(HandleOf(descriptor), FileStandardInfo, &standard, sizeof(standard)))
        return SetSystemError(error, GetLastError());
    // what the file holds already needs no more room; a smaller allocation would cut it
    if (length <= static_cast<uint64_t>(standard.AllocationSize.QuadPart))
        return;
    FILE_ALLOCATION_INFO allocation;
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(length);
    // Raises the allocation only; the file's length stays until a write or SetFileLength moves it.
    if (SetFileInformationByHandle(HandleOf(descriptor), FileAllocationInfo, &allocation, sizeof(allocation)))
        return;
    const DWORD code = GetLastError();
    // The portable code lets a caller tell a volume that cannot reserve at all from a reservation
    // that failed, as on a full disk.
    if (CannotReserve(code))
        error = boost::system::errc::make_error_code(boost::system::errc::operation_not_supported);
    else
        SetSystemError(error, code);
}

void SetFileLength(int descriptor, uint64_t length, boost::system::error_code& error)
{
    error.clear();
    FILE_END_OF_FILE_INFO end;
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFileInformationByHandle(HandleOf(descriptor), FileEndOfFileInfo, &end, sizeof(end)))
        SetSystemError(error, GetLastError());
}

void SyncFile(int descriptor, boost::system::error_code& error)
{
    error.clear();
    if (!FlushFileBuffers(HandleOf(descriptor)))
        SetSystemError(error, GetLastError());
}

void GiveNewFileAccess(const std::wstring& path, int descriptor, boost::system::error_code& error)
{
    error.clear();
    if (DWORD code = GiveNewFileSecurity(HandleOf(descriptor), path))
        SetSystemError(error, code);
}

void CloseFile(int descriptor, boost::system::error_code& error)
{
    error.clear();
    // This closes the system's handle too. It reports through errno, hence the generic category
    // and not the system's.
    if (_close(descriptor) != 0)
        error.assign(errno, boost::system::generic_category());
}
