// A descriptor of the platform's file calls (CreatePrivateFile, OpenFileForUpdate), closed on every
// way out unless it was closed before.
#pragma once

#include <utility>

#include <boost/system/error_code.hpp>

#include "Platform.h"

class KSFileDescriptor {
public:
    KSFileDescriptor() = default;
    explicit KSFileDescriptor(int descriptor) : mDescriptor(descriptor) {}
    ~KSFileDescriptor()
    {
        boost::system::error_code ignored;
        Close(ignored);
    }
    KSFileDescriptor(KSFileDescriptor&& other) noexcept : mDescriptor(std::exchange(other.mDescriptor, -1)) {}
    KSFileDescriptor& operator=(KSFileDescriptor&& other) noexcept
    {
        std::swap(mDescriptor, other.mDescriptor);
        return *this;
    }
    KSFileDescriptor(const KSFileDescriptor&) = delete;
    KSFileDescriptor& operator=(const KSFileDescriptor&) = delete;

    bool IsOpen() const { return mDescriptor >= 0; }
    int Get() const { return mDescriptor; }
    // `error` when what was written could not be kept.
    void Close(boost::system::error_code& error)
    {
        error.clear();
        if (IsOpen())
            CloseFile(std::exchange(mDescriptor, -1), error);
    }

private:
    int mDescriptor = -1;
};
