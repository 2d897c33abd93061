/*
 * Converts paths between their plain form and the extended form that lifts the MAX_PATH limit of
 * the system's file calls. SystemPath leaves short paths alone and makes longer ones full before
 * prefixing them, because the system takes an extended path literally; PlainPath takes the prefix
 * off again.
 */
#include "KSWinLongPaths.h"

#include "KSWindows.h"

namespace {

const wchar_t kExtendedPrefix[] = L"\\\\?\\";
const wchar_t kExtendedUNCPrefix[] = L"\\\\?\\UNC\\";

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

bool HasDriveRoot(const std::wstring& path)
{
    // The separator is required: "C:a.txt" is relative to the drive's current folder, so it has no
    // root.
    return path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && IsSeparator(path[2]);
}

bool IsUNC(const std::wstring& path)
{
    // The third character rules out "\\?\" and "\\.\", which start like a server name but are not
    // one.
    return path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]) &&
           path[2] != L'?' && path[2] != L'.';
}

// The path made full (separators, "." and ".." resolved), in a buffer as long as it needs.
std::wstring FullPath(const std::wstring& path)
{
    std::wstring full(path.size() + MAX_PATH, L'\0');
    for (;;) {
        // On success the length excludes the terminator, so it is below the buffer's size. If the
        // buffer is too small it is the size needed, terminator included, and the loop tries again
        // with that.
        DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
        if (length == 0)
            return path;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

}  // namespace

bool IsAbsoluteWindowsPath(const std::wstring& path)
{
    return StartsWith(path, kExtendedPrefix) || HasDriveRoot(path) || IsUNC(path);
}

std::wstring SystemPath(const std::wstring& path)
{
    if (FitsShortBuffer(path) || StartsWith(path, kExtendedPrefix))
        return path;
    std::wstring full = FullPath(path);
    if (HasDriveRoot(full))
        return kExtendedPrefix + full;
    // The prefix takes the place of the two leading backslashes: "\\srv\share\x" becomes
    // "\\?\UNC\srv\share\x".
    if (IsUNC(full))
        return kExtendedUNCPrefix + full.substr(2);
    return path;
}

std::wstring PlainPath(const std::wstring& path)
{
    // Tested first because it begins with the shorter prefix, which would leave "UNC\srv\share"
    // behind.
    if (StartsWith(path, kExtendedUNCPrefix))
        return L"\\\\" + path.substr(std::char_traits<wchar_t>::length(kExtendedUNCPrefix));
    if (StartsWith(path, kExtendedPrefix))
        return path.substr(std::char_traits<wchar_t>::length(kExtendedPrefix));
    return path;
}

bool FitsShortBuffer(const std::wstring& path)
{
    // MAX_PATH counts the terminator: 259 characters fit, 260 do not.
    return path.size() < MAX_PATH;
}

std::wstring LastComponent(const std::wstring& path)
{
    // Separators at the end are skipped, so "C:\a\b\" gives "b"; a path of nothing else gives an
    // empty text.
    size_t end = path.find_last_not_of(L"\\/");
    if (end == std::wstring::npos)
        return std::wstring();
    size_t start = path.find_last_of(L"\\/", end);
    start = start == std::wstring::npos ? 0 : start + 1;
    return path.substr(start, end + 1 - start);
}
