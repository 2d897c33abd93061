/*
 * Translates host path texts to native Windows paths and back, keeping no state of its own.
 * TextAsFilePath tries a text as a relative one, then by its prefix, and logs it when both fail.
 * In the other direction FilePathAsFileRef strips a prefix, makes the path absolute and asks the
 * disk whether it is a folder, and NativePathAsHostText writes the result. WalkedPathAsFileRef
 * goes straight to that last step when the path is rooted and has no prefix.
 */
#include "KSWinPathRules.h"

#include <algorithm>
#include <cwchar>

#include "KSHostPathTexts.h"
#include "KSItemTypes.h"
#include "KSTexts.h"

namespace fs = boost::filesystem;

namespace kspaths {
namespace win {

namespace {

constexpr const wchar_t* kPrefixFileWin = L"filewin:";

std::wstring WithSeparator(std::wstring text, wchar_t from, wchar_t to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

bool IsUNCPath(const std::wstring& path)
{
    return TextBeginsWith(path, L"\\\\");
}

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Where the root folder's separator stands: after a drive ("C:\"), after the server of a network
// path ("\\server\", "\\?\C:\"), or first; npos without one.
size_t RootDirectoryStart(const std::wstring& path)
{
    const size_t size = path.size();
    if (size > 2 && path[1] == L':' && IsSeparator(path[2]))
        return 2;
    // Two separators alone name no server. Without this test the last rule would answer 0 for
    // them.
    if (size == 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return std::wstring::npos;
    // Must come before the server rule, which would stop at the separator after "?". For
    // "\\?\C:\x" the search from 4 finds 6.
    if (size > 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == L'?' && IsSeparator(path[3]))
        return path.find_first_of(L"\\/", 4);
    // "\\server\share" gives 8, the separator after the server; "\\server" alone gives npos.
    if (size > 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]))
        return path.find_first_of(L"\\/", 2);
    if (size > 0 && IsSeparator(path[0]))
        return 0;
    return std::wstring::npos;
}

}  // namespace

bool HasRootDirectory(const std::wstring& path)
{
    return RootDirectoryStart(path) != std::wstring::npos;
}

bool HostTextAsNativePath(std::wstring& native, const std::wstring& text)
{
    native = text;
    const std::wstring fileWin = kPrefixFileWin, file = kstext::kPrefixFile;
    if (TextBeginsWith(text, fileWin) || TextBeginsWith(text, file)) {
        std::wstring rest = text.substr(TextBeginsWith(text, fileWin) ? fileWin.size() : file.size());
        if (rest.empty())
            return false;
        // "/C:/Data/a.txt" loses its first slash and becomes "C:\Data\a.txt", while
        // "//server/share" keeps both and becomes "\\server\share".
        if (!TextBeginsWith(rest, L"//") && TextBeginsWith(rest, L"/"))
            rest.erase(0, 1);
        native = WithSeparator(rest, L'/', L'\\');
        return true;
    }
    // This prefix is looked for anywhere in the text, not just at its start. The position also
    // holds for `native`, which is still an unchanged copy here.
    size_t network = text.find(kstext::kPrefixFmNet);
    if (network == std::wstring::npos)
        return false;
    native.erase(network, std::wcslen(kstext::kPrefixFmNet));
    return true;
}

std::wstring NativePathAsHostText(const std::wstring& absolutePath, bool isFolder)
{
    std::wstring generic = WithSeparator(absolutePath, L'\\', L'/');
    std::wstring text = kPrefixFileWin;
    if (!TextBeginsWith(generic, L"//"))
        text += L'/';
    text += generic;
    if (isFolder && !TextEndsWith(generic, L'/'))
        text += L'/';
    return text;
}

bool TextAsFilePath(const KSPathDisk& disk, std::wstring& native, const std::wstring& text, unsigned flags,
                    KSAbsolutePath resolve)
{
    (void)disk;
    if (text.empty())
        return false;
    if (RelativeFileTextAsPath(native, text, flags, resolve))
        return true;
    if (HostTextAsNativePath(native, text))
        return true;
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
    bool hasKind = GetFMPathType(path, kind);
    // a prefix alone names nothing
    if (hasKind && working.size() == kind.size() + 1)
        return false;
    // Cuts the kind, its colon and one slash: with the kind "filewin", 9 characters go and
    // "filewin:/C:/a" leaves "C:/a".
    if (hasKind && TextBeginsWith(working, kind + L":/"))
        working.erase(0, kind.size() + 2);
    if (hasKind && kind.find(OtherKindMark(KSPathStyle::windows)) != std::wstring::npos)
        return false;
    std::wstring absolute = HasRootDirectory(working) ? working : MadeAbsolute(resolve, fs::path(working)).wstring();
    // an unresolved relative path names no item here
    bool folder = HasRootDirectory(absolute) && disk.isFolder(fs::path(absolute));
    reference = NativePathAsHostText(absolute, folder);
    return true;
}

std::wstring WalkedPathAsFileRef(const KSPathDisk& disk, const std::wstring& path, bool isFolder,
                                 KSAbsolutePath resolve)
{
    std::wstring reference;
    std::wstring kind;
    // The answer of FilePathAsFileRef is dropped, so a path it refuses gives an empty reference.
    // On this branch the disk decides about the folder, not `isFolder`.
    if (!HasRootDirectory(path) || GetFMPathType(path, kind)) {
        FilePathAsFileRef(disk, reference, path, resolve);
        return reference;
    }
    return NativePathAsHostText(path, isFolder);
}

unsigned long FolderFMType(const std::wstring& reference, const std::wstring& folderPath)
{
    // The last character is taken to be the closing slash; the test for empty keeps size() - 1
    // from wrapping. "filewin:/C:/" leaves "C:" inside, a volume, and "filewin:/C:/Data/" leaves
    // "C:/Data", a folder.
    std::wstring text = reference.substr(0, reference.empty() ? 0 : reference.size() - 1);
    size_t slash = text.find(L'/');
    std::wstring inside = slash == std::wstring::npos ? text : text.substr(slash + 1);
    if (IsUNCPath(folderPath) && !inside.empty())
        inside.erase(0, 1);
    if (inside.find(L'/') != std::wstring::npos)
        return kFMTypeFolder;
    return IsUNCPath(folderPath) ? kFMTypeComputer : kFMTypeVolume;
}

void RemoveTrailingBackslash(std::wstring& native)
{
    bool driveRoot = native.size() == 3 && native[1] == L':';
    if (native.size() >= 2 && native.back() == L'\\' && !driveRoot)
        native.pop_back();
}

}  // namespace win
}  // namespace kspaths
