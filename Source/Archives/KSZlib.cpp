#include "KSZlib.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "KSEntryNames.h"
#include "KSErrorCodes.h"
#include "KSFileStreams.h"
#include "KSErrorText.h"
#include "KSFileSystemHelpers.h"
#include "KSHostFacts.h"
#include "KSItemStatus.h"
#include "KSLogger.h"
#include "KSPathConversion.h"
#include "KSResultListHolder.h"
#include "KSStatusDialog.h"
#include "KSTemporaryNames.h"
#include "KSTexts.h"
#include "KSUTF8Check.h"
#include "KSZipHandles.h"
#include "KSZipReader.h"

namespace fs = boost::filesystem;

namespace {

// log lines
constexpr const char* kCannotOpenForWriting = "can't open zip archive";
constexpr const char* kCannotClose = "can't close zip archive";
constexpr const char* kCannotAddFile = "Zip archive cannot read file: ";
constexpr const char* kNotARegularFile = " (not a regular file)";
constexpr const char* kNamedTwice = "Zip archive would hold two items named ";
constexpr const char* kLibraryReason = "Zip library: ";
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
constexpr const char* kEntryRefused = "Entry refused, ";
constexpr const char* kLeftOutOfList = "Entry left out, its record is one the zip library refuses or its name is not text: item[";
constexpr const char* kUnreadableDirectory = "Can't read the entries' places in zip archive: ";
constexpr const char* kNoFreeSpace = "Not enough free space to unzip into ";
constexpr const char* kBytesDeclared = " bytes declared, ";
constexpr const char* kBytesFree = " bytes free";
constexpr const char* kCannotCreateBeside = "Can't create the new file beside the existing one";
// messages
constexpr const wchar_t* kCannotOpenMessage = L"Can't open zip archiv";
constexpr const wchar_t* kCannotCreateFolderMessage = L"Can't create output directory for unzip archive";
constexpr const wchar_t* kCannotReadMessage = L"Can't read file from zip";
constexpr const wchar_t* kCannotCloseMessage = L"Can't close zip archive";
constexpr const wchar_t* kCannotWriteAt = L"Can't write file - ";
constexpr const wchar_t* kNoFreeSpaceAt = L"Can't write file, not enough free space - ";

// why an entry is refused
constexpr const char* kLeavesDestination = "its name leaves the destination folder";
constexpr const char* kPassesLink = "its path passes through a link";
constexpr const char* kUnsoundData = "its data overlaps another entry's or lies outside the archive";
constexpr const char* kBadRecord = "its record is one the zip library refuses or its name is not text";
constexpr const char* kZeroInName = "its name holds a zero byte";
constexpr const char* kSystemRefuses = "the system refuses its name or its path";

constexpr size_t kCopyPiece = 256 * 1024;
constexpr int kNamesTried = 16;  // fresh names of ours for a file, each made only where none is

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
    KSZipWriter(zip_t* archive, const fs::path& base, int level, const KSSecretText& password, bool severalItems)
        : mArchive(archive), mBase(base), mLevel(level), mPassword(password), mSeveralItems(severalItems)
    {
    }

    // Adds one listed item; false when the run ends there: the user cancelled, or a file cannot be
    // read or a name would be taken twice (Ended() tells). An item outside the base folder is named
    // from its own folder, as is its tree.
    bool AddItem(const fs::path& item)
    {
        mItem = item;
        mItemBase = ClimbsOut(NaiveUncomplete(item, mBase)) ? item.parent_path() : mBase;
        if (!fs::is_directory(fs::status(item)))
            return AddFile(item, true);
        if (!AddFolder(item))
            return false;
        for (fs::recursive_directory_iterator it(item), end; it != end; ++it) {
            const bool added = fs::is_directory(it->status()) ? AddFolder(it->path()) : AddFile(it->path(), false);
            if (!added)
                return false;
        }
        return true;
    }

    KSZipOutcome Ended() const { return mEnded; }
    // The item whose name another item took.
    const fs::path& Clashing() const { return mItem; }

    // After a failed close: logs each added file that cannot be read, with the library's reason.
    // False when every one can be read.
    bool LogUnreadableFiles(const std::string& reason) const
    {
        bool any = false;
        for (const fs::path& file : mFiles) {
            KSInputFileStream in(file, std::ios::binary);
            if (in)
                continue;
            KS_LOG(error) << kCannotAddFile << PathAsLibraryText(file) << " (" << reason << ")";
            any = true;
        }
        return any;
    }

private:
    std::string EntryName(const fs::path& path) const
    {
        return EntryNameOfRelativePath(NaiveUncomplete(path, mItemBase));
    }

    // Each name is taken by one listed item only: a second one would replace the first's entries.
    bool Claim(std::string name)
    {
        if (!mSeveralItems)
            return true;
        if (!name.empty() && name.back() == '/')
            name.pop_back();
        const auto claimed = mClaimed.emplace(name, mItem);
        if (claimed.second || claimed.first->second == mItem)
            return true;
        KS_LOG(error) << kNamedTwice << name << ": " << PathAsLibraryText(claimed.first->second) << ", "
                      << PathAsLibraryText(mItem);
        mEnded = kZipNamesClash;
        return false;
    }

    // The base folder itself has no name and gets no entry.
    bool AddFolder(const fs::path& folder)
    {
        const std::string name = EntryName(folder);
        if (name.empty())
            return true;
        if (!Claim(name))
            return false;
        zip_dir_add(mArchive, name.c_str(), 0);
        return true;
    }

    // A file named directly replaces no entry and is declared UTF-8; one found in a folder replaces
    // an entry of its name. Refused entries are simply missing. Only a regular file is read: a pipe
    // would wait for a writer, a device may never end.
    bool AddFile(const fs::path& file, bool direct)
    {
        const std::string name = EntryName(file);
        if (!IsPassedOverWhenAdding(file) && !name.empty()) {
            if (!Claim(name))
                return false;
            if (!ItemIsRegularFile(file)) {
                KS_LOG(error) << kCannotAddFile << PathAsLibraryText(file) << kNotARegularFile;
                mEnded = kZipNotWritten;
                return false;
            }
            AddFileEntry(file, name, direct);
        }
        if (!ProgressStepCancelled())
            return true;
        mEnded = kZipWritten;
        return false;
    }

    void AddFileEntry(const fs::path& file, const std::string& name, bool direct)
    {
        zip_source_t* source = zip_source_file(mArchive, PathAsLibraryText(file).c_str(), 0, 0);
        if (!source)
            return;
        const zip_int64_t index =
            zip_file_add(mArchive, name.c_str(), source, direct ? ZIP_FL_ENC_UTF_8 : ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            return;
        }
        mFiles.push_back(file);
        const zip_uint64_t entry = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(mArchive, entry, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(mLevel));
        if (!mPassword.Empty())
            zip_file_set_encryption(mArchive, entry, direct ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE,
                                    mPassword.Text().c_str());
    }

    zip_t* mArchive;
    fs::path mBase;
    fs::path mItem;
    fs::path mItemBase;
    int mLevel;
    const KSSecretText& mPassword;
    bool mSeveralItems;
    std::unordered_map<std::string, fs::path> mClaimed;  // entry name, the item it came from
    std::vector<fs::path> mFiles;  // the files added, which the library reads at the close
    KSZipOutcome mEnded = kZipWritten;
};

// The close failed where the existing archive was to make way for the new one.
// The archive written under a name of ours takes its own name, keeping the permissions of the one
// it replaces. libzip writes no file for an archive without entries, and removes the one it
// replaces; so does this.
int TakeArchiveName(const fs::path& written, const fs::path& archive, KSZipExisting existing)
{
    boost::system::error_code error;
    if (!fs::exists(fs::symlink_status(written, error))) {
        if (existing == KSZipExisting::Replace)
            fs::remove(archive, error);
        return kZipWritten;
    }
    const fs::file_status old = fs::status(archive, error);
    if (fs::is_regular_file(old))
        fs::permissions(written, old.permissions(), error);
    fs::rename(written, archive, error);
    if (!error)
        return kZipWritten;
    KS_LOG(error) << kCannotClose << ": " << error.message();
    fs::remove(written, error);
    return existing == KSZipExisting::Replace ? kZipNotReplaced : kZipNotWritten;
}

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

// The path an entry is really written at, split where the destination ends.
struct KSEntryPath {
    fs::path written;                  // its "." and ".." resolved by text unless it has none
    fs::path base;                     // the destination, in the form `written` begins with
    std::vector<fs::path> components;  // below the destination
    std::vector<fs::path> named;       // a name with "..": its components before the first one
};

// What stands on the way to an entry's file or folder below the destination.
struct KSEntryWay {
    bool throughLink = false;  // a link lies on the way, or is the item itself
    size_t firstMissing = 0;   // the first component that does not exist (all of them: none)
    KSLinkStatus item = KSLinkStatus::Missing;
};

// The system refused a name (too long, not allowed) when a file was renamed to it.
bool NameRefusedBySystem(const boost::system::error_code& error)
{
    // the folder holds the file renamed: a name not found there is one the system will not take
    return error == boost::system::errc::filename_too_long || error == boost::system::errc::invalid_argument ||
           error == boost::system::errc::no_such_file_or_directory;
}

using KSSeenFolders = std::unordered_set<fs::path::string_type>;

// The folders made for one entry, removed again (and forgotten as seen) unless kept.
class KSMadeFolders {
public:
    explicit KSMadeFolders(KSSeenFolders& seen) : mSeen(seen) {}
    ~KSMadeFolders()
    {
        boost::system::error_code error;
        for (auto folder = mFolders.rbegin(); folder != mFolders.rend(); ++folder) {
            fs::remove(*folder, error);
            mSeen.erase(folder->native());
        }
    }
    KSMadeFolders(const KSMadeFolders&) = delete;
    KSMadeFolders& operator=(const KSMadeFolders&) = delete;

    void Add(const fs::path& folder)
    {
        mFolders.push_back(folder);
        mSeen.insert(folder.native());
    }
    void Keep() { mFolders.clear(); }

private:
    KSSeenFolders& mSeen;
    std::vector<fs::path> mFolders;
};

class KSUnzipRun {
public:
    KSUnzipRun(const KSZipReader& archive, const std::string& destination, const std::string& replace,
               const std::vector<std::string>& names, bool withPassword, std::wstring& message)
        : mReader(archive), mArchive(archive.get()), mDestination(PathOfUTF8(destination)), mReplace(replace),
          mNames(names), mWithPassword(withPassword), mMessage(message)
    {
    }

    short Status() const { return mStatus; }

    // Before anything is written: the sizes of the entries to write fit in the destination's free
    // space; otherwise the run fails as a whole.
    bool FitsFreeSpace()
    {
        uint64_t declared = 0;
        for (zip_uint64_t i = 0; i < EntryCount(); ++i) {
            zip_stat_t stat;
            if (zip_stat_index(mArchive, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
                continue;
            const std::string name = stat.name;
            if (mReader.FlawOf(i) != KSZipReader::kSound || IsPassedOverWhenExtracting(name) || !Selected(name) ||
                (!name.empty() && name.back() == '/'))
                continue;
            declared = stat.size > UINT64_MAX - declared ? UINT64_MAX : declared + stat.size;
        }
        fs::path existing = mDestination;
        boost::system::error_code error;
        while (!existing.empty() && !fs::exists(existing, error))
            existing = existing.parent_path();
        uint64_t free = 0;
        if (declared == 0 || existing.empty() || GetVolumeFreeSpace(existing.wstring(), free) != 0 || declared <= free)
            return true;
        KS_LOG(error) << kNoFreeSpace << UTF8OfPath(mDestination) << ": " << declared << kBytesDeclared << free
                      << kBytesFree;
        Fail(kserr::kCannotWriteFile, ErrorText(kserr::kCannotWriteFile, kNoFreeSpaceAt + mDestination.wstring()));
        return false;
    }

    // Every entry in turn; false when the user cancelled.
    bool Run()
    {
        for (zip_uint64_t i = 0; i < EntryCount(); ++i) {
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

    zip_uint64_t EntryCount() const
    {
        return static_cast<zip_uint64_t>(std::max<zip_int64_t>(zip_get_num_entries(mArchive, 0), 0));
    }
    bool Selected(const std::string& name) const
    {
        return mNames.empty() || std::find(mNames.begin(), mNames.end(), name) != mNames.end();
    }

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
        if (IsPassedOverWhenExtracting(name))
            return Ignored(name);
        const char* flaw = FlawIn(index, name);
        // a name that is not text loses what is not
        const auto pathOf = [&](const std::string& text) { return flaw ? PathOfUTF8(text) : PathOfUTF8Text(text); };
        const std::string below = NameBelowDestination(name);
        const fs::path relative = pathOf(below);
        fs::path target = mDestination / (below.size() == name.size() ? relative : pathOf(name));
        target.make_preferred();
        if (!Selected(name))
            return Ignored(name, target, KSResultListHolder::kSkipped);
        if (flaw)
            return Refused(name, target, flaw);
        KSEntryPath path;
        if (IsPlainFileName(name) && DestinationIsPlain()) {
            path = PlainPathOf(target, name);
        } else {
            if (IsRootedName(below) || !(StaysInside(relative) || LiesInside(target, mDestination)))
                return Refused(name, target, kLeavesDestination);
            path = PathOf(target, relative);
        }
        for (const fs::path& component : path.components)
            if (SystemRefusesName(component))
                return Refused(name, target, kSystemRefuses);
        const KSEntryWay way = WayTo(path);
        if (way.throughLink)
            return Refused(name, target, kPassesLink);
        if (!name.empty() && name.back() == '/') {
            if (way.item != KSLinkStatus::Folder) {
                KSMadeFolders made(mFolders);
                if (!MakeFolders(path, way.firstMissing, path.components.size(), made))
                    return Refused(name, target, kSystemRefuses);
                made.Keep();
            }
            return KSEntryEnd::Next;
        }
        return ExtractFile(index, stat, name, target, path, way);
    }

    // Why the entry's own record is refused: its data overlaps another's or lies outside the
    // archive, its record is one the library would not open the archive over, its name is not text
    // or holds a zero byte. Null when it is sound.
    const char* FlawIn(zip_uint64_t index, const std::string& name) const
    {
        const uint8_t flaw = mReader.FlawOf(index);
        if (flaw & KSZipReader::kOverlaps)
            return kUnsoundData;
        if (flaw & KSZipReader::kZeroInName)
            return kZeroInName;
        if ((flaw & KSZipReader::kBadRecord) || !IsValidUTF8(name))
            return kBadRecord;
        return nullptr;
    }

    // The path of a plain file name below a plain destination: as named.
    KSEntryPath PlainPathOf(const fs::path& target, const std::string& name) const
    {
        KSEntryPath path;
        path.written = target;
        path.base = mDestination;
        for (size_t start = 0; start <= name.size();) {
            const size_t end = std::min(name.find('/', start), name.size());
            path.components.push_back(PathOfUTF8Text(name.substr(start, end - start)));
            start = end + 1;
        }
        return path;
    }

    // The path the entry takes: as named below a plain destination when the name is plain, its
    // "." and ".." resolved by text otherwise (it then lies inside the destination resolved so).
    KSEntryPath PathOf(const fs::path& target, const fs::path& relative)
    {
        KSEntryPath path;
        bool plain = DestinationIsPlain(), climbs = false;
        for (const fs::path& component : relative) {
            climbs = climbs || component == "..";
            if (component == "." || component == ".." || component.empty())
                plain = false;
            else if (!climbs)
                path.components.push_back(component);
        }
        if (plain) {
            path.written = target;
            path.base = mDestination;
            return path;
        }
        if (climbs)
            path.named = path.components;
        path.written = target.lexically_normal();
        path.components.clear();
        size_t depth = 0;
        for (const fs::path& component : path.written) {
            if (component == "." || component.empty())
                continue;
            if (depth++ < DestinationDepth())
                path.base /= component;
            else
                path.components.push_back(component);
        }
        return path;
    }

    // Walks the entry's path below the destination, component by component, asking once per run
    // for each folder met; a name that climbs with ".." may not pass a link on its way up either.
    KSEntryWay WayTo(const KSEntryPath& path)
    {
        KSEntryWay way;
        if (!DestinationExists())
            return way;
        fs::path named = mDestination;
        for (const fs::path& component : path.named) {
            named /= component;
            const KSLinkStatus status = StatusOf(named);
            if (status == KSLinkStatus::Link) {
                way.throughLink = true;
                return way;
            }
            if (status == KSLinkStatus::Missing)
                break;
        }
        fs::path walked = path.base;
        for (; way.firstMissing < path.components.size(); ++way.firstMissing) {
            walked /= path.components[way.firstMissing];
            const bool last = way.firstMissing + 1 == path.components.size();
            way.item = last ? GetLinkStatus(walked) : StatusOf(walked);
            if (way.item == KSLinkStatus::Link) {
                way.throughLink = true;
                return way;
            }
            if (way.item == KSLinkStatus::Missing)
                return way;
        }
        return way;
    }

    // The destination has no "." or ".." components nor doubled separators.
    bool DestinationIsPlain()
    {
        if (mDestinationPlain < 0) {
            const fs::path probe = mDestination / "x";
            mDestinationPlain = probe.lexically_normal() == probe ? 1 : 0;
        }
        return mDestinationPlain == 1;
    }

    // The number of components of the destination, its "." and ".." resolved by text.
    size_t DestinationDepth()
    {
        if (mDestinationDepth == 0)
            for (const fs::path& component : mDestination.lexically_normal())
                if (component != "." && !component.empty())
                    ++mDestinationDepth;
        return mDestinationDepth;
    }

    // Asked until it exists: the destination is made with the first entry's folders.
    bool DestinationExists()
    {
        boost::system::error_code error;
        if (!mDestinationExists)
            mDestinationExists = fs::is_directory(mDestination, error);
        return mDestinationExists;
    }

    // A folder found before in this run is not asked again.
    KSLinkStatus StatusOf(const fs::path& path)
    {
        if (mFolders.count(path.native()))
            return KSLinkStatus::Folder;
        const KSLinkStatus status = GetLinkStatus(path);
        if (status == KSLinkStatus::Folder)
            mFolders.insert(path.native());
        return status;
    }

    // Passed over: listed as `type` when a type is given, logged, and one progress step.
    KSEntryEnd Ignored(const std::string& name, const fs::path& target = fs::path(), int type = 0)
    {
        if (type != 0)
            KSResultListHolder::Instance().AddItem(target.wstring(), type);
        KS_LOG(info) << kItemIgnored << name;
        return ProgressStepCancelled() ? KSEntryEnd::Cancel : KSEntryEnd::Next;
    }

    // Refused for its name, its path or its record: nothing of it is written (no folder made for
    // it stays), it is listed as failed and logged with the reason, the status and the message
    // stay as they are, and the run goes on after one progress step.
    KSEntryEnd Refused(const std::string& name, const fs::path& target, const char* reason)
    {
        KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kFailed);
        KS_LOG(error) << kEntryRefused << reason << ": " << name;
        return ProgressStepCancelled() ? KSEntryEnd::Cancel : KSEntryEnd::Next;
    }

    // Makes the destination where it is missing, then the entry's components from `from` up to
    // `to`, each noted in `made`. A failure is noted (the run goes on); false when the system
    // refused a name on the way.
    bool MakeFolders(const KSEntryPath& path, size_t from, size_t to, KSMadeFolders& made)
    {
        boost::system::error_code error;
        fs::path folder = path.base;
        if (!DestinationExists() && !fs::create_directories(folder, error) && !fs::is_directory(folder, error))
            return FolderNotMade(folder, false);
        for (size_t i = 0; i < to; ++i) {
            folder /= path.components[i];
            if (i < from)
                continue;
            const short answer = MakeFolder(folder);
            if (answer == kserr::kFileAlreadyExists && fs::is_directory(folder, error))
                continue;  // made meanwhile
            if (answer != 0)
                return FolderNotMade(folder, answer == kserr::kIncorrectPath);
            made.Add(folder);
        }
        return true;
    }

    // A folder the system refuses by its name or path is the entry's refusal, not a failure.
    bool FolderNotMade(const fs::path& folder, bool nameRefused)
    {
        mFolders.clear();
        if (nameRefused)
            return false;
        KS_LOG(error) << kCannotCreateFolder << UTF8OfPath(folder);
        Fail(kserr::kUnknownError, ErrorText(kserr::kUnknownError, kCannotCreateFolderMessage));
        return true;
    }

    KSEntryEnd ExtractFile(zip_uint64_t index, const zip_stat_t& stat, const std::string& name, const fs::path& target,
                           const KSEntryPath& path, const KSEntryWay& way)
    {
        KSZipEntryReader entry(mArchive, index);
        if (!entry) {
            const char* line = mWithPassword ? kWrongPassword : kNoPassword;
            KS_LOG(error) << line;
            KS_LOG(error) << kLibraryReason << zip_strerror(mArchive);
            Fail(kserr::kUnknownError, ErrorText(kserr::kUnknownError, utf8_to_wstring(line)));
            return KSEntryEnd::Stop;
        }
        const fs::path& written = path.written;
        KSMadeFolders made(mFolders);
        const size_t parents = path.components.empty() ? 0 : path.components.size() - 1;
        if ((way.firstMissing < parents || !DestinationExists()) && !MakeFolders(path, way.firstMissing, parents, made))
            return Refused(name, target, kSystemRefuses);
        Conflict conflict = Conflict::Write;
        if (way.firstMissing >= path.components.size())
            conflict = ResolveConflict(stat, target, written);
        if (conflict == Conflict::Stop)
            return KSEntryEnd::Stop;
        if (conflict == Conflict::Skip)
            return KSEntryEnd::Next;
        // a folder in the way goes first (only an empty one can); a file only once the new one is whole
        if (conflict == Conflict::Replace && way.item == KSLinkStatus::Folder) {
            if (mReplace != "replaceSilently")
                return WriteFailed(target);  // a folder is never written over
            if (!RemoveExisting(target, written))
                return KSEntryEnd::Stop;
        }
        // written under a name of ours, and given its own once whole
        fs::path beside;
        std::optional<KSOutputFile> file;
        for (int tries = 0; tries < kNamesTried && (!file || file->Failure() == kserr::kFileAlreadyExists); ++tries) {
            beside = written.parent_path() / KSTemporaryNamePath();
            file.emplace(beside, true);
        }
        if (!*file) {
            if (file->Failure() == kserr::kIncorrectPath)
                return Refused(name, target, kSystemRefuses);
            if (conflict == Conflict::Replace && mReplace == "replaceSilently")
                return CannotReplace(target, kCannotCreateBeside);
            return WriteFailed(target);
        }
        const Copied copied = Copy(entry.get(), *file, stat);
        if (copied == Copied::WriteFailed || (copied == Copied::Whole && !file->Keep()))
            return WriteFailed(target);
        if (copied == Copied::ReadFailed) {
            // what was read is not the entry: nothing of it stays
            KS_LOG(error) << kCannotRead;
            Fail(kserr::kUnknownError, ErrorText(kserr::kUnknownError, kCannotReadMessage));
            KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kFailed);
            return ProgressStepCancelled() ? KSEntryEnd::Cancel : KSEntryEnd::Next;
        }
        const KSEntryEnd placed = PutInPlace(beside, name, target, written, conflict == Conflict::Replace);
        if (placed != KSEntryEnd::Next)
            return placed;
        made.Keep();
        if (ProgressStepCancelled())
            return KSEntryEnd::Cancel;
        // a file written here: its host path text needs no look at it
        const std::wstring reference = GetWalkedPathAsFileRef(WideTextOfPath(target), false);
        if (conflict == Conflict::Replace)
            KSResultListHolder::Instance().AddReference(reference, KSResultListHolder::kReplaced);
        KSResultListHolder::Instance().AddReference(reference, KSResultListHolder::kProcessed);
        return KSEntryEnd::Next;
    }

    // The complete new file takes its name; an old one there stays when it cannot.
    KSEntryEnd PutInPlace(const fs::path& complete, const std::string& name, const fs::path& target,
                          const fs::path& written, bool replacing)
    {
        boost::system::error_code error;
        fs::rename(complete, written, error);
        if (!error)
            return KSEntryEnd::Next;
        const std::string reason = error.message();
        const bool refused = NameRefusedBySystem(error);
        fs::remove(complete, error);
        if (refused)
            return Refused(name, target, kSystemRefuses);
        if (replacing && mReplace == "replaceSilently")
            return CannotReplace(target, reason.c_str());
        return WriteFailed(target);
    }

    // The file cannot be made or written: listed as failed, and the run stops.
    KSEntryEnd WriteFailed(const fs::path& target)
    {
        KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kFailed);
        KS_LOG(error) << kCannotWrite;
        Fail(kserr::kCannotWriteFile, ErrorText(kserr::kCannotWriteFile, kCannotWriteAt + target.wstring()));
        return KSEntryEnd::Stop;
    }

    // The existing item cannot make way: the run stops with it in place.
    KSEntryEnd CannotReplace(const fs::path& target, const char* reason)
    {
        KS_LOG(error) << reason;
        Fail(kserr::kFileIsReadOnly, FileReadOnly(target.wstring()));
        return KSEntryEnd::Stop;
    }

    // Copies exactly the entry's size; an entry that ends before it, holds more or fails its check
    // is a read failure.
    Copied Copy(zip_file_t* entry, KSOutputFile& file, const zip_stat_t& stat)
    {
        if (mPiece.empty())
            mPiece.resize(kCopyPiece);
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
            return Conflict::Replace;
        if (mReplace == "replaceAsk" && mStatus == 0 && !RunningOnServer())
            return Ask(stat, target, written);
        if (mReplace == "replaceUpdate" && mStatus == 0)
            return Update(stat, target, written);
        KSResultListHolder::Instance().AddItem(target.wstring(), KSResultListHolder::kFailed);
        Fail(kserr::kFileAlreadyExists, FileAlreadyExists(target.wstring()));
        return Conflict::Stop;
    }

    // A folder in the way of a file goes first (only an empty one can).
    bool RemoveExisting(const fs::path& target, const fs::path& written)
    {
        boost::system::error_code error;
        fs::remove(written, error);
        mFolders.clear();
        if (!error)
            return true;
        CannotReplace(target, error.message().c_str());
        return false;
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

    const KSZipReader& mReader;
    zip_t* mArchive;
    fs::path mDestination;
    std::string mReplace;
    const std::vector<std::string>& mNames;
    bool mWithPassword;
    std::wstring& mMessage;
    std::vector<char> mPiece;
    KSSeenFolders mFolders;  // folders below the destination seen in this run
    bool mDestinationExists = false;
    int mDestinationPlain = -1;  // not known yet
    size_t mDestinationDepth = 0;  // not known yet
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
        StringPtr password, KSZipExisting existing, fs::path* clashing)
{
    const KSSecretText secret(std::move(password));
    const int level = DeflateLevel(compression ? *compression : std::string());
    boost::system::error_code error;
    const bool fresh = existing == KSZipExisting::Replace || !fs::exists(fs::symlink_status(archive, error));
    // a new archive is written under a name of ours (libzip's own temporary file extends it)
    const fs::path written = fresh ? KSTemporaryPathBeside(archive) : archive;
    KSZipArchive zip(UTF8OfPath(written), ZIP_CREATE | (fresh ? ZIP_TRUNCATE : 0));
    if (!zip) {
        KS_LOG(error) << kCannotOpenForWriting;
        return kZipNotWritten;
    }
    if (!secret.Empty())
        zip_set_default_password(zip.get(), secret.Text().c_str());
    // an item named twice is added once
    std::vector<fs::path> distinct;
    for (const std::wstring& item : items)
        if (std::find(distinct.begin(), distinct.end(), fs::path(item)) == distinct.end())
            distinct.emplace_back(item);
    KSZipWriter writer(zip.get(), base, level, secret, distinct.size() > 1);
    for (const fs::path& item : distinct) {
        if (writer.AddItem(item))
            continue;
        // the archive is discarded unwritten
        if (writer.Ended() == kZipNamesClash && clashing)
            *clashing = writer.Clashing();
        return writer.Ended();
    }
    int libraryError = 0;
    std::string reason;
    if (zip.Close(&libraryError, &reason))
        return fresh ? TakeArchiveName(written, archive, existing) : kZipWritten;
    KS_LOG(error) << kCannotClose;
    if (!writer.LogUnreadableFiles(reason))
        KS_LOG(error) << kLibraryReason << reason;
    return existing == KSZipExisting::Replace && ReplacementFailed(libraryError) ? kZipNotReplaced : kZipNotWritten;
}

short UnZip(const std::string& archive, std::string& destination, StringPtr replace,
            const std::vector<std::string>& names, StringPtr password, std::wstring& message)
{
    const KSSecretText secret(std::move(password));
    if (destination.empty())
        destination = UTF8OfPath(PathOfUTF8(archive).parent_path()) + "/";
    KS_LOG(debug) << kUnzipTo << destination;
    KSZipReader zip(archive, 0, KSZipReader::kRanges);
    if (!zip) {
        KS_LOG(error) << kCannotOpen << archive;
        message = ErrorText(kserr::kUnknownError, kCannotOpenMessage);
        return kserr::kUnknownError;
    }
    if (!secret.Empty())
        zip_set_default_password(zip.get(), secret.Text().c_str());
    KS_LOG(debug) << kNumberOfFiles << zip_get_num_entries(zip.get(), 0);
    if (!zip.Judged()) {
        KS_LOG(error) << kUnreadableDirectory << archive;
        message = ErrorText(kserr::kUnknownError, kCannotOpenMessage);
        return kserr::kUnknownError;
    }
    KSUnzipRun run(zip, destination, replace ? *replace : std::string(), names, !secret.Empty(), message);
    if (!run.FitsFreeSpace())
        return run.Status();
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
    KSZipReader zip(archive ? *archive : std::string(), ZIP_RDONLY, KSZipReader::kRecords);
    if (!zip)
        return kserr::kIncorrectPath;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        if (zip_stat_index(zip.get(), index, 0, &stat) != 0)
            continue;
        const char* name = zip_get_name(zip.get(), index, 0);
        if (!name)
            continue;
        if (zip.FlawOf(index) != KSZipReader::kSound || !IsValidUTF8(name)) {
            KS_LOG(error) << kLeftOutOfList << index + 1 << "]";
            continue;
        }
        names.push_back(name);
    }
    zip.Close();
    return 0;
}

short CountFilesInZip(const std::string& archive, int64_t& count)
{
    KSZipReader zip(archive, ZIP_RDONLY, KSZipReader::kOpenOnly);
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
