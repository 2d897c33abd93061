#include "KSFileSystemHelpers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cwchar>
#include <functional>
#include <random>
#include <iostream>
#include <stdexcept>

#include <boost/filesystem/operations.hpp>

#include "KSErrorCodes.h"
#include "KSFileWrites.h"
#include "KSLogger.h"
#include "KSStatusDialog.h"
#include "KSTexts.h"
#include "Platform.h"
#include "KSPathConversion.h"

namespace fs = boost::filesystem;

namespace {

// the replace confirmation
constexpr const wchar_t* kReplaceQuestion = L"Would you like to replace the existing file\r\r";
constexpr const wchar_t* kReplaceSize = L"\r size: ";
constexpr const wchar_t* kReplaceBytes = L" bytes";
constexpr const wchar_t* kReplaceModified = L"\r modified: ";
constexpr const wchar_t* kReplaceWithThis = L"\r\r with this one?\r\r";

constexpr const char* kSourceDirectory = "Source directory ";
constexpr const char* kNotADirectory = " does not exist or is not a directory.";
constexpr const char* kDestinationDirectory = "Destination directory ";
constexpr const char* kAlreadyExists = " already exists.";
constexpr const char* kUnableToCreateDestination = "Unable to create destination directory";
constexpr const char* kCannotUncomplete = "cannot uncomplete a path relative path from a rooted base";
constexpr const char* kNoTextForm = "Cannot write a file whose path is no valid text: ";

// The components of a path, without the "." a trailing separator adds.
std::vector<fs::path> Components(const fs::path& path)
{
    std::vector<fs::path> components;
    for (const fs::path& component : path)
        if (component != ".")
            components.push_back(component);
    return components;
}

// `item` is `folder` or lies inside it.
bool IsWithin(const fs::path& item, const fs::path& folder)
{
    std::vector<fs::path> inside = Components(item), outside = Components(folder);
    return inside.size() >= outside.size() && std::equal(outside.begin(), outside.end(), inside.begin());
}

// A link to a folder that holds, or is, one of the folders being copied: following it would copy
// the copy again.
bool LeadsBackIntoCopy(const fs::path& target, const std::vector<fs::path>& copying)
{
    return std::any_of(copying.begin(), copying.end(), [&](const fs::path& folder) { return IsWithin(folder, target); });
}

void ReportFileSystemError(const fs::filesystem_error& error)
{
    std::cerr << error.what() << '\n';
}

short FileSystemFailure(const fs::filesystem_error& error)
{
    ReportFileSystemError(error);
    return FileSystemFailureCode(error.code());
}

// The path's text form, the one the platform's operations take, into `text`; false when it has
// none (a name that is not valid text).
bool TextForm(const fs::path& path, std::wstring& text)
{
    try {
        text = path.wstring();
        return true;
    } catch (const boost::system::system_error&) {
        return false;
    }
}

bool HasTextForm(const fs::path& path)
{
    std::wstring text;
    return TextForm(path, text);
}

// An entry that has no text form, copied by its native path as the platform copies: a link as a
// link, a file's bytes with its permissions and modification time; any other kind is refused as
// the platform refuses it. A failure is thrown as the file system's error.
short CopyByNativePath(const fs::path& entry, const fs::path& target)
{
    const fs::file_status status = fs::symlink_status(entry);
    if (fs::is_symlink(status)) {
        fs::copy_symlink(entry, target);
        return 0;
    }
    if (!fs::is_regular_file(status))
        return kserr::kUnknownError;
    fs::copy_file(entry, target, fs::copy_options::none);
    fs::last_write_time(target, fs::last_write_time(entry));
    fs::permissions(target, status.permissions());
    return 0;
}

// A pipe, a socket or a device (by the type of the item itself, a link not followed): copying would
// read it, and reading a pipe waits for a writer.
bool IsSpecialItem(fs::file_type type)
{
    switch (type) {
    case fs::block_file:
    case fs::character_file:
    case fs::fifo_file:
    case fs::socket_file:
    case fs::type_unknown:
        return true;
    default:
        return false;
    }
}

// The text forms of the paths in one folder: the folder's part (all but the name) is converted
// once, and each name's text is put after it. A name is ASCII-separated from its folder, so the
// two converted apart give what the whole path gives, and fail where it fails.
class FolderTextForms {
public:
    // The text form of `path`, whose name is `name` (of text form `nameText`), into `text`; false
    // when its folder's part has none.
    bool Join(const fs::path& path, const fs::path& name, const std::wstring& nameText, std::wstring& text)
    {
        const fs::path::string_type& whole = path.native();
        const size_t folderLength = whole.size() - name.native().size();
        if (!mKnown || mFolder.size() != folderLength || whole.compare(0, folderLength, mFolder) != 0) {
            mFolder.assign(whole, 0, folderLength);
            mFolderHasText = TextForm(fs::path(mFolder), mFolderText);
            mKnown = true;
        }
        if (!mFolderHasText)
            return false;
        text.reserve(mFolderText.size() + nameText.size());
        text.assign(mFolderText).append(nameText);
        return true;
    }

private:
    fs::path::string_type mFolder;
    std::wstring mFolderText;
    bool mKnown = false, mFolderHasText = false;
};

// CopyNonFolderOfType with the text forms of the item and the target, where both have one
// (`haveTexts`); their strings are handed on.
short CopyNonFolderWithTexts(const fs::path& item, fs::file_type type, const fs::path& target, bool haveTexts,
                             std::wstring& itemText, std::wstring& targetText)
{
    if (IsSpecialItem(type)) {
        KS_LOG(error) << kstext::kNotARegularFile << item.wstring();
        return kserr::kUnknownError;
    }
    if (!haveTexts)
        return CopyByNativePath(item, target);
    return FileCopy(WStringPtr(new std::wstring(std::move(itemText))),
                    WStringPtr(new std::wstring(std::move(targetText))));
}

// CopyNonFolder of an item whose type (a link not followed) is known already.
short CopyNonFolderOfType(const fs::path& item, fs::file_type type, const fs::path& target)
{
    std::wstring itemText, targetText;
    const bool haveTexts = TextForm(item, itemText) && TextForm(target, targetText);
    return CopyNonFolderWithTexts(item, type, target, haveTexts, itemText, targetText);
}

int CopyTree(const fs::path& source, const fs::path& destination, std::vector<fs::path>& copying);
int CopyNested(const fs::path& source, const fs::path& destination, const fs::path& resolved, std::vector<fs::path>& copying);

// Copies the entries of `source` into `destination`: folders through CopyNested, everything else
// through the platform's copy. A file that fails does not stop the others. The walk keeps what it
// knows of each folder (its resolved path), so a deep tree costs no more per item than a flat one.
int CopyEntries(const fs::path& source, const fs::path& destination, std::vector<fs::path>& copying)
{
    int firstFailure = 0;
    auto remember = [&firstFailure](int code) {
        if (firstFailure == 0)
            firstFailure = code;
    };
    FolderTextForms entryTexts, targetTexts;
    std::wstring nameText, entryText, targetText;
    try {
        for (fs::directory_iterator it(source), end; it != end; ++it) {
            const fs::path& entry = it->path();
            const fs::path name = entry.filename();
            const fs::path target = destination / name;
            try {
                // the entry's type as the folder listing gave it: only a link is looked at further
                const bool link = fs::is_symlink(it->symlink_status());
                if (link ? fs::is_directory(it->status()) : fs::is_directory(it->symlink_status())) {
                    const fs::path resolved = link ? fs::canonical(entry) : copying.back() / entry.filename();
                    if (!link || !LeadsBackIntoCopy(resolved, copying)) {
                        int nested = CopyNested(entry, target, resolved, copying);
                        if (nested != 0)
                            return nested;
                        continue;
                    }
                }
                const bool haveTexts = TextForm(name, nameText) && entryTexts.Join(entry, name, nameText, entryText) &&
                                       targetTexts.Join(target, name, nameText, targetText);
                short copied = CopyNonFolderWithTexts(entry, it->symlink_status().type(), target, haveTexts,
                                                      entryText, targetText);
                if (copied != 0)
                    remember(copied);
                if (ProgressStepCancelled())
                    return kserr::kOperationCancelled;
            } catch (const fs::filesystem_error& error) {
                remember(FileSystemFailure(error));
            } catch (const boost::system::system_error& error) {
                // a name that is no valid text cannot be handed on: this entry fails alone
                std::cerr << error.what() << '\n';
                remember(kserr::kIncorrectPath);
            }
        }
    } catch (const fs::filesystem_error& error) {
        remember(FileSystemFailure(error));
    }
    return firstFailure;
}

// A folder met inside the tree: its copy's place is new, inside the new copy.
int CopyNested(const fs::path& source, const fs::path& destination, const fs::path& resolved, std::vector<fs::path>& copying)
{
    try {
        if (fs::exists(fs::symlink_status(destination))) {
            std::cerr << kDestinationDirectory << destination.string() << kAlreadyExists << '\n';
            return kserr::kFileAlreadyExists;
        }
        fs::create_directory(destination);
    } catch (const fs::filesystem_error& error) {
        return FileSystemFailure(error);
    }
    if (ProgressStepCancelled())
        return kserr::kOperationCancelled;
    copying.push_back(resolved);
    int result = CopyEntries(source, destination, copying);
    copying.pop_back();
    return result;
}

int CopyTree(const fs::path& source, const fs::path& destination, std::vector<fs::path>& copying)
{
    fs::path canonicalSource;
    try {
        if (!fs::is_directory(fs::status(source))) {
            std::cerr << kSourceDirectory << source.string() << kNotADirectory << '\n';
            return kserr::kNothingAtPath;
        }
        if (fs::exists(fs::symlink_status(destination))) {
            std::cerr << kDestinationDirectory << destination.string() << kAlreadyExists << '\n';
            return kserr::kFileAlreadyExists;
        }
        canonicalSource = fs::canonical(source);
        if (IsWithin(fs::weakly_canonical(destination), canonicalSource))
            return kserr::kDestinationInsideSource;
        if (!fs::create_directories(destination)) {
            std::cerr << kUnableToCreateDestination << destination.string() << '\n';
            return kserr::kAccessDenied;
        }
    } catch (const fs::filesystem_error& error) {
        return FileSystemFailure(error);
    }
    if (ProgressStepCancelled())
        return kserr::kOperationCancelled;
    copying.push_back(canonicalSource);
    int result = CopyEntries(source, destination, copying);
    copying.pop_back();
    return result;
}

const char* const kFolderOpenFailure = "boost::filesystem::directory_iterator::construct";
const char* const kTreeReadFailure = "filesystem::recursive_directory_iterator increment error";

// A folder being measured: its entries, the next to look at and the sizes added so far.
struct MeasuredFolder {
    fs::path folder;
    std::vector<fs::directory_entry> entries;
    size_t next = 0;
    int64_t total = 0;
    boost::system::error_code error;
};

// Reads a folder to measure; one that cannot be opened throws (the measured item itself with its
// path).
MeasuredFolder ReadToMeasure(void* walkFacts, const fs::path& folder, bool measuredItem)
{
    MeasuredFolder read;
    read.folder = folder;
    ReadFolderEntries(walkFacts, folder, read.entries, read.error);
    if (read.error && read.entries.empty()) {
        if (measuredItem)
            throw fs::filesystem_error(kFolderOpenFailure, folder, read.error);
        throw fs::filesystem_error(kTreeReadFailure, read.error);
    }
    return read;
}

// 1 for anything but a folder; for a folder the number of items in its tree that `counts` accepts.
long CountTreeItems(const std::wstring& path, bool (*counts)(const fs::path&))
{
    const fs::path item(path);
    if (!fs::is_directory(fs::status(item)))
        return 1;
    long count = 0;
    for (fs::recursive_directory_iterator it(item), end; it != end; ++it)
        if (counts(it->path()))
            ++count;
    return count;
}

}  // namespace

short FileSystemFailureCode(const boost::system::error_code& error)
{
    return error == boost::system::errc::filename_too_long ? kserr::kIncorrectPath : kserr::kAccessDenied;
}

short CopyNonFolder(const fs::path& item, const fs::path& target)
{
    boost::system::error_code error;
    return CopyNonFolderOfType(item, fs::symlink_status(item, error).type(), target);
}

bool GetFilePathListFromText(const std::wstring& text, std::vector<std::wstring>& paths, bool& isList)
{
    isList = false;
    if (text.empty())
        return false;
    size_t start = 0;
    for (;;) {
        size_t carriageReturn = text.find(L'\r', start);
        size_t end = carriageReturn == std::wstring::npos ? text.size() : carriageReturn;
        if (carriageReturn != std::wstring::npos)
            isList = true;
        std::wstring native;
        if (!GetTextAsFilePathFromPathOrRef(native, text.substr(start, end - start), 0))
            return false;
        paths.push_back(native);
        start = end + 1;
        if (start >= text.size())
            return !paths.empty();
    }
}

int64_t WalkedEntrySize(void* walkFacts, const fs::directory_entry& entry)
{
    int64_t size = 0;
    boost::system::error_code error;
    GetWalkedEntrySizeAndTime(walkFacts, entry, &size, nullptr, error);
    if (error)
        throw fs::filesystem_error("boost::filesystem::file_size", entry.path(), error);
    return size;
}

int64_t WalkedEntryTime(void* walkFacts, const fs::directory_entry& entry)
{
    int64_t modified = 0;
    boost::system::error_code error;
    GetWalkedEntrySizeAndTime(walkFacts, entry, nullptr, &modified, error);
    if (error)
        throw fs::filesystem_error("boost::filesystem::last_write_time", entry.path(), error);
    return modified;
}

int64_t GetFileSize(const std::wstring& path)
{
    return MeasureSize(fs::path(path), nullptr, nullptr);
}

int64_t MeasureSize(const fs::path& item, void* walkFacts,
                    const std::function<void(const fs::path&, int64_t)>& measured)
{
    if (!fs::is_directory(fs::status(item)))
        return static_cast<int64_t>(fs::file_size(item));
    std::shared_ptr<void> ownWalk;
    if (!walkFacts) {
        ownWalk = ReadWalkFacts();
        walkFacts = ownWalk.get();
    }
    std::vector<MeasuredFolder> open;
    open.push_back(ReadToMeasure(walkFacts, item, true));
    for (;;) {
        MeasuredFolder& top = open.back();
        if (top.next == top.entries.size()) {
            // a read that failed on fails where it came: after its last entry
            if (top.error)
                throw fs::filesystem_error(kTreeReadFailure, top.error);
            const int64_t total = top.total;
            if (measured && open.size() > 1)
                measured(top.folder, total);
            open.pop_back();
            if (open.empty())
                return total;
            open.back().total += total;
            continue;
        }
        const fs::directory_entry& entry = top.entries[top.next++];
        // a folder is entered, a link to one adds nothing, anything else adds its size
        if (fs::is_directory(entry.symlink_status()))
            open.push_back(ReadToMeasure(walkFacts, entry.path(), false));
        else if (!fs::is_directory(entry.status()))
            top.total += WalkedEntrySize(walkFacts, entry);
    }
}

long GetFileAndFolderCount(const std::wstring& path)
{
    return CountTreeItems(path, [](const fs::path&) { return true; });
}

long GetFileCount(const std::wstring& path)
{
    return CountTreeItems(path, [](const fs::path& item) { return fs::is_regular_file(fs::status(item)); });
}

int CopyFolderRecursive(const fs::path& source, const fs::path& destination)
{
    std::vector<fs::path> copying;
    return CopyTree(source, destination, copying);
}

namespace {

// The item a path finally names: links followed, also when the last one points at nothing yet.
fs::path FinalTarget(const fs::path& file)
{
    fs::path target = file;
    for (int hops = 0; hops < 40; ++hops) {
        boost::system::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error)))
            break;
        fs::path next = fs::read_symlink(target, error);
        if (error)
            break;
        target = next.has_root_directory() ? next : target.parent_path() / next;
    }
    return target;
}

}  // namespace

short write_to_file(const fs::path& given, const std::vector<char>& bytes, std::ios_base::openmode mode)
{
    const fs::path file = FinalTarget(given);
    try {
        const fs::path folder = file.parent_path();
        if (!folder.empty() && !fs::exists(folder))
            fs::create_directories(folder);
    } catch (const fs::filesystem_error& error) {
        return static_cast<short>(error.code().value());
    }
    // a folder, a pipe or a device is no text file: opening a pipe would wait for a reader
    boost::system::error_code error;
    fs::file_status status = fs::status(file, error);
    bool existed = fs::exists(status);
    if (fs::is_directory(status))
        return EISDIR;
    if (existed && !fs::is_regular_file(status))
        return EINVAL;
    if (!(mode & std::ios::trunc))
        return AppendToFile(file, bytes, existed);
    if (!HasTextForm(file)) {
        KS_LOG(error) << kNoTextForm << PathAsLibraryText(file);
        return EILSEQ;
    }
    return existed ? OverwriteFile(file, bytes) : WriteNewFileWhole(file, bytes);
}

fs::path NaiveUncomplete(fs::path path, fs::path base)
{
    if (path.has_root_path()) {
        if (path.root_path() != base.root_path())
            return path;
        return NaiveUncomplete(path.relative_path(), base.relative_path());
    }
    if (base.has_root_path())
        throw std::runtime_error(kCannotUncomplete);
    fs::path::iterator p = path.begin(), b = base.begin();
    while (p != path.end() && b != base.end() && *p == *b) {
        ++p;
        ++b;
    }
    fs::path relative;
    for (; b != base.end(); ++b)
        relative /= "..";
    for (; p != path.end(); ++p)
        relative /= *p;
    return relative;
}

bool pathInVector(std::vector<std::string> paths, const std::string& path)
{
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

bool ConfirmReplace(const ReplaceQuestionItem& existing, const ReplaceQuestionItem& replacement)
{
    const std::wstring message = kReplaceQuestion + existing.name + kReplaceSize + std::to_wstring(existing.size) +
                                 kReplaceBytes + kReplaceModified + existing.modified + kReplaceWithThis +
                                 replacement.name + kReplaceSize + std::to_wstring(replacement.size) + kReplaceBytes +
                                 kReplaceModified + replacement.modified;
    return DisplayDialog(MakeWStringPtr(kstext::kConfirmFileReplace), MakeWStringPtr(message),
                         MakeWStringPtr(kstext::kYes), MakeWStringPtr(kstext::kNo), MakeWStringPtr(std::wstring())) == 1;
}
