// What the conversion of host path texts asks of this system's disk (paths are UTF-8 here).
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <sys/stat.h>

#include <boost/filesystem/operations.hpp>

#include "KSMacVolumes.h"
#include "KSPathDisk.h"
#include "Platform.h"

namespace {

bool ExistsAtRoot(const std::wstring& rooted)
{
    struct stat status;
    return stat(wstring_to_utf8(rooted).c_str(), &status) == 0;
}

// One realpath and one status for the whole path.
bool ResolveItem(const std::wstring& path, std::wstring& resolved, bool& regularFile, boost::system::error_code& error)
{
    char buffer[PATH_MAX];
    if (!realpath(wstring_to_utf8(path).c_str(), buffer)) {
        error.assign(errno, boost::system::system_category());
        return false;
    }
    struct stat status;
    regularFile = stat(buffer, &status) == 0 && S_ISREG(status.st_mode);
    resolved = utf8_to_wstring(buffer);
    return true;
}

// An item the system cannot look at (a name or path too long for it) is no folder.
bool IsFolder(const boost::filesystem::path& path)
{
    boost::system::error_code unreadable;
    return boost::filesystem::is_directory(path, unreadable);
}

const KSPathDisk kDisk = {ExistsAtRoot, ResolveItem, IsFolder, GetHDNameW};

}  // namespace

KSPathStyle HostPathStyle()
{
    return KSPathStyle::mac;
}

const KSPathDisk& PathDisk()
{
    return kDisk;
}
