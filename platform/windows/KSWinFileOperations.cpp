// Copying files on Windows.
#include "KSWinErrors.h"
#include "KSWindows.h"
#include "Platform.h"

// One file, with the system's extended copy: no progress routine, no flags, so an existing
// destination file is overwritten.
short FileCopy(WStringPtr source, WStringPtr destination)
{
    if (CopyFileExW(source->c_str(), destination->c_str(), nullptr, nullptr, nullptr, 0))
        return 0;
    return GetErrorFromFailedCall(GetLastError());
}
