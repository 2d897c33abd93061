#include "KSTreeWalk.h"

#include <vector>

#include "KSLogger.h"

namespace fs = boost::filesystem;

namespace {

// Handles a folder that cannot be opened or read on: true when the walk goes on without it.
bool Skipped(const fs::path& folder, const boost::system::error_code& error, KSWalkErrors errors)
{
    if (errors == KSWalkErrors::Throw)
        throw fs::filesystem_error("boost::filesystem::directory_iterator", folder, error);
    KS_LOG(error) << "Error While Accessing : " << error.message() << "\n";
    return true;
}

}  // namespace

void WalkTree(const fs::path& folder, KSWalkDepth depth, KSWalkErrors errors,
              const std::function<KSVisit(const fs::directory_entry&)>& visit)
{
    std::vector<fs::directory_iterator> open;
    std::vector<fs::path> openPaths;
    auto enter = [&](const fs::path& path) {
        boost::system::error_code error;
        fs::directory_iterator it(path, error);
        if (error) {
            Skipped(path, error, errors);
            return;
        }
        open.push_back(std::move(it));
        openPaths.push_back(path);
    };
    enter(folder);
    while (!open.empty()) {
        fs::directory_iterator& it = open.back();
        if (it == fs::directory_iterator()) {
            open.pop_back();
            openPaths.pop_back();
            continue;
        }
        const fs::directory_entry entry = *it;
        boost::system::error_code error;
        it.increment(error);
        if (error) {
            Skipped(openPaths.back(), error, errors);
            open.pop_back();
            openPaths.pop_back();
        }
        const bool folderEntry = depth == KSWalkDepth::WholeTree && fs::is_directory(entry.symlink_status());
        if (visit(entry) == KSVisit::Enter && folderEntry)
            enter(entry.path());
    }
}
