// A file descriptor closed on every way out, unless released.
#pragma once

#include <unistd.h>

class KSDescriptor {
public:
    explicit KSDescriptor(int descriptor) : mDescriptor(descriptor) {}
    ~KSDescriptor() { Reset(-1); }
    KSDescriptor(const KSDescriptor&) = delete;
    KSDescriptor& operator=(const KSDescriptor&) = delete;
    int Get() const { return mDescriptor; }
    // Closes the one held and holds `descriptor`.
    void Reset(int descriptor)
    {
        if (mDescriptor >= 0)
            close(mDescriptor);
        mDescriptor = descriptor;
    }
    // The descriptor, no longer closed here.
    int Release()
    {
        const int released = mDescriptor;
        mDescriptor = -1;
        return released;
    }

private:
    int mDescriptor;
};
