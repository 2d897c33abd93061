// The named system folders of the Windows build: shell folders by their identifier, the temporary
// folder and the root of the Windows drive.
#include "KSWindows.h"

#include <shlobj.h>

#include <cstring>
#include <vector>

#include "KSErrorCodes.h"
#include "KSWinErrors.h"
#include "Platform.h"

namespace {

// Pseudo identifiers for results that need more than one shell lookup. CSIDL values are not
// negative, so these three cannot be mistaken for a shell folder's identifier.
const int kTemporaryFolder = -1;
const int kWindowsDriveRoot = -2;
const int kNotInTable = -3;
const short kTemporaryPathTooLong = -77;
const short kNoBackslash = 2;

// Two keywords may name the same folder, as "startProgramsSystem" and "commonPrograms" do, but a
// keyword appears once, so the order of the rows does not matter.
const struct {
    const char* keyword;
    int folder;
} kSystemFolders[] = {
    {"desktop", CSIDL_DESKTOPDIRECTORY},
    {"applications", CSIDL_PROGRAM_FILES},
    {"applicationsX86", CSIDL_PROGRAM_FILESX86},
    {"system", CSIDL_WINDOWS},
    {"temp", kTemporaryFolder},
    {"root", kWindowsDriveRoot},
    {"documents", CSIDL_PERSONAL},
    {"fonts", CSIDL_FONTS},
    {"userRoot", CSIDL_PROFILE},
    {"preferences", CSIDL_APPDATA},
    {"startupItems", CSIDL_STARTUP},
    {"startMenuSystem", CSIDL_COMMON_STARTMENU},
    {"startMenuUser", CSIDL_STARTMENU},
    {"startProgramsSystem", CSIDL_COMMON_PROGRAMS},
    {"startProgramsUser", CSIDL_PROGRAMS},
    {"admintools", CSIDL_ADMINTOOLS},
    {"commonAdmintools", CSIDL_COMMON_ADMINTOOLS},
    {"commonAppData", CSIDL_COMMON_APPDATA},
    {"commonDesktop", CSIDL_COMMON_DESKTOPDIRECTORY},
    {"commonDocuments", CSIDL_COMMON_DOCUMENTS},
    {"commonFavorites", CSIDL_COMMON_FAVORITES},
    {"commonMusic", CSIDL_COMMON_MUSIC},
    {"commonPictures", CSIDL_COMMON_PICTURES},
    {"commonPrograms", CSIDL_COMMON_PROGRAMS},
    {"commonStartMenu", CSIDL_COMMON_STARTMENU},
    {"commonStartup", CSIDL_COMMON_STARTUP},
    {"commonTemplates", CSIDL_COMMON_TEMPLATES},
    {"commonMovies", CSIDL_COMMON_VIDEO},
    {"connections", CSIDL_CONNECTIONS},
    {"controls", CSIDL_CONTROLS},
    {"cookies", CSIDL_COOKIES},
    {"movies", CSIDL_MYVIDEO},
    {"music", CSIDL_MYMUSIC},
    {"pictures", CSIDL_MYPICTURES},
    {"drives", CSIDL_DRIVES},
    {"favorites", CSIDL_FAVORITES},
    {"history", CSIDL_HISTORY},
    {"trash", CSIDL_BITBUCKET},
    {"printers", CSIDL_PRINTERS},
};

// Compares the whole keyword with its case, so "Desktop" does not find the "desktop" row and gives
// kNotInTable.
int FolderOf(const std::string& keyword)
{
    for (const auto& row : kSystemFolders)
        if (keyword == row.keyword)
            return row.folder;
    return kNotInTable;
}

short ShellFolder(int folder, std::wstring& path)
{
    // The shell call takes no buffer size and expects room for MAX_PATH characters, so the buffer
    // must not be made smaller.
    std::vector<wchar_t> buffer(MAX_PATH, L'\0');
    // TRUE asks the system to create the folder when it does not exist yet.
    if (!SHGetSpecialFolderPathW(nullptr, buffer.data(), folder, TRUE))
        return GetErrorFromFailedCall(GetLastError());
    path = buffer.data();
    return 0;
}

short TemporaryFolder(std::wstring& path)
{
    std::vector<wchar_t> buffer(MAX_PATH, L'\0');
    DWORD length = GetTempPathW(MAX_PATH, buffer.data());
    // GetTempPathW answers the length without the terminator when the path fits, and the size it
    // needs when it does not. An answer of MAX_PATH or more therefore means the buffer holds no
    // usable path and must not be read.
    if (length >= MAX_PATH)
        return kTemporaryPathTooLong;
    if (length == 0)
        return GetErrorFromFailedCall(GetLastError());
    // the long form may be longer than the short one: a buffer as long as it needs
    std::wstring shortForm = buffer.data();
    std::vector<wchar_t> longForm(MAX_PATH, L'\0');
    for (;;) {
        DWORD longLength = GetLongPathNameW(shortForm.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
        if (longLength == 0)
            return GetErrorFromFailedCall(GetLastError());
        // On success the answer leaves out the terminator and is below the buffer size; otherwise
        // it is the size needed, terminator included. A path of 299 characters answers 300 to the
        // first buffer of 260, the buffer grows to 301, and the next round answers 299 and ends
        // the loop.
        if (longLength < longForm.size())
            break;
        longForm.assign(longLength + 1, L'\0');
    }
    // Assigning from the pointer stops at the terminator, so the unused rest of the buffer does
    // not get into the path.
    path = longForm.data();
    return 0;
}

short WindowsDriveRoot(std::wstring& path)
{
    std::wstring windows;
    short code = ShellFolder(CSIDL_WINDOWS, windows);
    if (code != 0)
        return code;
    // The root is cut from the Windows folder's path: in "C:\Windows" the first backslash is at
    // index 2, and the first 3 characters give "C:\".
    size_t backslash = windows.find(L'\\');
    if (backslash == std::wstring::npos)
        return kNoBackslash;
    path = windows.substr(0, backslash + 1);
    return 0;
}

}  // namespace

// A null keyword counts as an empty one, which matches no row and gives kIncorrectParameters. The
// helpers assign `path` as their last step, so an early error return leaves the caller's text as
// it was.
short GetSystemFolder(StringPtr keyword, std::wstring& path)
{
    int folder = FolderOf(keyword ? *keyword : std::string());
    if (folder == kNotInTable)
        return kserr::kIncorrectParameters;
    if (folder == kTemporaryFolder)
        return TemporaryFolder(path);
    if (folder == kWindowsDriveRoot)
        return WindowsDriveRoot(path);
    return ShellFolder(folder, path);
}
