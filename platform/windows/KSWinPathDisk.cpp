// The Windows host path texts: "filewin:" texts, drive and network (UNC) paths.
#include <boost/filesystem/operations.hpp>

#include "KSTexts.h"
#include "KSWinPathForms.h"
#include "KSWindows.h"
#include "Platform.h"
#include "KSHostPathTexts.h"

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

}  // namespace

bool GetTextAsFilePath(std::wstring& native, const std::wstring& text, unsigned flags)
{
    if (text.empty())
        return false;
    const std::wstring file = kstext::kPrefixFile;
    if ((flags & 1) && TextBeginsWith(text, file)) {
        native = ResolveRelativePath(fs::path(text.substr(file.size()))).wstring();
        return true;
    }
    if (kswin::HostTextAsNativePath(native, text))
        return true;
    LogNoNativePath(text);
    return false;
}

bool GetFilePathAsFileRef(std::wstring& reference, const std::wstring& path)
{
    if (path.empty())
        return false;
    std::wstring working = path;
    std::wstring kind;
    bool hasKind = GetFMPathType(path, kind);
    // a prefix alone names nothing
    if (hasKind && working.size() == kind.size() + 1)
        return false;
    if (hasKind && TextBeginsWith(working, kind + L":/"))
        working.erase(0, kind.size() + 2);
    if (hasKind && !CheckPrefixForTargetPlatform(kind))
        return false;
    fs::path absolute = ResolveRelativePath(fs::path(working));
    // an unresolved relative path names no item here
    bool folder = absolute.has_root_directory() && IsFolder(absolute);
    reference = kswin::NativePathAsHostText(absolute.wstring(), folder);
    return true;
}

std::wstring GetWalkedPathAsFileRef(const std::wstring& path, bool isFolder)
{
    std::wstring reference;
    std::wstring kind;
    if (!fs::path(path).has_root_directory() || GetFMPathType(path, kind)) {
        GetFilePathAsFileRef(reference, path);
        return reference;
    }
    return kswin::NativePathAsHostText(path, isFolder);
}

const wchar_t* OtherPlatformKindMark()
{
    return L"mac";
}

void RemoveTrailingSeparator(std::wstring& native)
{
    kswin::RemoveTrailingBackslash(native);
}

unsigned long GetFolderFMType(const std::wstring& reference, const std::wstring& folderPath)
{
    return kswin::FolderFMType(reference, folderPath);
}
