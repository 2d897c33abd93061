// Reading a whole regular file into memory of its own.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "KSErrorCodes.h"
#include "Platform.h"

namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : mDescriptor(descriptor) {}
    ~Descriptor()
    {
        if (mDescriptor >= 0)
            close(mDescriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return mDescriptor; }

private:
    int mDescriptor;
};

// Memory for `size` bytes, its pages made at once: one by one, as the reading would touch them, a
// fresh page costs far more than its share of one request for all.
std::shared_ptr<char> WholeMemory(size_t size)
{
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE;
#endif
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return std::shared_ptr<char>(static_cast<char*>(memory), [size](char* bytes) { munmap(bytes, size); });
}

// Reads up to `size` bytes; the count read (less at the end of the file), or -1.
ssize_t ReadAll(int descriptor, char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(descriptor, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

short ReadRegularFile(const std::wstring& path, KSFileBytes& bytes)
{
    // never waits for a writer: a pipe opened without it answers at once, and is refused below
    Descriptor file(open(wstring_to_utf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return kserr::kFailedToOpenFile;
    bytes = KSFileBytes();
    const size_t size = static_cast<size_t>(status.st_size);
    if (size == 0)
        return kserr::kNoError;
    std::shared_ptr<char> memory = WholeMemory(size);
    ssize_t read = ReadAll(file.Get(), memory.get(), size);
    if (read < 0)
        return kserr::kFailedToOpenFile;
    bytes.data = std::move(memory);
    bytes.size = static_cast<size_t>(read);
    return kserr::kNoError;
}
