// Owners of what the zip engine opens: the archive, one entry read from it, an output file, and
// a password that is wiped from memory when it goes.
#pragma once

#include <string>

#include <boost/filesystem/operations.hpp>
#include <zip.h>

#include "Platform.h"

class KSZipArchive {
public:
    KSZipArchive() : mArchive(nullptr) {}
    KSZipArchive(const std::string& path, int flags) : mArchive(zip_open(path.c_str(), flags, &mOpenError)) {}
    ~KSZipArchive() { Discard(); }
    KSZipArchive(const KSZipArchive&) = delete;
    KSZipArchive& operator=(const KSZipArchive&) = delete;

    explicit operator bool() const { return mArchive != nullptr; }
    zip_t* get() const { return mArchive; }

    // Writes the changes (zip_close); false when that fails, and the archive is then discarded.
    // `libraryError` receives libzip's code of the failure, `reason` its text.
    bool Close(int* libraryError = nullptr, std::string* reason = nullptr)
    {
        if (!mArchive)
            return true;
        if (zip_close(mArchive) == 0) {
            mArchive = nullptr;
            return true;
        }
        if (libraryError)
            *libraryError = zip_error_code_zip(zip_get_error(mArchive));
        if (reason)
            *reason = zip_error_strerror(zip_get_error(mArchive));
        Discard();
        return false;
    }
    // Takes over an archive opened otherwise (null for none).
    void Adopt(zip_t* archive)
    {
        Discard();
        mArchive = archive;
    }
    // Leaves the file on disk as it was (zip_discard).
    void Discard()
    {
        if (mArchive)
            zip_discard(mArchive);
        mArchive = nullptr;
    }

private:
    int mOpenError = 0;
    zip_t* mArchive;
};

class KSZipEntryReader {
public:
    KSZipEntryReader(zip_t* archive, zip_uint64_t index) : mEntry(zip_fopen_index(archive, index, 0)) {}
    ~KSZipEntryReader() { Close(); }
    KSZipEntryReader(const KSZipEntryReader&) = delete;
    KSZipEntryReader& operator=(const KSZipEntryReader&) = delete;

    explicit operator bool() const { return mEntry != nullptr; }
    zip_file_t* get() const { return mEntry; }
    void Close()
    {
        if (mEntry)
            zip_fclose(mEntry);
        mEntry = nullptr;
    }

private:
    zip_file_t* mEntry;
};

// A file written by descriptor, this user's alone while it is written; removed again unless Keep()
// is called once it is complete.
class KSOutputFile {
public:
    KSOutputFile(const boost::filesystem::path& path, bool exclusive)
        : mPath(path), mDescriptor(CreateOutputDescriptor(path, exclusive, mFailure))
    {
    }
    ~KSOutputFile()
    {
        if (!Close() || !mKept)
            Remove();
    }
    KSOutputFile(const KSOutputFile&) = delete;
    KSOutputFile& operator=(const KSOutputFile&) = delete;

    explicit operator bool() const { return mDescriptor >= 0; }
    // Why the file could not be made (Platform.h's CreateOutputDescriptor).
    short Failure() const { return mFailure; }
    bool Write(const void* bytes, size_t count) { return WriteOutputDescriptor(mDescriptor, bytes, count); }
    // Gives the file its final mode, closes it and keeps it; false (and the file removed) when it
    // could not be kept.
    bool Keep()
    {
        const bool finished = mDescriptor < 0 || FinishOutputDescriptor(mDescriptor);
        mKept = Close() && finished;
        if (!mKept)
            Remove();
        return mKept;
    }

private:
    bool Close()
    {
        if (mDescriptor < 0)
            return true;
        const bool closed = CloseOutputDescriptor(mDescriptor);
        mDescriptor = -1;
        mClosedOnce = true;
        return closed;
    }
    void Remove()
    {
        if (!mClosedOnce)
            return;
        boost::system::error_code error;
        boost::filesystem::remove(mPath, error);
        mClosedOnce = false;
    }

    boost::filesystem::path mPath;
    short mFailure = 0;
    int mDescriptor;
    bool mKept = false;
    bool mClosedOnce = false;
};

// A password, overwritten before its memory is given back.
class KSSecretText {
public:
    explicit KSSecretText(StringPtr text) : mText(text ? std::move(text) : MakeStringPtr(std::string())) {}
    ~KSSecretText()
    {
        volatile char* bytes = &(*mText)[0];
        for (size_t i = 0; i < mText->size(); ++i)
            bytes[i] = 0;
    }
    KSSecretText(const KSSecretText&) = delete;
    KSSecretText& operator=(const KSSecretText&) = delete;

    // Hands the password on to an owner that wipes it in turn.
    StringPtr Release()
    {
        StringPtr text = std::move(mText);
        mText = MakeStringPtr(std::string());
        return text;
    }
    const std::string& Text() const { return *mText; }
    bool Empty() const { return mText->empty(); }

private:
    StringPtr mText;
};
