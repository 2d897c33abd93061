#include "KSTreeWalk.h"

#include <vector>

#include "KSLogger.h"
#include "KSNameText.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

// Handles a folder that cannot be opened or read on: true when the walk goes on without it.
bool Skipped(const fs::path& folder, const boost::system::error_code& error, KSWalkErrors errors)
{
    // a folder beyond the path limit is never skipped: its items would be missing unseen
    if (errors == KSWalkErrors::Throw || error == boost::system::errc::filename_too_long)
        throw fs::filesystem_error("boost::filesystem::directory_iterator", folder, error);
    KS_LOG(error) << "Error While Accessing : " << error.message() << "\n";
    return true;
}

const char* const kNameNotText = "Item left out, its name is not valid text: ";

// A folder being walked: its entries as one read gave them, and where that read failed.
struct OpenFolder {
    fs::path path;
    std::vector<fs::directory_entry> entries;
    size_t next = 0;
    boost::system::error_code error;
};

}  // namespace

void WalkTree(const fs::path& folder, KSWalkDepth depth, KSWalkErrors errors,
              const std::function<KSVisit(const fs::directory_entry&)>& visit)
{
    std::vector<OpenFolder> open;
    auto enter = [&](const fs::path& path) {
        OpenFolder read;
        read.path = path;
        ReadFolderEntries(path, read.entries, read.error);
        if (read.error && read.entries.empty()) {
            Skipped(path, read.error, errors);
            return;
        }
        open.push_back(std::move(read));
    };
    enter(folder);
    while (!open.empty()) {
        OpenFolder& top = open.back();
        if (top.next == top.entries.size()) {
            open.pop_back();
            continue;
        }
        const fs::directory_entry entry = std::move(top.entries[top.next++]);
        // a read that failed on is handled where the failure came: after its last entry was read
        if (top.next == top.entries.size() && top.error) {
            Skipped(top.path, top.error, errors);
            open.pop_back();
        }
        // a name that cannot be answered as text is left out, and what lies inside it
        if (!IsNameText(entry.path().filename().native())) {
            KS_LOG(warning) << kNameNotText << PrintableName(entry.path().native());
            continue;
        }
        const bool folderEntry = depth == KSWalkDepth::WholeTree && fs::is_directory(entry.symlink_status());
        if (visit(entry) == KSVisit::Enter && folderEntry)
            enter(entry.path());
    }
}
