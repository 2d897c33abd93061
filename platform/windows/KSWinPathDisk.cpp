// What the conversion of host path texts asks of this system's disk: whether an item is a folder
// (drive and network paths). The Windows forms ask nothing else; the other entries answer as the
// system does.
#include <boost/filesystem/operations.hpp>

#include "KSPathDisk.h"
#include "KSWindows.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

// A network path whose server or share cannot be reached names no item that could be tested.
bool IsUnreachable(const boost::system::error_code& error)
{
    switch (error.value()) {
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_DEV_TYPE:
    case ERROR_NETNAME_DELETED:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
        return true;
    default:
        return false;
    }
}

// Whether `path` names a folder; a missing or unreachable item is none, other failures throw.
bool IsFolder(const fs::path& path)
{
    boost::system::error_code error;
    fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_not_found || IsUnreachable(error))
        return false;
    if (error)
        throw fs::filesystem_error("boost::filesystem::status", path, error);
    return fs::is_directory(status);
}

bool ExistsAtRoot(const std::wstring& rooted)
{
    boost::system::error_code error;
    return fs::exists(fs::path(rooted), error);
}

bool ResolveItem(const std::wstring& path, std::wstring& resolved, bool& regularFile, boost::system::error_code& error)
{
    fs::path canonical = fs::canonical(fs::path(path), error);
    if (error)
        return false;
    boost::system::error_code statusError;
    regularFile = fs::is_regular_file(canonical, statusError);
    resolved = canonical.wstring();
    return true;
}

// Windows names no boot volume in its host path texts.
std::wstring BootVolumeName()
{
    return std::wstring();
}

const KSPathDisk kDisk = {ExistsAtRoot, ResolveItem, IsFolder, BootVolumeName};

}  // namespace

KSPathStyle HostPathStyle()
{
    return KSPathStyle::windows;
}

const KSPathDisk& PathDisk()
{
    return kDisk;
}
