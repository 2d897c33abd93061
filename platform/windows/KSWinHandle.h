// A handle of the system's (a file, a token) closed on every way out, unless released.
#pragma once

#include "KSWindows.h"

class KSWinHandle {
public:
    explicit KSWinHandle(HANDLE handle) : mHandle(handle) {}
    ~KSWinHandle()
    {
        if (IsOpen())
            CloseHandle(mHandle);
    }
    KSWinHandle(const KSWinHandle&) = delete;
    KSWinHandle& operator=(const KSWinHandle&) = delete;
    HANDLE Get() const { return mHandle; }
    bool IsOpen() const { return mHandle && mHandle != INVALID_HANDLE_VALUE; }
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
