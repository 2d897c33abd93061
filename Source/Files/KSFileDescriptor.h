// A descriptor of the platform's file calls (CreatePrivateFile, OpenFileForUpdate), closed on every
// way out unless it was closed before.
#pragma once

#include <utility>

#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

#include "KSTemporaryNames.h"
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
    // Closes it after work that may have failed: `error` keeps that failure, or takes the close's.
    void CloseAfter(boost::system::error_code& error)
    {
        boost::system::error_code closed;
        Close(closed);
        if (!error)
            error = closed;
    }

    // A private file (CreatePrivateFile) made under a fresh unfinished name in `folder`, at `made`.
    // A name taken meanwhile is passed over for another.
    static KSFileDescriptor CreatePrivateIn(const boost::filesystem::path& folder, boost::filesystem::path& made,
                                            boost::system::error_code& error)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            made = KSTemporaryPathIn(folder);
            KSFileDescriptor created(CreatePrivateFile(made.wstring(), error));
            if (created.IsOpen() || error != boost::system::errc::file_exists)
                return created;
        }
        return KSFileDescriptor();
    }

private:
    int mDescriptor = -1;
};
