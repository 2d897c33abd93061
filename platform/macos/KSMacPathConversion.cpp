/*
 * Converts between prefixed reference texts and native macOS paths, in both directions. Toward a
 * native path, TextAsFilePath picks the rule by prefix, and VolumePathAsFilePath looks at the disk
 * to tell a volume's name from a folder at the root. Toward a reference, the path is made absolute
 * and put under the boot volume's name. Each direction has a form that is given that name and one
 * that asks GetHDNameW for it.
 */
#include "KSMacPathConversion.h"
#include "KSMacVolumes.h"

#include <cwchar>
#include <functional>

#include <boost/filesystem/operations.hpp>

#include "KSTexts.h"
#include "Platform.h"
#include "KSItemTypes.h"
#include "KSHostPathTexts.h"

namespace fs = boost::filesystem;

namespace {

// The boot volume's name, asked for only where a conversion needs it.
typedef std::function<std::wstring()> BootVolumeName;

// `path` begins with the whole components of `start` ("/Data" begins "/Data/x", not "/Data2").
bool BeginsWithComponents(const std::wstring& path, const std::wstring& start)
{
    // The sizes are compared first, so the index is within `path` whenever it is used.
    return TextBeginsWith(path, start) && (path.size() == start.size() || path[start.size()] == L'/');
}

// The native path of an existing item: links resolved, "." and ".." removed, "/" after a folder.
bool ResolveItem(const fs::path& candidate, std::wstring& native, boost::system::error_code& error)
{
    // canonical needs the item to exist; for a missing one `error` is set and `native` stays as it
    // was.
    fs::path resolved = fs::canonical(candidate, error);
    if (error)
        return false;
    native = resolved.wstring();
    // Whatever is not a regular file gets the slash, not folders alone; the root is already "/"
    // and gets no second one.
    if (!fs::is_regular_file(resolved) && !TextEndsWith(native, L'/') && native.size() > 1)
        native += L'/';
    return true;
}

// "/<volume>/<path inside the volume>" to a native path. A first component that names no item at
// the root names a volume under /Volumes; the boot volume's items are found from the root, also
// when they do not exist yet.
bool VolumePathAsFilePath(const std::wstring& volumePath, const BootVolumeName& bootVolume, std::wstring& native)
{
    std::wstring rooted = TextBeginsWith(volumePath, L"/") ? volumePath : L"/" + volumePath;
    // The search starts at 1 to pass the leading slash: "Data/x" is rooted as "/Data/x" and gives
    // "/Data". If the root has no such item, the candidate becomes "/Volumes/Data/x".
    std::wstring first = rooted.substr(0, rooted.find(L'/', 1));
    bool onVolume = !fs::exists(fs::path(first));
    std::wstring candidate = onVolume ? kstext::kVolumesFolder + rooted : rooted;
    boost::system::error_code error;
    if (ResolveItem(candidate, native, error))
        return true;
    std::wstring meant = candidate;
    // With a boot volume named "Disk", "/Disk/tmp/new" becomes "/tmp/new", and "/Disk" alone
    // becomes "/". The name is asked for only after the first candidate has failed.
    if (onVolume && first == L"/" + bootVolume()) {
        meant = rooted.size() > first.size() ? rooted.substr(first.size()) : L"/";
        boost::system::error_code again;
        if (ResolveItem(meant, native, again))
            return true;
    }
    // An item that cannot be resolved is logged but is no failure: the caller gets the unresolved
    // path, which may name something still to be created.
    LogUnresolvedItem(candidate, error.message(), true);
    native = meant;
    return true;
}

bool TextAsFilePath(std::wstring& native, const std::wstring& text, unsigned flags, const BootVolumeName& bootVolume)
{
    if (text.empty())
        return false;
    // Set before any prefix is recognised, so `native` holds the plain text even where false is
    // returned below.
    native = text;
    const std::wstring file = kstext::kPrefixFile;
    // Bit 1 of the flags makes the rest an ordinary path, relative or absolute; without it the
    // same prefix is read below as starting with a volume.
    if ((flags & 1) && TextBeginsWith(text, file)) {
        native = ResolveRelativePath(fs::path(text.substr(file.size()))).wstring();
        return true;
    }
    const std::wstring fileMac = kstext::kPrefixFileMac;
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
        // Only the prefix is cut out, wherever it stands; the text on both sides of it is kept.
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

bool GetFilePathAsFileRef(std::wstring& reference, const std::wstring& path, const std::wstring& bootVolume)
{
    if (path.empty())
        return false;
    std::wstring working = path;
    std::wstring kind;
    if (GetFMPathType(path, kind)) {
        if (!CheckPrefixForTargetPlatform(kind))
            return false;
        // Removes the kind and the one character after it.
        working.erase(0, kind.size() + 1);
        if (working.empty())
            return false;
    }
    fs::path absolute = ResolveRelativePath(fs::path(working));
    std::wstring text = absolute.wstring();
    const std::wstring bootRoot = L"/" + bootVolume;
    // With a boot volume "Disk", "/Volumes/Disk/a" is cut to "/Disk/a" and needs nothing more,
    // while "/Users/a" becomes "/Disk/Users/a" in the next step.
    if (BeginsWithComponents(text, kstext::kVolumesFolder + bootRoot))
        text.erase(0, std::wcslen(kstext::kVolumesFolder));
    if (!BeginsWithComponents(text, bootRoot))
        text = bootRoot + (TextBeginsWith(text, L"/") ? L"" : L"/") + text;
    reference = kstext::kPrefixFileMac + text;
    // an unresolved relative path names no item here
    if (absolute.has_root_directory() && fs::is_directory(absolute) && !TextEndsWith(absolute.wstring(), L'/'))
        reference += L'/';
    return true;
}

bool GetTextAsFilePath(std::wstring& native, const std::wstring& text, unsigned flags)
{
    // GetHDNameW is passed uncalled, so texts that need no boot volume do not ask for it.
    return TextAsFilePath(native, text, flags, GetHDNameW);
}

bool GetFilePathAsFileRef(std::wstring& reference, const std::wstring& path)
{
    return GetFilePathAsFileRef(reference, path, GetHDNameW());
}

const wchar_t* OtherPlatformKindMark()
{
    return L"win";
}

void RemoveTrailingSeparator(std::wstring& native)
{
    // The size test keeps the root "/" whole.
    if (native.size() >= 2 && native.back() == L'/')
        native.pop_back();
}

unsigned long GetFolderFMType(const std::wstring& reference, const std::wstring& folderPath)
{
    (void)folderPath;
    // Drops the last character, taken to be the closing slash, then all up to the first slash:
    // "/Disk/" leaves "Disk", a volume, and "/Disk/a/" leaves "Disk/a", a folder.
    std::wstring text = reference.substr(0, reference.empty() ? 0 : reference.size() - 1);
    size_t slash = text.find(L'/');
    std::wstring inside = slash == std::wstring::npos ? text : text.substr(slash + 1);
    return inside.find(L'/') == std::wstring::npos ? kFMTypeVolume : kFMTypeFolder;
}
