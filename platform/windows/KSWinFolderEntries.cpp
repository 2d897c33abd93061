// Reading a folder's entries with the statuses the folder read gives.
#include "Platform.h"

namespace fs = boost::filesystem;

void ReadFolderEntries(const fs::path& folder, std::vector<fs::directory_entry>& entries,
                       boost::system::error_code& error)
{
    error.clear();
    fs::directory_iterator it(folder, error);
    if (error)
        return;
    while (it != fs::directory_iterator()) {
        entries.push_back(*it);
        it.increment(error);
        if (error)
            return;
    }
}
