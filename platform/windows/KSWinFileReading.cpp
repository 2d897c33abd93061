// Reading a whole regular file into memory of its own.
#include "KSWindows.h"

#include <new>

#include "KSErrorCodes.h"
#include "KSWinHandle.h"
#include "KSWinLongPaths.h"
#include "Platform.h"

namespace {

// Memory for `size` bytes that nothing has written yet.
std::shared_ptr<char> WholeMemory(size_t size)
{
    return std::shared_ptr<char>(new char[size], std::default_delete<char[]>());
}

constexpr DWORD kPart = 128 * 1024;

// Reads up to `size` bytes a part at a time; false when a read fails.
bool ReadAll(HANDLE file, char* bytes, size_t size, size_t& done, const KSBytesRead& partRead)
{
    done = 0;
    while (done < size) {
        const size_t left = size - done;
        const DWORD ask = left > kPart ? kPart : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!ReadFile(file, bytes + done, ask, &got, nullptr))
            return false;
        if (got == 0)
            break;
        done += got;
        if (partRead)
            partRead(bytes, done);
    }
    return true;
}

}  // namespace

short ReadRegularFile(const std::wstring& path, KSFileBytes& bytes, const KSBytesRead& partRead)
{
    KSWinHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // a pipe, a console or another device is no file on a disk
    if (file.Get() == INVALID_HANDLE_VALUE || GetFileType(file.Get()) != FILE_TYPE_DISK)
        return kserr::kFailedToOpenFile;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return kserr::kFailedToOpenFile;
    bytes = KSFileBytes();
    const uint64_t size = (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size == 0)
        return kserr::kNoError;
    if (size > SIZE_MAX)
        throw std::bad_alloc();
    std::shared_ptr<char> memory = WholeMemory(static_cast<size_t>(size));
    size_t read = 0;
    if (!ReadAll(file.Get(), memory.get(), static_cast<size_t>(size), read, partRead))
        return kserr::kFailedToOpenFile;
    bytes.data = std::move(memory);
    bytes.size = read;
    return kserr::kNoError;
}
