// Output files on macOS: opened for writing only, never through a symbolic link at their name.
#include <fcntl.h>
#include <unistd.h>

#include "Platform.h"

std::FILE* CreateOutputFile(const std::wstring& path)
{
    int fd = open(wstring_to_utf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (!file)
        close(fd);
    return file;
}
