#include "KSPathConversion.h"

#include <boost/filesystem/operations.hpp>

#include "KSHostCalculations.h"
#include "KSHostPathTexts.h"
#include "KSLogger.h"
#include "KSMacPathRules.h"
#include "KSTexts.h"
#include "KSWinPathRules.h"
#include "Platform.h"

namespace fs = boost::filesystem;

bool TextAsFilePath(KSPathStyle style, const KSPathDisk& disk, std::wstring& native, const std::wstring& text,
                    unsigned flags)
{
    return style == KSPathStyle::mac ? kspaths::mac::TextAsFilePath(disk, native, text, flags, &makeAbsolute)
                                     : kspaths::win::TextAsFilePath(disk, native, text, flags, &makeAbsolute);
}

bool FilePathAsFileRef(KSPathStyle style, const KSPathDisk& disk, std::wstring& reference, const std::wstring& path)
{
    return style == KSPathStyle::mac ? kspaths::mac::FilePathAsFileRef(disk, reference, path, &makeAbsolute)
                                     : kspaths::win::FilePathAsFileRef(disk, reference, path, &makeAbsolute);
}

bool GetTextAsFilePath(std::wstring& native, const std::wstring& text, unsigned flags)
{
    return TextAsFilePath(HostPathStyle(), PathDisk(), native, text, flags);
}

bool GetFilePathAsFileRef(std::wstring& reference, const std::wstring& path)
{
    return FilePathAsFileRef(HostPathStyle(), PathDisk(), reference, path);
}

std::wstring GetWalkedPathAsFileRef(const std::wstring& path, bool isFolder)
{
    return HostPathStyle() == KSPathStyle::mac ? kspaths::mac::WalkedPathAsFileRef(PathDisk(), path, isFolder, &makeAbsolute)
                                               : kspaths::win::WalkedPathAsFileRef(PathDisk(), path, isFolder, &makeAbsolute);
}

void RemoveTrailingSeparator(std::wstring& native)
{
    if (HostPathStyle() == KSPathStyle::mac)
        kspaths::mac::RemoveTrailingSeparator(native);
    else
        kspaths::win::RemoveTrailingBackslash(native);
}

unsigned long GetFolderFMType(const std::wstring& reference, const std::wstring& folderPath)
{
    return HostPathStyle() == KSPathStyle::mac ? kspaths::mac::FolderFMType(reference)
                                               : kspaths::win::FolderFMType(reference, folderPath);
}

namespace {

// The folder of the current database file, as a native path; false when the host names no file
// here (none open, or one served from another computer).
bool DatabaseFolder(fs::path& folder)
{
    std::wstring filePath;
    if (!EvaluateFMCode(filePath, kstext::kCalcFilePath) || filePath.find(kstext::kPrefixFmNet) != std::wstring::npos)
        return false;
    std::wstring databaseFile;
    if (!GetTextAsFilePath(databaseFile, filePath, 0))
        return false;
    folder = fs::path(databaseFile).parent_path();
    return folder.has_root_directory();
}

// A relative native path made absolute against the database folder, whether or not its item
// exists yet; false, with `native` untouched, when there is no database folder.
bool AgainstDatabaseFolder(std::wstring& native)
{
    // a path that begins with "/" is rooted in either build; only the others need the library's look
    if (TextBeginsWith(native, L"/"))
        return true;
    fs::path path(native);
    if (path.has_root_directory())
        return true;
    fs::path folder;
    if (!DatabaseFolder(folder))
        return false;
    fs::path absolute = fs::absolute(path, folder);
    boost::system::error_code error;
    fs::path resolved = fs::weakly_canonical(absolute, error);
    native = (error ? absolute.lexically_normal() : resolved).make_preferred().wstring();
    RemoveTrailingSeparator(native);
    return true;
}

bool TextAsNativePath(std::wstring& native, const std::wstring& text, unsigned flags)
{
    std::wstring converted;
    std::wstring kind;
    if (GetTextAsFilePath(converted, text, flags)) {
        RemoveTrailingSeparator(converted);
    } else if (GetFMPathType(text, kind)) {
        // a host path text this build does not read as one is taken as a path, as it is
        std::wstring reference;
        if (!GetFilePathAsFileRef(reference, text))
            return false;
        native = text;
        RemoveTrailingSeparator(native);
        return true;
    } else {
        converted = text;
        RemoveTrailingSeparator(converted);
    }
    // a relative path names an item in the database's folder, never in the process's current one
    if (!AgainstDatabaseFolder(converted))
        return false;
    native = converted;
    return true;
}

bool NativePathAsReference(std::wstring& reference, const std::wstring& pathOrReference)
{
    std::wstring path = pathOrReference;
    std::wstring kind;
    if (!GetFMPathType(path, kind) && !AgainstDatabaseFolder(path))
        return false;
    std::wstring converted;
    if (GetFilePathAsFileRef(converted, path)) {
        reference = converted;
        return true;
    }
    std::wstring native;
    if (!GetTextAsFilePath(native, pathOrReference, 0))
        return false;
    reference = pathOrReference;
    return true;
}

// Whether the system's paths can hold every character of the text: where paths are bytes, half a
// surrogate pair cannot be one, and a conversion that dropped it would name another item.
bool PathsCanHold(const std::wstring& text)
{
    try {
        const fs::path path(text);
        return true;
    } catch (const boost::system::system_error&) {
        LogNoNativePath(text);
        return false;
    }
}

}  // namespace

bool GetTextAsFilePathFromPathOrRef(std::wstring& native, const std::wstring& text, unsigned flags)
{
    if (text.empty() || !PathsCanHold(text))
        return false;
    return TextAsNativePath(native, text, flags);
}

bool GetFilePathAsFileRefFromPathOrRef(std::wstring& reference, const std::wstring& pathOrReference)
{
    if (pathOrReference.empty() || !PathsCanHold(pathOrReference))
        return false;
    return NativePathAsReference(reference, pathOrReference);
}

bool IsRelativeNativePath(const std::wstring& text)
{
    std::wstring kind;
    return !text.empty() && !GetFMPathType(text, kind) && PathsCanHold(text) && !fs::path(text).has_root_directory();
}

fs::path makeAbsolute(const fs::path& path)
{
    if (path.has_root_directory())
        return path;
    std::wstring filePath;
    if (!EvaluateFMCode(filePath, kstext::kCalcFilePath))
        return path;
    std::wstring databaseFile;
    if (!GetTextAsFilePath(databaseFile, filePath, 0))
        return path;
    boost::system::error_code error;
    fs::path resolved = fs::canonical(path, fs::path(databaseFile).parent_path(), error);
    if (error) {
        LogUnresolvedItem(path, error.message(), false);
        return path;
    }
    // the library may join a Windows root with "/"
    return resolved.make_preferred();
}
