#include "KSZlib.h"

#include <algorithm>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "KSEntryNames.h"
#include "KSErrorCodes.h"
#include "KSErrorText.h"
#include "KSFileSystemHelpers.h"
#include "KSHostFacts.h"
#include "KSLogger.h"
#include "KSResultListHolder.h"
#include "KSStatusDialog.h"
#include "KSTexts.h"
#include "KSZipHandles.h"

namespace fs = boost::filesystem;

namespace {

// log lines
constexpr const char* kCannotOpenForWriting = "can't open zip archive";
constexpr const char* kCannotClose = "can't close zip archive";
constexpr const char* kUnzipTo = "UnZip to dir: ";
constexpr const char* kCannotOpen = "Can't open zip archive: ";
constexpr const char* kNumberOfFiles = "Number of files in archive: ";
constexpr const char* kUnzipItem = "UnZip item[";
constexpr const char* kCannotStatItem = "Can't read item[";
constexpr const char* kItemIgnored = "Item ignored: ";
constexpr const char* kCannotCreateFolder = "Can't create folder at path: ";
constexpr const char* kWrongPassword = "Can't read file from zip, may be set incorrect password";
constexpr const char* kNoPassword = "Can't read file from zip, try set encode password";
constexpr const char* kCannotWrite = "Can't write file";
constexpr const char* kCannotRead = "Can't read file from zip.";
// messages
constexpr const wchar_t* kCannotOpenMessage = L"Can't open zip archiv";
constexpr const wchar_t* kCannotCreateFolderMessage = L"Can't create output directory for unzip archive";
constexpr const wchar_t* kCannotReadMessage = L"Can't read file from zip";
constexpr const wchar_t* kCannotCloseMessage = L"Can't close zip archive";
constexpr const wchar_t* kCannotWriteAt = L"Can't write file - ";

constexpr size_t kCopyPiece = 256 * 1024;

fs::path PathOfUTF8(const std::string& utf8)
{
    return fs::path(utf8_to_wstring(utf8));
}

std::string UTF8OfPath(const fs::path& path)
{
    return wstring_to_utf8(path.wstring());
}

// ---- Zip

class KSZipWriter {
public:
    KSZipWriter(zip_t* archive, const fs::path& base, int level, const KSSecretText& password)
        : mArchive(archive), mBase(base), mLevel(level), mPassword(password)
    {
    }

    // Adds one listed item; false when the user cancelled.
    bool AddItem(const fs::path& item)
    {
        if (!fs::is_directory(fs::status(item)))
            return AddFile(item, true);
        AddFolder(item);
        for (fs::recursive_directory_iterator it(item), end; it != end; ++it) {
            if (fs::is_directory(it->status()))
                AddFolder(it->path());
            else if (!AddFile(it->path(), false))
                return false;
        }
        return true;
    }

private:
    std::string EntryName(const fs::path& path) const
    {
        return EntryNameOfRelativePath(NaiveUncomplete(path, mBase));
    }

    // The base folder itself has no name and gets no entry.
    void AddFolder(const fs::path& folder)
    {
        const std::string name = EntryName(folder);
        if (!name.empty())
            zip_dir_add(mArchive, name.c_str(), 0);
    }

    // A file named directly replaces no entry and is declared UTF-8; one found in a folder replaces
    // an entry of its name. Refused entries are simply missing. False when the user cancelled.
    bool AddFile(const fs::path& file, bool direct)
    {
        const std::string name = EntryName(file);
        if (!IsPassedOverWhenAdding(file) && !name.empty())
            AddFileEntry(file, name, direct);
        return !ProgressStepCancelled();
    }

    void AddFileEntry(const fs::path& file, const std::string& name, bool direct)
    {
        zip_source_t* source = zip_source_file(mArchive, UTF8OfPath(file).c_str(), 0, 0);
        if (!source)
            return;
        const zip_int64_t index =
            zip_file_add(mArchive, name.c_str(), source, direct ? ZIP_FL_ENC_UTF_8 : ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            return;
        }
        const zip_uint64_t entry = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(mArchive, entry, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(mLevel));
        if (!mPassword.Empty())
            zip_file_set_encryption(mArchive, entry, direct ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE,
                                    mPassword.Text().c_str());
    }

    zip_t* mArchive;
    fs::path mBase;
    int mLevel;
    const KSSecretText& mPassword;
};

// The close failed where the existing archive was to make way for the new one.
bool ReplacementFailed(int libraryError)
{
    return libraryError == ZIP_ER_TMPOPEN || libraryError == ZIP_ER_RENAME || libraryError == ZIP_ER_REMOVE;
}

// ---- UnZip

enum class KSEntryEnd {
    Next,    // go on with the next entry
    Stop,    // close the archive and answer the status
    Cancel,  // close the archive and answer 0
};

class KSUnzipRun {
public:
    KSUnzipRun(zip_t* archive, const std::string& destination, const std::string& replace,
               const std::vector<std::string>& names, bool withPassword, std::wstring& message)
        : mArchive(archive), mDestination(PathOfUTF8(destination)), mReplace(replace), mNames(names),
          mWithPassword(withPassword), mMessage(message), mPiece(kCopyPiece)
    {
    }

    short Status() const { return mStatus; }

    // Every entry in turn; false when the user cancelled.
    bool Run()
    {
        for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(std::max<zip_int64_t>(zip_get_num_entries(mArchive, 0), 0));
             ++i) {
            const KSEntryEnd end = Extract(i);
            if (end == KSEntryEnd::Cancel)
                return false;
            if (end == KSEntryEnd::Stop)
                return true;
        }
        return true;
    }

    void Fail(short status, const std::wstring& message)
    {
        mStatus = status;
        mMessage = message;
    }

private:
    enum class Conflict { Write, Replace, Skip, Stop };
    enum class Copied { Whole, ReadFailed, WriteFailed };

    KSEntryEnd Extract(zip_uint64_t index)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(mArchive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            KS_LOG(debug) << kCannotStatItem << index + 1 << "]";
            return KSEntryEnd::Next;
        }
        const std::string name = stat.name;
        KS_LOG(info) << kUnzipItem << index + 1 << "]: " << name;
        const fs::path relative = PathOfUTF8(name);
        fs::path target = mDestination / relative;
        target.make_preferred();
        if (IsPassedOverWhenExtracting(name))
            return Ignored(name);
        if (!mNames.empty() && std::find(mNames.begin(), mNames.end(), name) == mNames.end())
            return Ignored(name, target, KSResultListHolder::kSkipped);
        const bool folderEntry = !name.empty() && name.back() == '/';
        if (IsRootedName(name) || !LiesInside(target, mDestination) || PassesThroughLink(mDestination, relative) ||
            (!folderEntry && ExpandsBeyondLimit(stat.size, stat.comp_size)))
            return Ignored(name, target, KSResultListHolder::kFailed);
        const fs::path written = target.lexically_normal();
        if (folderEntry) {
            CreateFolder(written);
            return KSEntryEnd::Next;
        }
        return ExtractFile(index, stat, target, written);
    }

    // Passed over: listed as `type` when a type is given, logged, and one progress step.
    KSEntryEnd Ignored(const std::string& name, const fs::path& target = fs::path(), int type = 0)
    {
        if (type != 0)
            KSResultListHolder::Instance().AddItem(target.wstring(), type);
        KS_LOG(info) << kItemIgnored << name;
        return ProgressStepCancelled() ? KSEntryEnd::Cancel : KSEntryEnd::Next;
    }

    // Makes the folder and the missing ones above it; a failure is noted and the run goes on.
    void CreateFolder(const fs::path& folder)
    {
        boost::system::error_code error;
        fs::create_directories(folder, error);
        if (error || !fs::is_directory(fs::status(folder, error))) {
            KS_LOG(error) << kCannotCreateFolder << UTF8OfPath(folder);
            Fail(kserr::kUnknownError, ErrorText(kserr::kUnknownError, kCannotCreateFolderMessage));
        }
    }

    KSEntryEnd ExtractFile(zip_uint64_t index, const zip_stat_t& stat, const fs::path& target, const fs::path& written)
    {
        KSZipEntryReader entry(mArchive, index);
        if (!entry) {
            const char* line = mWithPassword ? kWrongPassword : kNoPassword;
            KS_LOG(error) << line;
            Fail(kserr::kUnknownError, ErrorText(kserr::kUnknownError, utf8_to_wstring(line)));
            return KSEntryEnd::Stop;
        }
        boost::system::error_code error;
        if (!fs::exists(written.parent_path(), error))
            CreateFolder(written.parent_path());
        Conflict conflict = Conflict::Write;
        if (fs::exists(fs::symlink_status(written, error)))
            conflict = ResolveConflict(stat, target, written);
        if (conflict == Conflict::Stop)
            return KSEntryEnd::Stop;
        if (conflict == Conflict::Skip)
            return KSEntryEnd::Next;
        KSOutputFile file(written.wstring());
        if (!file)
            return WriteFailed(target);
        const Copied copied = Copy(entry.get(), file, stat);
        if (!file.Close() || copied == Copied::WriteFailed) {
            fs::remove(written, error);
            return WriteFailed(target);
        }
        if (copied == Copied::ReadFailed) {
            // what was read is not the entry: nothing of it stays
            fs::remove(written, error);
            KS_LOG(error) << kCannotRead;
            Fail(kserr::kUnknownError, ErrorText(kserr::kUnknownError, kCannotReadMessage));
            KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kFailed);
            return ProgressStepCancelled() ? KSEntryEnd::Cancel : KSEntryEnd::Next;
        }
        if (ProgressStepCancelled())
            return KSEntryEnd::Cancel;
        if (conflict == Conflict::Replace)
            KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kReplaced);
        KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kProcessed);
        return KSEntryEnd::Next;
    }

    // The file cannot be made or written: listed as failed, and the run stops.
    KSEntryEnd WriteFailed(const fs::path& target)
    {
        KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kFailed);
        KS_LOG(error) << kCannotWrite;
        Fail(kserr::kCannotWriteFile, ErrorText(kserr::kCannotWriteFile, kCannotWriteAt + target.wstring()));
        return KSEntryEnd::Stop;
    }

    // Copies exactly the entry's size; an entry that ends before it, holds more or fails its check
    // is a read failure.
    Copied Copy(zip_file_t* entry, KSOutputFile& file, const zip_stat_t& stat)
    {
        zip_uint64_t left = stat.size;
        while (left > 0) {
            const zip_int64_t read = zip_fread(entry, mPiece.data(), std::min<zip_uint64_t>(left, mPiece.size()));
            if (read <= 0)
                return Copied::ReadFailed;
            if (!file.Write(mPiece.data(), static_cast<size_t>(read)))
                return Copied::WriteFailed;
            left -= static_cast<zip_uint64_t>(read);
        }
        const zip_int64_t beyond = zip_fread(entry, mPiece.data(), 1);
        if (beyond == 0 || (beyond < 0 && HasNoChecksum(stat) && zip_error_code_zip(zip_file_get_error(entry)) == ZIP_ER_CRC))
            return Copied::Whole;
        return Copied::ReadFailed;
    }

    // A WinZip AES entry of the second kind records no CRC (0); the library of this version checks
    // one anyway for entries of 20 bytes and more.
    static bool HasNoChecksum(const zip_stat_t& stat)
    {
        const bool aes = stat.encryption_method == ZIP_EM_AES_128 || stat.encryption_method == ZIP_EM_AES_192 ||
                         stat.encryption_method == ZIP_EM_AES_256;
        return aes && stat.crc == 0;
    }

    Conflict ResolveConflict(const zip_stat_t& stat, const fs::path& target, const fs::path& written)
    {
        if (mReplace == "replaceSkip") {
            KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kSkipped);
            return Conflict::Skip;
        }
        if (mReplace == "replaceSilently")
            return RemoveExisting(target, written);
        if (mReplace == "replaceAsk" && mStatus == 0 && !RunningOnServer())
            return Ask(stat, target, written);
        if (mReplace == "replaceUpdate" && mStatus == 0)
            return Update(stat, target, written);
        KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kFailed);
        Fail(kserr::kFileAlreadyExists, FileAlreadyExists(target.wstring()));
        return Conflict::Stop;
    }

    Conflict RemoveExisting(const fs::path& target, const fs::path& written)
    {
        boost::system::error_code error;
        fs::remove(written, error);
        if (!error)
            return Conflict::Replace;
        KS_LOG(error) << error.message();
        Fail(kserr::kFileIsReadOnly, FileReadOnly(target.wstring()));
        return Conflict::Stop;
    }

    Conflict Ask(const zip_stat_t& stat, const fs::path& target, const fs::path& written)
    {
        std::wstring entryTime, fileTime;
        const int64_t entrySeconds = static_cast<int64_t>(stat.mtime);
        GetFileDataTimeFromTime(entrySeconds, entryTime);
        mStatus = GetFileAttributeDataTime(MakeWStringPtr(written.wstring()), MakeStringPtr("modified"), fileTime);
        if (mStatus != 0)
            mMessage = DateReadFailure(mStatus);
        const bool replace = ConfirmReplace({target.wstring(), GetFileSize(written.wstring()), fileTime},
                                            {std::wstring(), static_cast<int64_t>(stat.size), entryTime});
        if (replace)
            return Conflict::Replace;
        KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kSkipped);
        return Conflict::Skip;
    }

    Conflict Update(const zip_stat_t& stat, const fs::path& target, const fs::path& written)
    {
        int64_t fileSeconds = 0;
        mStatus = GetFileAttributeDataTime(MakeWStringPtr(written.wstring()), MakeStringPtr("modified"), fileSeconds);
        if (mStatus != 0)
            mMessage = DateReadFailure(mStatus);
        if (static_cast<int64_t>(stat.mtime) - fileSeconds > 0)
            return Conflict::Replace;
        KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kSkipped);
        return Conflict::Skip;
    }

    // The text of a date read that failed: its code's text.
    static std::wstring DateReadFailure(short code)
    {
        std::wstring line = GetRunTimeErrorText(code);
        line.pop_back();  // its carriage return
        return line;
    }

    zip_t* mArchive;
    fs::path mDestination;
    std::string mReplace;
    const std::vector<std::string>& mNames;
    bool mWithPassword;
    std::wstring& mMessage;
    std::vector<char> mPiece;
    short mStatus = 0;
};

}  // namespace

int DeflateLevel(const std::string& keyword)
{
    if (keyword == "lowCompression")
        return 1;
    if (keyword == "normalCompression")
        return 6;
    return 9;
}

int Zip(const std::vector<std::wstring>& items, const fs::path& archive, const fs::path& base, StringPtr compression,
        StringPtr password, KSZipExisting existing)
{
    const KSSecretText secret(std::move(password));
    const int level = DeflateLevel(compression ? *compression : std::string());
    const int flags = ZIP_CREATE | (existing == KSZipExisting::Replace ? ZIP_TRUNCATE : 0);
    KSZipArchive zip(UTF8OfPath(archive), flags);
    if (!zip) {
        KS_LOG(error) << kCannotOpenForWriting;
        return kZipNotWritten;
    }
    if (!secret.Empty())
        zip_set_default_password(zip.get(), secret.Text().c_str());
    KSZipWriter writer(zip.get(), base, level, secret);
    for (const std::wstring& item : items)
        if (!writer.AddItem(fs::path(item)))
            return kZipWritten;  // cancelled: the archive is discarded unwritten
    int libraryError = 0;
    if (zip.Close(&libraryError))
        return kZipWritten;
    KS_LOG(error) << kCannotClose;
    return existing == KSZipExisting::Replace && ReplacementFailed(libraryError) ? kZipNotReplaced : kZipNotWritten;
}

short UnZip(const std::string& archive, std::string& destination, StringPtr replace,
            const std::vector<std::string>& names, StringPtr password, std::wstring& message)
{
    const KSSecretText secret(std::move(password));
    if (destination.empty())
        destination = UTF8OfPath(PathOfUTF8(archive).parent_path()) + "/";
    KS_LOG(debug) << kUnzipTo << destination;
    KSZipArchive zip(archive, 0);
    if (!zip) {
        KS_LOG(error) << kCannotOpen << archive;
        message = ErrorText(kserr::kUnknownError, kCannotOpenMessage);
        return kserr::kUnknownError;
    }
    if (!secret.Empty())
        zip_set_default_password(zip.get(), secret.Text().c_str());
    KS_LOG(debug) << kNumberOfFiles << zip_get_num_entries(zip.get(), 0);
    KSUnzipRun run(zip.get(), destination, replace ? *replace : std::string(), names, !secret.Empty(), message);
    if (!run.Run())
        return 0;  // cancelled
    if (!zip.Close()) {
        KS_LOG(error) << kCannotClose;
        run.Fail(kserr::kUnknownError, ErrorText(kserr::kUnknownError, kCannotCloseMessage));
    }
    return run.Status();
}

short ListFilesInZip(StringPtr archive, std::vector<std::string>& names)
{
    KSZipArchive zip(archive ? *archive : std::string(), ZIP_RDONLY);
    if (!zip)
        return kserr::kIncorrectPath;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0)
            continue;
        const char* name = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
        if (name)
            names.push_back(name);
    }
    zip.Close();
    return 0;
}

short CountFilesInZip(const std::string& archive, int64_t& count)
{
    KSZipArchive zip(archive, ZIP_RDONLY);
    if (!zip)
        return kserr::kIncorrectPath;
    const zip_int64_t entries = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &stat) == 0)
            ++count;
    }
    zip.Close();
    return 0;
}
