#include "KSWinPathForms.h"

#include <algorithm>
#include <cwchar>

#include "KSTexts.h"
#include "KSItemTypes.h"
#include "KSHostPathTexts.h"

namespace kswin {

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

}  // namespace

bool HostTextAsNativePath(std::wstring& native, const std::wstring& text)
{
    native = text;
    const std::wstring fileWin = kPrefixFileWin, file = kstext::kPrefixFile;
    if (TextBeginsWith(text, fileWin) || TextBeginsWith(text, file)) {
        std::wstring rest = text.substr(TextBeginsWith(text, fileWin) ? fileWin.size() : file.size());
        if (rest.empty())
            return false;
        if (!TextBeginsWith(rest, L"//") && TextBeginsWith(rest, L"/"))
            rest.erase(0, 1);
        native = WithSeparator(rest, L'/', L'\\');
        return true;
    }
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

unsigned long FolderFMType(const std::wstring& reference, const std::wstring& folderPath)
{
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

}  // namespace kswin
