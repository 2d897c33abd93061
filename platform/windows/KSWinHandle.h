// A handle of the system's closed on every way out, unless released: KSWinHandle for a file or a
// token, KSWinFindHandle for a folder search.
#pragma once

#include "KSWindows.h"

template <BOOL(WINAPI* Close)(HANDLE)>
class KSWinHandleOf {
public:
    explicit KSWinHandleOf(HANDLE handle) : mHandle(handle) {}
    ~KSWinHandleOf()
    {
        if (IsOpen())
            Close(mHandle);
    }
    KSWinHandleOf(const KSWinHandleOf&) = delete;
    KSWinHandleOf& operator=(const KSWinHandleOf&) = delete;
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

using KSWinHandle = KSWinHandleOf<CloseHandle>;
using KSWinFindHandle = KSWinHandleOf<FindClose>;
