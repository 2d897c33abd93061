// Platform start and the user's name on Windows.
#include <fcntl.h>
#include <stdlib.h>

#include "KSWindows.h"

#include "Platform.h"

// Files opened without an explicit mode are read and written byte for byte: the log's lines end
// with exactly the characters the logger writes.
void InitialiseForPlatform()
{
    _fmode = _O_BINARY;
}

// The login name in the system's ANSI code page; empty when the system cannot tell.
std::string GetUserName()
{
    char name[257] = {0};
    DWORD size = sizeof(name);
    if (!GetUserNameA(name, &size))
        return std::string();
    return std::string(name);
}
