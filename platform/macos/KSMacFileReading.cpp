// Reading a whole regular file into memory of its own.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "KSErrorCodes.h"
#include "KSMacDescriptor.h"
#include "Platform.h"

namespace {

// Memory the C library's allocator keeps for use again when it is given back: a smaller file's
// bytes take it, so that memory read into a moment ago is read into again.
constexpr size_t kAllocatorKeeps = 32 * 1024 * 1024;

// Memory for `size` bytes that nothing has written yet. A larger file's memory is new to the
// process: its pages are made at once, since one by one, as the reading would touch them, a fresh
// page costs far more than its share of one request for all; and large pages where the system
// offers them, a fresh page costing about the same whatever its size.
std::shared_ptr<char> WholeMemory(size_t size)
{
    if (size < kAllocatorKeeps)
        return std::shared_ptr<char>(new char[size], std::default_delete<char[]>());
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(memory, size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    madvise(memory, size, MADV_POPULATE_WRITE);
#endif
    return std::shared_ptr<char>(static_cast<char*>(memory), [size](char* bytes) { munmap(bytes, size); });
}

constexpr size_t kPart = 128 * 1024;

// Reads up to `size` bytes a part at a time; the count read (less at the end of the file), or -1.
ssize_t ReadAll(int descriptor, char* bytes, size_t size, const KSBytesRead& partRead)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(descriptor, bytes + done, std::min(kPart, size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
        if (partRead)
            partRead(bytes, done);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

short ReadRegularFile(const std::wstring& path, KSFileBytes& bytes, const KSBytesRead& partRead)
{
    // never waits for a writer: a pipe opened without it answers at once, and is refused below
    KSDescriptor file(open(wstring_to_utf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return kserr::kFailedToOpenFile;
    bytes = KSFileBytes();
    const size_t size = static_cast<size_t>(status.st_size);
    if (size == 0)
        return kserr::kNoError;
    std::shared_ptr<char> memory = WholeMemory(size);
    ssize_t read = ReadAll(file.Get(), memory.get(), size, partRead);
    if (read < 0)
        return kserr::kFailedToOpenFile;
    bytes.data = std::move(memory);
    bytes.size = static_cast<size_t>(read);
    return kserr::kNoError;
}
