/*
 * Builds and sorts folder listings. Control words are parsed into flags, ListFolder walks the
 * folder and drops entries by those flags, and SortListing orders what is left. Names lie end to
 * end in one string, with items holding offsets into it and an index into the folder paths, so
 * sorting moves only the small item records. ListFolder fills just the field its key needs, so
 * SortListing must be given the same key.
 */
#include "KSFolderListing.h"

#include <locale>
#include <memory>
#include <string_view>
#include <type_traits>

#include <boost/filesystem/operations.hpp>

#include "KSFileSystemHelpers.h"
#include "KSLogger.h"
#include "KSStringCompare.h"
#include "KSTreeWalk.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

// A link counts whatever its kind text says. The kind "Shortcut" counts only when a folder's own
// entries are listed, not in a whole-tree listing.
bool IsAlias(bool link, const std::wstring& kind, bool ownEntriesOnly)
{
    return link || EqualsIgnoringCase(kind, L"Alias") || (ownEntriesOnly && EqualsIgnoringCase(kind, L"Shortcut"));
}

// The entry's status with links followed; a link that cannot be followed for another reason than
// a missing target (a loop) is logged and counts as an item that is never listed.
fs::file_status FollowedStatus(const fs::directory_entry& entry)
{
    // A missing target gives file_not_found and is returned as it is. The unknown type returned
    // for a loop is neither folder nor regular file, so ListFolder drops it. A failure on anything
    // but a link throws.
    boost::system::error_code error;
    fs::file_status status = entry.status(error);
    if (error && fs::is_symlink(entry.symlink_status()) && status.type() == fs::status_error) {
        KS_LOG(error) << fs::filesystem_error("boost::filesystem::status", entry.path(), error).what();
        return fs::file_status(fs::type_unknown);
    }
    if (status.type() == fs::status_error)
        throw fs::filesystem_error("boost::filesystem::status", entry.path(), error);
    return status;
}

}  // namespace

KSListingControl ControlWordsOf(const std::string& control)
{
    KSListingControl words;
    std::locale global;
    std::string lower = control;
    for (char& c : lower)
        c = std::tolower(c, global);
    size_t start = 0;
    // The bound includes the size itself: after a trailing comma start equals it, and substr gives
    // an empty piece that matches no word. For "hidden,nofiles" the pieces start at 0 and 7.
    while (start <= lower.size()) {
        size_t comma = lower.find(',', start);
        const std::string piece = lower.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (piece == "aliases")
            words.aliases = true;
        else if (piece == "hidden")
            words.hidden = true;
        else if (piece == "nofolders")
            words.noFolders = true;
        else if (piece == "nofiles")
            words.noFiles = true;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return words;
}

std::string ItemNameOf(const fs::path& path)
{
    return path.filename().string();
}

std::string ExtensionOf(const std::string& name)
{
    if (name == "." || name == "..")
        return std::string();
    // "a.tar.gz" gives ".gz", ".profile" gives the whole name and "name." gives ".".
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

namespace {

// The byte form a name sorts by: the name itself where names are bytes, else the file-system
// library's narrow form of it.
[[maybe_unused]] void AppendSortName(std::string& names, const std::string& name)
{
    names += name;
}

// The path's native string type picks the overload, so one of the two goes unused on each
// platform.
[[maybe_unused]] void AppendSortName(std::string& names, const std::wstring& name)
{
    names += fs::path(name).string();
}

// Where names are bytes they sort as they are, and are kept once.
constexpr bool kNamesAreBytes = std::is_same<fs::path::value_type, char>::value;

// The store of the names the items sort by.
const char* SortNames(const KSListing& listing)
{
    // The cast lets this branch compile where names are wide; it is taken only where they are
    // bytes.
    return kNamesAreBytes ? reinterpret_cast<const char*>(listing.names.data()) : listing.sortNames.data();
}

// The fields of the listing's items.
struct ListedFields {
    const KSListing& listing;
    // Points into the listing's string, which may move when it grows, so this is to be built only
    // after the last name was appended.
    const char* names = SortNames(listing);
    std::string_view Name(const KSListedItem& item) const { return std::string_view(names + item.sortName, item.sortLength); }
    // Without an extension the offset equals the sort length, giving an empty view that sorts
    // before every real extension in ascending order.
    std::string_view Extension(const KSListedItem& item) const { return Name(item).substr(item.extension); }
    int64_t Size(const KSListedItem& item) const { return item.size; }
    int64_t Modified(const KSListedItem& item) const { return item.modified; }
    int32_t IsFolder(const KSListedItem& item) const { return item.isFolder; }
};

}  // namespace

KSListing ListFolder(const fs::path& folder, bool ownEntriesOnly, const KSListingControl& control, KSSortKey key)
{
    KSListing listing;
    const std::shared_ptr<void> facts = ReadWalkFacts();
    const bool sortsByName = key == KSSortKey::Name || key == KSSortKey::Extension;
    const KSWalkDepth depth = ownEntriesOnly ? KSWalkDepth::OwnEntries : KSWalkDepth::WholeTree;
    auto visit = [&](const fs::directory_entry& entry, uint32_t folderNumber) {
        const bool link = fs::is_symlink(entry.symlink_status());
        // the platform is asked only where its answer can drop the entry
        bool hidden = false;
        std::wstring kind;
        const bool hiddenWanted = !control.hidden;
        const bool kindWanted = !control.aliases && !link;
        if (hiddenWanted || kindWanted)
            GetWalkedEntryHiddenAndKind(facts.get(), entry, hiddenWanted ? &hidden : nullptr,
                                        kindWanted ? &kind : nullptr);
        // A dropped entry still answers Enter, so leaving out a hidden folder does not by itself
        // keep its contents out of a whole-tree listing.
        if ((IsAlias(link, kind, ownEntriesOnly) && !control.aliases) || (hidden && !control.hidden))
            return KSVisit::Enter;
        // Comes after the alias test, so links are followed here only when aliases are listed.
        const fs::file_status status = FollowedStatus(entry);
        const bool isFolder = fs::is_directory(status);
        // Whatever is neither folder nor regular file, such as a link with a missing target, is
        // dropped under any control words.
        if (isFolder ? control.noFolders : (!fs::is_regular_file(status) || control.noFiles))
            return KSVisit::Enter;
        const fs::path::string_type& native = entry.path().native();
        // The reference holds only until the next append, which may move the items.
        KSListedItem& item = AppendListedItem(listing, native, folderNumber, isFolder);
        if (sortsByName) {
            const size_t start = NameStart(native);
            if (kNamesAreBytes) {
                item.sortName = item.name;
                item.sortLength = item.nameLength;
            } else {
                item.sortName = listing.sortNames.size();
                AppendSortName(listing.sortNames, native.substr(start));
                item.sortLength = static_cast<uint32_t>(listing.sortNames.size() - item.sortName);
            }
            // Fetched after the append above, which may have moved the buffer. For "photo.jpeg"
            // the dot is at 5 of 10; "README" has none and gets its length, 6.
            const std::string_view name(SortNames(listing) + item.sortName, item.sortLength);
            const size_t dot = name.rfind('.');
            item.extension = dot == std::string_view::npos ? item.sortLength : static_cast<uint32_t>(dot);
        }
        // Folders keep size 0 and so tie with one another and with empty files.
        if (key == KSSortKey::Size && !isFolder)
            item.size = WalkedEntrySize(facts.get(), entry);
        if (key == KSSortKey::Date)
            item.modified = WalkedEntryTime(facts.get(), entry);
        return KSVisit::Enter;
    };
    WalkTree(folder, depth, KSWalkErrors::Throw, facts.get(), visit,
             [&listing](uint32_t number, const fs::path& path) { NoteListedFolder(listing, number, path); });
    return listing;
}

void NoteListedFolder(KSListing& listing, uint32_t number, const fs::path& path)
{
    // Grows the list to fit the number, leaving empty paths in any gap: number 3 with two folders
    // recorded makes four, and index 2 stays empty until told.
    if (listing.folders.size() <= number)
        listing.folders.resize(number + 1);
    listing.folders[number] = path;
}

KSListedItem& AppendListedItem(KSListing& listing, const fs::path::string_type& path, uint32_t folder, bool isFolder)
{
    KSListedItem item;
    item.folder = folder;
    item.isFolder = isFolder ? 1 : 0;
    const size_t start = NameStart(path);
    // Taken before the append, so it is where the new name will begin. With "a.txt" stored, adding
    // "/docs/b.md" gives offset 5 and length 4. No separator is written, so the length is needed
    // to read a name back.
    item.name = listing.names.size();
    item.nameLength = static_cast<uint32_t>(path.size() - start);
    listing.names.append(path, start, std::string::npos);
    listing.items.push_back(item);
    return listing.items.back();
}

void SortListing(KSListing& listing, KSSortKey key, KSSortOrder order)
{
    // Only the items change places; names and folders stay put, so offsets and folder indices
    // remain valid.
    SortItems(listing.items, key, order, ListedFields{listing, SortNames(listing)});
}
