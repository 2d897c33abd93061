#include "KSFolderListing.h"

#include <locale>

#include <boost/filesystem/operations.hpp>

#include "KSLogger.h"
#include "KSStringCompare.h"
#include "KSTreeWalk.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

bool IsAlias(bool link, const std::wstring& kind, bool ownEntriesOnly)
{
    return link || EqualsIgnoringCase(kind, L"Alias") || (ownEntriesOnly && EqualsIgnoringCase(kind, L"Shortcut"));
}

// The entry's status with links followed; a link that cannot be followed for another reason than
// a missing target (a loop) is logged and counts as an item that is never listed.
fs::file_status FollowedStatus(const fs::directory_entry& entry)
{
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
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::vector<FolderItemRecord> ListFolderItems(const fs::path& folder, bool ownEntriesOnly,
                                              const KSListingControl& control, KSSortKey key)
{
    std::vector<FolderItemRecord> items;
    const KSWalkDepth depth = ownEntriesOnly ? KSWalkDepth::OwnEntries : KSWalkDepth::WholeTree;
    WalkTree(folder, depth, KSWalkErrors::Throw, [&](const fs::directory_entry& entry) {
        const std::wstring path = entry.path().wstring();
        const bool link = fs::is_symlink(entry.symlink_status());
        // the platform is asked only where its answer can drop the entry
        bool hidden = false;
        std::wstring kind;
        const bool hiddenWanted = !control.hidden;
        const bool kindWanted = !control.aliases && !link;
        if (hiddenWanted || kindWanted)
            GetFileAttributeHiddenAndKind(MakeWStringPtr(path), hiddenWanted ? &hidden : nullptr,
                                          kindWanted ? &kind : nullptr);
        if ((IsAlias(link, kind, ownEntriesOnly) && !control.aliases) || (hidden && !control.hidden))
            return KSVisit::Enter;
        const fs::file_status status = FollowedStatus(entry);
        const bool isFolder = fs::is_directory(status);
        if (isFolder ? control.noFolders : (!fs::is_regular_file(status) || control.noFiles))
            return KSVisit::Enter;
        FolderItemRecord record;
        record.path = path;
        record.isFolder = isFolder ? 1 : 0;
        if (key == KSSortKey::Name || key == KSSortKey::Extension)
            record.name = ItemNameOf(entry.path());
        if (key == KSSortKey::Extension)
            record.extension = ExtensionOf(record.name);
        if (key == KSSortKey::Size && !isFolder)
            record.size = static_cast<int64_t>(fs::file_size(entry.path()));
        if (key == KSSortKey::Date)
            record.modified = static_cast<int64_t>(fs::last_write_time(entry.path()));
        items.push_back(std::move(record));
        return KSVisit::Enter;
    });
    return items;
}
