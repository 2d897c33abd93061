#include "KSMacPathConversion.h"
#include "KSMacVolumes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <functional>

#include <sys/stat.h>

#include <boost/filesystem/operations.hpp>

#include "KSTexts.h"
#include "Platform.h"
#include "KSItemTypes.h"
#include "KSHostPathTexts.h"

namespace fs = boost::filesystem;

namespace {

constexpr const wchar_t* kPrefixFileMac = L"filemac:";
constexpr const wchar_t* kVolumesFolder = L"/Volumes";

// The boot volume's name, asked for only where a conversion needs it.
typedef std::function<std::wstring()> BootVolumeName;

// `path` begins with the whole components of `start` ("/Data" begins "/Data/x", not "/Data2").
bool BeginsWithComponents(const std::wstring& path, const std::wstring& start)
{
    return TextBeginsWith(path, start) && (path.size() == start.size() || path[start.size()] == L'/');
}

// The native path of an existing item: links resolved, "." and ".." removed, "/" after a folder.
// One realpath and one status for the whole path (paths are UTF-8 on this system).
bool ResolveItem(const std::wstring& candidate, std::wstring& native, boost::system::error_code& error)
{
    char resolved[PATH_MAX];
    if (!realpath(wstring_to_utf8(candidate).c_str(), resolved)) {
        error.assign(errno, boost::system::system_category());
        return false;
    }
    struct stat status;
    bool regularFile = stat(resolved, &status) == 0 && S_ISREG(status.st_mode);
    native = utf8_to_wstring(resolved);
    if (!regularFile && !TextEndsWith(native, L'/') && native.size() > 1)
        native += L'/';
    return true;
}

// The first component of a rooted path, with its "/" ("/Data" of "/Data/Plans/p.txt").
std::wstring FirstComponent(const std::wstring& rooted)
{
    return rooted.substr(0, rooted.find(L'/', 1));
}

// Whether an item of that name stands at the root of the file system.
bool AtTheRoot(const std::wstring& first)
{
    struct stat status;
    return !first.empty() && stat(wstring_to_utf8(first).c_str(), &status) == 0;
}

// "/<volume>/<path inside the volume>" to a native path. A first component that names no item at
// the root names a volume under /Volumes; the boot volume's items are found from the root, also
// when they do not exist yet.
bool VolumePathAsFilePath(const std::wstring& volumePath, const BootVolumeName& bootVolume, std::wstring& native)
{
    std::wstring rooted = TextBeginsWith(volumePath, L"/") ? volumePath : L"/" + volumePath;
    std::wstring first = FirstComponent(rooted);
    bool onVolume = !AtTheRoot(first);
    std::wstring candidate = onVolume ? kVolumesFolder + rooted : rooted;
    boost::system::error_code error;
    if (onVolume && first == L"/" + bootVolume()) {
        // the boot volume is the root; /Volumes/<boot volume> leads there too where it exists
        std::wstring meant = rooted.size() > first.size() ? rooted.substr(first.size()) : L"/";
        if (ResolveItem(meant, native, error) || ResolveItem(candidate, native, error))
            return true;
        LogUnresolvedItem(candidate, error.message(), true);
        native = meant;
        return true;
    }
    if (ResolveItem(candidate, native, error))
        return true;
    LogUnresolvedItem(candidate, error.message(), true);
    native = candidate;
    return true;
}

bool TextAsFilePath(std::wstring& native, const std::wstring& text, unsigned flags, const BootVolumeName& bootVolume)
{
    if (text.empty())
        return false;
    native = text;
    const std::wstring file = kstext::kPrefixFile;
    if ((flags & 1) && TextBeginsWith(text, file)) {
        native = ResolveRelativePath(fs::path(text.substr(file.size()))).wstring();
        return true;
    }
    const std::wstring fileMac = kPrefixFileMac;
    if (TextBeginsWith(text, fileMac) || TextBeginsWith(text, file)) {
        std::wstring rest = text.substr(TextBeginsWith(text, fileMac) ? fileMac.size() : file.size());
        if (rest.empty()) {
            LogNoNativePath(text);
            return false;
        }
        return VolumePathAsFilePath(rest, bootVolume, native);
    }
    size_t network = text.find(kstext::kPrefixFmNet);
    if (network != std::wstring::npos) {
        native.erase(network, std::wcslen(kstext::kPrefixFmNet));
        return true;
    }
    LogNoNativePath(text);
    return false;
}

}  // namespace

bool GetTextAsFilePath(std::wstring& native, const std::wstring& text, unsigned flags, const std::wstring& bootVolume)
{
    return TextAsFilePath(native, text, flags, [&bootVolume] { return bootVolume; });
}

namespace {

// "filemac:/<volume>/<path inside the volume>" of a native path, "/" after a folder.
std::wstring HostTextOf(const std::wstring& native, const std::wstring& bootRoot, bool folder)
{
    std::wstring text = native;
    // an item under /Volumes is named by its volume: the boot volume's and every other
    const std::wstring volumes = std::wstring(kVolumesFolder) + L"/";
    if (TextBeginsWith(text, volumes) && text.size() > volumes.size() && text[volumes.size()] != L'/')
        text.erase(0, volumes.size() - 1);
    else if (!BeginsWithComponents(text, bootRoot))
        text = bootRoot + (TextBeginsWith(text, L"/") ? L"" : L"/") + text;
    std::wstring reference = kPrefixFileMac + text;
    if (folder && !TextEndsWith(native, L'/'))
        reference += L'/';
    return reference;
}

}  // namespace

bool GetFilePathAsFileRef(std::wstring& reference, const std::wstring& path, const std::wstring& bootVolume)
{
    if (path.empty())
        return false;
    std::wstring working = path;
    std::wstring kind;
    const std::wstring bootRoot = L"/" + bootVolume;
    if (GetFMPathType(path, kind)) {
        if (!CheckPrefixForTargetPlatform(kind))
            return false;
        working.erase(0, kind.size() + 1);
        if (working.empty())
            return false;
        // "/<volume>/...": a first component that names no item at the root is another volume
        std::wstring first = FirstComponent(working);
        if (kind != L"fmnet" && TextBeginsWith(working, L"/") && first != bootRoot && !AtTheRoot(first))
            working = kVolumesFolder + working;
    }
    fs::path absolute = ResolveRelativePath(fs::path(working));
    // an unresolved relative path names no item here
    const bool folder = absolute.has_root_directory() && fs::is_directory(absolute);
    reference = HostTextOf(absolute.wstring(), bootRoot, folder);
    return true;
}

bool GetTextAsFilePath(std::wstring& native, const std::wstring& text, unsigned flags)
{
    return TextAsFilePath(native, text, flags, GetHDNameW);
}

bool GetFilePathAsFileRef(std::wstring& reference, const std::wstring& path)
{
    return GetFilePathAsFileRef(reference, path, GetHDNameW());
}

std::wstring GetWalkedPathAsFileRef(const std::wstring& path, bool isFolder)
{
    std::wstring reference;
    std::wstring kind;
    if (!TextBeginsWith(path, L"/") || GetFMPathType(path, kind)) {
        GetFilePathAsFileRef(reference, path);
        return reference;
    }
    return HostTextOf(path, L"/" + GetHDNameW(), isFolder);
}

const wchar_t* OtherPlatformKindMark()
{
    return L"win";
}

void RemoveTrailingSeparator(std::wstring& native)
{
    if (native.size() >= 2 && native.back() == L'/')
        native.pop_back();
}

unsigned long GetFolderFMType(const std::wstring& reference, const std::wstring& folderPath)
{
    (void)folderPath;
    std::wstring text = reference.substr(0, reference.empty() ? 0 : reference.size() - 1);
    size_t slash = text.find(L'/');
    std::wstring inside = slash == std::wstring::npos ? text : text.substr(slash + 1);
    return inside.find(L'/') == std::wstring::npos ? kFMTypeVolume : kFMTypeFolder;
}
