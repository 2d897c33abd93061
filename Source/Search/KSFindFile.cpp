/*
 * Runs a criteria search over a folder tree. The criteria text becomes an expression tree before
 * the walk starts. Each entry the walk hands on is then offered to a calculator along with a
 * source that reads attributes only when the evaluation asks for them, and matches go to a
 * callback that fills a path vector or a listing. Attributes come from facts shared by the whole
 * walk where possible, otherwise from a description request for the single item. The finder holds
 * the current walk's facts and measured folder sizes as members, so one object can run only one
 * search at a time.
 */
#include "KSFindFile.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "KSBinaryTree.h"
#include "KSCalculator.h"
#include "KSErrorCodes.h"
#include "KSErrorState.h"
#include "KSExpressionParser.h"
#include "KSFileSystemHelpers.h"
#include "KSLogger.h"
#include "KSMediaTypes.h"
#include "KSTreeWalk.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

// One walked item's attributes, gathered when the evaluator first reads them.
class EntryAttributes : public KSItemInfoSource {
public:
    EntryAttributes(KSFindFile& finder, const fs::directory_entry& entry, void* walkFacts)
        : mFinder(finder), mEntry(entry), mWalkFacts(walkFacts)
    {
    }

    // Works in stages: what the walk can tell, then a regular file's size, then GetFileDescription
    // for the bits left over. Results accumulate in mDescription across calls, because
    // FillItemInfo also copies fields that were not asked for, and a fresh description would reset
    // those gathered earlier.
    void Gather(int32_t needed, ItemInfo& item) override
    {
        // The mask's low seven bits move up by four and the next four move down by seven: bit 5
        // becomes 0x200 (kDescribeSize), bit 7 becomes 0x1 (kDescribeReadOnly).
        int request = RequestBitsForMask(needed);
        const fs::file_status status = Status();
        if (fs::exists(status))
            request = GatherWalked(request);
        // a file's size as the walk reads it, relative to the folder it lies in
        if ((request & kDescribeSize) && fs::is_regular_file(status)) {
            mDescription.size = WalkedEntrySize(mWalkFacts, mEntry);
            mDescription.hasSize = true;
            request &= ~kDescribeSize;
        }
        // Called even when no bits are left, since the result also tells whether the item exists.
        // For a link whose target is missing it is non-zero.
        const bool described = mFinder.GetFileDescription(mPath, mEntry.path(), request, mDescription, status) == 0;
        if (mPath.empty() && !mDescription.widePath.empty())
            mPath = mDescription.widePath;
        // FillItemInfo decides by item.flags whether to set the name and fmType, so the mask is
        // narrowed to this request for the call and the evaluator's own mask is put back
        // afterwards.
        const int32_t flags = item.flags;
        item.flags = needed;
        mFinder.FillItemInfo(item, mDescription);
        item.flags = flags;
        if (needed & (1 << (kCriterionSize - 1)))
            item.hasSize = described && mDescription.hasSize;
    }

    // the wide path, made only when something needs it
    const std::wstring& Path()
    {
        if (mPath.empty())
            mPath = mEntry.path().wstring();
        return mPath;
    }

private:
    // Reads what the walk reads of the entry relative to its folder; answers the request left.
    int GatherWalked(int request)
    {
        // Only these five attributes can come from the walk; other bits stay in the request. With
        // 0x280 (size and modified), walked is 0x80 and success returns 0x200. On failure the
        // whole request goes back, so GetFileDescription reads them instead.
        const int walked = request & (kDescribeHidden | kDescribeKind | kDescribeCreated | kDescribeModified |
                                      kDescribeAccessed);
        if (!walked)
            return request;
        // A null pointer marks a field that was not requested, so values gathered earlier are not
        // offered for overwriting.
        auto wanted = [walked](int bit, auto* field) { return (walked & bit) ? field : nullptr; };
        if (!GetWalkedEntryAttributes(mWalkFacts, mEntry, wanted(kDescribeHidden, &mDescription.hidden),
                                      wanted(kDescribeKind, &mDescription.kind),
                                      wanted(kDescribeCreated, &mDescription.created),
                                      wanted(kDescribeModified, &mDescription.modified),
                                      wanted(kDescribeAccessed, &mDescription.accessed)))
            return request;
        return request & ~walked;
    }

    fs::file_status Status()
    {
        // The error is dropped here because the status then has type status_error, which makes
        // GetFileDescription read it again and throw if the failure is real.
        boost::system::error_code ignored;
        return mEntry.status(ignored);
    }

    KSFindFile& mFinder;
    // Belongs to the walk, so this object must not outlive the visit of its entry.
    const fs::directory_entry& mEntry;
    void* mWalkFacts;
    std::wstring mPath;
    // ItemInfo::name and ItemInfo::kind point into this, so it must live as long as the item is
    // evaluated.
    FileDescription mDescription;
};

bool IsNotFound(const boost::system::error_code& error)
{
    // A path component that is no folder also means the item is absent. Other failures, such as a
    // link loop, remain errors for the callers.
    return error == boost::system::errc::no_such_file_or_directory ||
           error == boost::system::errc::not_a_directory;
}

// The entry's native name where it is there (its type known, not a link) and all ASCII; else empty.
std::basic_string_view<fs::path::value_type> AsciiName(const fs::directory_entry& entry)
{
    // A link may lead nowhere, and a name returned here is compared without checking the target.
    // Links therefore get an empty view, and their name goes through Gather.
    const fs::file_type type = entry.symlink_status().type();
    if (type == fs::symlink_file || type == fs::status_unknown || type == fs::status_error || type == fs::file_not_found)
        return {};
    const fs::path::string_type& native = entry.path().native();
    const std::basic_string_view<fs::path::value_type> name =
        std::basic_string_view<fs::path::value_type>(native).substr(NameStart(native));
    // Plain char can be signed: byte 0xC3 would be -61 and pass as ASCII without the cast to
    // unsigned.
    for (const fs::path::value_type unit : name)
        if (static_cast<std::make_unsigned_t<fs::path::value_type>>(unit) >= 0x80)
            return {};
    return name;
}

bool IsFolder(const fs::directory_entry& entry)
{
    boost::system::error_code ignored;
    return fs::is_directory(entry.status(ignored));
}

int64_t DateOf(const std::wstring& path, const char* selector)
{
    int64_t seconds = 0;
    GetFileAttributeDataTime(MakeWStringPtr(path), MakeStringPtr(selector), seconds);
    return seconds;
}

}  // namespace

void KSFindFile::FindFile(const std::wstring& root, const std::wstring& criteria, std::vector<std::wstring>& found)
{
    FindEntries(
        root, criteria, [&](const fs::directory_entry& entry, uint32_t) { found.push_back(entry.path().wstring()); },
        nullptr);
}

void KSFindFile::FindFile(const std::wstring& root, const std::wstring& criteria, KSListing& found)
{
    FindEntries(
        root, criteria,
        [&](const fs::directory_entry& entry, uint32_t folder) {
            // The item stores just its name and folder number; the path can be rebuilt only
            // because the second callback records the folder under the same number.
            AppendListedItem(found, entry.path().native(), folder, IsFolder(entry));
        },
        [&](uint32_t number, const fs::path& path) { NoteListedFolder(found, number, path); });
}

void KSFindFile::FindEntries(const std::wstring& root, const std::wstring& criteria, const FoundEntry& found,
                             const EnteredFolder& entered)
{
    KSBinaryTree<KSExpressionParser> tree(criteria);
    // Works on the tree through a pointer, so the tree must be declared first and outlive it.
    KSCalculator calculator(&tree.Root());
    const std::shared_ptr<void> walkFacts = ReadWalkFacts();
    // the measures of folder sizes read in the same walk, from the folders it holds
    mWalkFacts = walkFacts.get();
    // Clears the member on every way out, exceptions included. It is declared after walkFacts and
    // so destroyed before it, which keeps mWalkFacts from pointing at released facts.
    struct EndOfWalk {
        void*& facts;
        ~EndOfWalk() { facts = nullptr; }
    } endOfWalk{mWalkFacts};
    getAllFilesInDir(
        root, {},
        [&](const fs::directory_entry& entry, uint32_t folder) {
            // Made anew for each entry, so no attribute carries over from one item to the next.
            EntryAttributes attributes(*this, entry, walkFacts.get());
            ItemInfo item;
            item.flags = calculator.NecessaryItemInfoFlags();
            item.source = &attributes;
            item.asciiName = AsciiName(entry);
            if (calculator.Calculate(item))
                found(entry, folder);
        },
        entered);
}

void KSFindFile::getAllFilesInDir(const std::wstring& folder, std::vector<std::wstring> skipNames,
                                  const FoundEntry& visit, const EnteredFolder& entered)
{
    // A root that is missing, unreadable or not a folder ends the search quietly, with no callback
    // made.
    boost::system::error_code error;
    if (!fs::is_directory(fs::status(fs::path(folder), error)))
        return;
    auto visitEntry = [&](const fs::directory_entry& entry, uint32_t number) {
        // a link is followed for its status; one that leads round in a loop is left out
        if (fs::is_symlink(entry.symlink_status())) {
            // A link with a missing target passes on to the visitor; any other failure is logged
            // and the entry skipped, before the throwing status call below can meet it.
            boost::system::error_code linkError;
            entry.status(linkError);
            if (linkError && !IsNotFound(linkError)) {
                KS_LOG(error) << "Exception :: "
                              << fs::filesystem_error("boost::filesystem::status", entry.path(), linkError).what();
                return KSVisit::Skip;
            }
        }
        // The empty test comes first so that a search without skip names does not need the status
        // here. A file bearing a skipped name is still visited.
        if (!skipNames.empty() && fs::is_directory(entry.status()) &&
            std::find(skipNames.begin(), skipNames.end(), entry.path().filename().wstring()) != skipNames.end())
            return KSVisit::Skip;
        // A folder is reported before the walk is told to enter it, so parents come before their
        // contents. SizeOf gains from this order.
        visit(entry, number);
        return KSVisit::Enter;
    };
    WalkTree(folder, KSWalkDepth::WholeTree, KSWalkErrors::LogAndSkip, mWalkFacts, visitEntry,
             [&entered](uint32_t number, const fs::path& path) {
                 // FindFile into a vector passes no callback, and calling an empty std::function
                 // would throw.
                 if (entered)
                     entered(number, path);
             });
}

short KSFindFile::GetFileDescription(const std::wstring& path, int request, FileDescription& description,
                                     fs::file_status status)
{
    return GetFileDescription(path, fs::path(path), request, description, status);
}

short KSFindFile::GetFileDescription(const std::wstring& path, const fs::path& item, int request,
                                     FileDescription& description, fs::file_status status)
{
    NoError();
    // A default-constructed file_status has type status_error, so leaving the argument out leads
    // to a read here.
    if (!fs::status_known(status) || status.type() == fs::status_error) {
        boost::system::error_code error;
        status = fs::status(item, error);
        // A missing item is no exception: it falls through to the existence test and its error
        // code.
        if (error && !IsNotFound(error))
            throw fs::filesystem_error("boost::filesystem::status", item, error);
    }
    if (!fs::exists(status))
        return kserr::kItemNotFound;
    // the wide path for the platform, from the library's path when the caller had none
    auto wide = [&]() -> const std::wstring& {
        // The conversion is made at most once per description. Gather then takes the result over
        // as its own path for later requests.
        if (!path.empty())
            return path;
        if (description.widePath.empty())
            description.widePath = item.wstring();
        return description.widePath;
    };
    if (request & kDescribeReadOnly)
        GetFileAttributeReadOnly(MakeWStringPtr(wide()), description.readOnly);
    if (request & kDescribeHidden)
        GetFileAttributeHidden(MakeWStringPtr(wide()), description.hidden);
    if (request & kDescribeArchive)
        GetFileAttributeArchive(MakeWStringPtr(wide()), description.archive);
    if (request & kDescribeSize) {
        // a size that cannot be measured (a folder holding a dangling link) fails the search
        description.size = fs::is_regular_file(status) ? static_cast<int64_t>(fs::file_size(item)) : SizeOf(item);
        description.hasSize = true;
    }
    if (request & kDescribeCreated)
        description.created = DateOf(wide(), "created");
    if (request & kDescribeModified)
        description.modified = DateOf(wide(), "modified");
    if (request & kDescribeAccessed)
        description.accessed = DateOf(wide(), "accessed");
    if (request & kDescribeName)
        description.name = item.filename().wstring();
    if (request & kDescribeItemKind)
        description.itemKind = fs::is_regular_file(status) ? 0 : fs::is_directory(status) ? 1 : 2;
    if (request & kDescribeKind)
        GetFileAttributeKind(MakeWStringPtr(wide()), description.kind);
    if (request & kDescribeFMType) {
        std::wstring copy = wide();
        unsigned long type = 0;
        GetFMType(copy, type);
        description.fmType = type;
    }
    return 0;
}

int64_t KSFindFile::SizeOf(const fs::path& item)
{
    // Measuring a folder also records the folders inside it. After /a is measured, the walk
    // reaching /a/b finds that size here and removes it, so the map shrinks as the walk proceeds.
    // Keys are native paths and must be spelled exactly alike to be found.
    const auto known = mFolderSizes.find(item.native());
    if (known != mFolderSizes.end()) {
        const int64_t size = known->second;
        mFolderSizes.erase(known);
        return size;
    }
    return MeasureSize(item, mWalkFacts,
                       [this](const fs::path& folder, int64_t size) { mFolderSizes.emplace(folder.native(), size); });
}

void KSFindFile::FillItemInfo(ItemInfo& item, const FileDescription& description)
{
    // The name stays null in the item until it is asked for; the fields from created onwards are
    // copied regardless and hold defaults until gathered. hasSize is left to the caller.
    if (item.flags & (1 << (kCriterionName - 1)))
        item.name = &description.name;
    if (item.flags & (1 << (kCriterionFMType - 1)))
        item.fmType = static_cast<int32_t>(description.fmType);
    item.created = description.created;
    item.modified = description.modified;
    item.accessed = description.accessed;
    item.size = static_cast<uint64_t>(description.size);
    item.readOnly = description.readOnly;
    item.hidden = description.hidden;
    item.archive = description.archive;
    // An itemKind that was not requested is 0 and reads as a file, so type has meaning only after
    // kDescribeItemKind was answered.
    item.type = description.itemKind == 0 ? kCriterionItemFile
                : description.itemKind == 1 ? kCriterionItemFolder
                                            : kCriterionItemOther;
    item.kind = &description.kind;
}
