// A handle of the system's (a file, a token) closed on every way out.
#pragma once

#include "KSWindows.h"

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : mHandle(handle) {}
    ~FileHandle()
    {
        if (IsOpen())
            CloseHandle(mHandle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return mHandle; }
    bool IsOpen() const { return mHandle != INVALID_HANDLE_VALUE && mHandle != nullptr; }
    // The handle, no longer closed here.
    HANDLE Release()
    {
        HANDLE handle = mHandle;
        mHandle = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE mHandle;
};
