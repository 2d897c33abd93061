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
    uint32_t number = 0;
};

}  // namespace

size_t NameStart(const fs::path::string_type& path)
{
    const fs::path::value_type separators[] = {'/', fs::path::preferred_separator, 0};
    const size_t last = path.find_last_of(separators);
    return last == fs::path::string_type::npos ? 0 : last + 1;
}

void WalkTree(const fs::path& folder, KSWalkDepth depth, KSWalkErrors errors, void* walkFacts,
              const std::function<KSVisit(const fs::directory_entry&)>& visit)
{
    WalkTree(
        folder, depth, errors, walkFacts,
        [&visit](const fs::directory_entry& entry, uint32_t) { return visit(entry); }, [](uint32_t, const fs::path&) {});
}

void WalkTree(const fs::path& folder, KSWalkDepth depth, KSWalkErrors errors, void* walkFacts,
              const std::function<KSVisit(const fs::directory_entry&, uint32_t folder)>& visit,
              const std::function<void(uint32_t folder, const fs::path&)>& entered)
{
    std::vector<OpenFolder> open;
    uint32_t folders = 0;
    auto enter = [&](const fs::path& path) {
        OpenFolder read;
        read.path = path;
        ReadFolderEntries(walkFacts, path, read.entries, read.error);
        if (read.error && read.entries.empty()) {
            Skipped(path, read.error, errors);
            return;
        }
        read.number = folders++;
        entered(read.number, path);
        open.push_back(std::move(read));
    };
    enter(folder);
    while (!open.empty()) {
        OpenFolder& top = open.back();
        if (top.next == top.entries.size()) {
            open.pop_back();
            continue;
        }
        const uint32_t number = top.number;
        const fs::directory_entry entry = std::move(top.entries[top.next++]);
        // a read that failed on is handled where the failure came: after its last entry was read
        if (top.next == top.entries.size() && top.error) {
            Skipped(top.path, top.error, errors);
            open.pop_back();
        }
        // a name that cannot be answered as text is left out, and what lies inside it
        const fs::path::string_type& native = entry.path().native();
        if (!IsNameText(native.c_str() + NameStart(native))) {
            KS_LOG(warning) << kNameNotText << PrintableName(native);
            continue;
        }
        const bool folderEntry = depth == KSWalkDepth::WholeTree && fs::is_directory(entry.symlink_status());
        if (visit(entry, number) == KSVisit::Enter && folderEntry)
            enter(entry.path());
    }
}
