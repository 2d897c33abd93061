// A handle of the system closed on every way out.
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

private:
    HANDLE mHandle;
};
