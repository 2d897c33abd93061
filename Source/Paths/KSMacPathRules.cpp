#include "KSMacPathRules.h"

#include <cwchar>

#include "KSHostPathTexts.h"
#include "KSItemTypes.h"
#include "KSTexts.h"

namespace fs = boost::filesystem;

namespace kspaths {
namespace mac {

namespace {

constexpr const wchar_t* kPrefixFileMac = L"filemac:";
constexpr const wchar_t* kVolumesFolder = L"/Volumes";

// `path` begins with the whole components of `start` ("/Data" begins "/Data/x", not "/Data2").
bool BeginsWithComponents(const std::wstring& path, const std::wstring& start)
{
    return TextBeginsWith(path, start) && (path.size() == start.size() || path[start.size()] == L'/');
}

bool IsRooted(const std::wstring& path)
{
    return TextBeginsWith(path, L"/");
}

// The native path of an existing item: links resolved, "." and ".." removed, "/" after a folder.
bool ResolveItem(const KSPathDisk& disk, const std::wstring& candidate, std::wstring& native,
                 boost::system::error_code& error)
{
    bool regularFile = false;
    if (!disk.resolveItem(candidate, native, regularFile, error))
        return false;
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
bool AtTheRoot(const KSPathDisk& disk, const std::wstring& first)
{
    return !first.empty() && disk.existsAtRoot(first);
}

// "/<volume>/<path inside the volume>" to a native path. A first component that names no item at
// the root names a volume under /Volumes; the boot volume's items are found from the root, also
// when they do not exist yet.
bool VolumePathAsFilePath(const KSPathDisk& disk, const std::wstring& volumePath, std::wstring& native)
{
    std::wstring rooted = IsRooted(volumePath) ? volumePath : L"/" + volumePath;
    std::wstring first = FirstComponent(rooted);
    bool onVolume = !AtTheRoot(disk, first);
    std::wstring candidate = onVolume ? kVolumesFolder + rooted : rooted;
    boost::system::error_code error;
    if (onVolume && first == L"/" + disk.bootVolumeName()) {
        // the boot volume is the root; /Volumes/<boot volume> leads there too where it exists
        std::wstring meant = rooted.size() > first.size() ? rooted.substr(first.size()) : L"/";
        if (ResolveItem(disk, meant, native, error) || ResolveItem(disk, candidate, native, error))
            return true;
        LogUnresolvedItem(candidate, error.message(), true);
        native = meant;
        return true;
    }
    if (ResolveItem(disk, candidate, native, error))
        return true;
    LogUnresolvedItem(candidate, error.message(), true);
    native = candidate;
    return true;
}

// "filemac:/<volume>/<path inside the volume>" of a native path, "/" after a folder.
std::wstring HostTextOf(const std::wstring& native, const std::wstring& bootRoot, bool folder)
{
    std::wstring text = native;
    // an item under /Volumes is named by its volume: the boot volume's and every other
    const std::wstring volumes = std::wstring(kVolumesFolder) + L"/";
    if (TextBeginsWith(text, volumes) && text.size() > volumes.size() && text[volumes.size()] != L'/')
        text.erase(0, volumes.size() - 1);
    else if (!BeginsWithComponents(text, bootRoot))
        text = bootRoot + (IsRooted(text) ? L"" : L"/") + text;
    std::wstring reference = kPrefixFileMac + text;
    if (folder && !TextEndsWith(native, L'/'))
        reference += L'/';
    return reference;
}

}  // namespace

bool TextAsFilePath(const KSPathDisk& disk, std::wstring& native, const std::wstring& text, unsigned flags,
                    KSAbsolutePath resolve)
{
    if (text.empty())
        return false;
    if (RelativeFileTextAsPath(native, text, flags, resolve))
        return true;
    native = text;
    const std::wstring file = kstext::kPrefixFile;
    const std::wstring fileMac = kPrefixFileMac;
    if (TextBeginsWith(text, fileMac) || TextBeginsWith(text, file)) {
        std::wstring rest = text.substr(TextBeginsWith(text, fileMac) ? fileMac.size() : file.size());
        if (rest.empty()) {
            LogNoNativePath(text);
            return false;
        }
        return VolumePathAsFilePath(disk, rest, native);
    }
    size_t network = text.find(kstext::kPrefixFmNet);
    if (network != std::wstring::npos) {
        native.erase(network, std::wcslen(kstext::kPrefixFmNet));
        return true;
    }
    LogNoNativePath(text);
    return false;
}

bool FilePathAsFileRef(const KSPathDisk& disk, std::wstring& reference, const std::wstring& path,
                       KSAbsolutePath resolve)
{
    if (path.empty())
        return false;
    std::wstring working = path;
    std::wstring kind;
    const std::wstring bootRoot = L"/" + disk.bootVolumeName();
    if (GetFMPathType(path, kind)) {
        if (kind.find(OtherKindMark(KSPathStyle::mac)) != std::wstring::npos)
            return false;
        working.erase(0, kind.size() + 1);
        if (working.empty())
            return false;
        // "/<volume>/...": a first component that names no item at the root is another volume
        std::wstring first = FirstComponent(working);
        if (kind != L"fmnet" && IsRooted(working) && first != bootRoot && !AtTheRoot(disk, first))
            working = kVolumesFolder + working;
    }
    fs::path absolute = MadeAbsolute(resolve, fs::path(working));
    // an unresolved relative path names no item here
    const bool folder = absolute.has_root_directory() && disk.isFolder(absolute);
    reference = HostTextOf(absolute.wstring(), bootRoot, folder);
    return true;
}

std::wstring WalkedPathAsFileRef(const KSPathDisk& disk, const std::wstring& path, bool isFolder,
                                 KSAbsolutePath resolve)
{
    std::wstring reference;
    std::wstring kind;
    if (!IsRooted(path) || GetFMPathType(path, kind)) {
        FilePathAsFileRef(disk, reference, path, resolve);
        return reference;
    }
    return HostTextOf(path, L"/" + disk.bootVolumeName(), isFolder);
}

void RemoveTrailingSeparator(std::wstring& native)
{
    if (native.size() >= 2 && native.back() == L'/')
        native.pop_back();
}

unsigned long FolderFMType(const std::wstring& reference)
{
    std::wstring text = reference.substr(0, reference.empty() ? 0 : reference.size() - 1);
    size_t slash = text.find(L'/');
    std::wstring inside = slash == std::wstring::npos ? text : text.substr(slash + 1);
    return inside.find(L'/') == std::wstring::npos ? kFMTypeVolume : kFMTypeFolder;
}

}  // namespace mac
}  // namespace kspaths
