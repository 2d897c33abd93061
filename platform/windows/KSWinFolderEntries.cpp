// Reading a folder's entries with the type each found entry carries, at any path length.
#include "KSWinFolderEntries.h"

#include "KSWinHandle.h"
#include "KSWinLongPaths.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

bool IsDotEntry(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// The status a found entry names; a reparse point (a link or a junction) is looked at by whoever
// needs to know what it is.
fs::file_status EntryStatus(DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return fs::file_status(fs::status_unknown);
    return fs::file_status((attributes & FILE_ATTRIBUTE_DIRECTORY) ? fs::directory_file : fs::regular_file,
                           fs::no_perms);
}

// The most characters the system's file calls take in a path of the extended form.
const size_t kLongestPath = 32767;

// Why a folder could not be read. A path the system cannot take is too long, whatever the system
// says of it: beyond the extended form's length it cannot even name it, and wine, whose Unix paths
// end at a limit of their own, answers a general failure for a long path.
boost::system::error_code ReadFailure(const std::wstring& folder, DWORD error)
{
    if (error == ERROR_FILENAME_EXCED_RANGE || folder.size() + 2 > kLongestPath ||
        (error == ERROR_GEN_FAILURE && !FitsShortBuffer(folder)))
        return boost::system::errc::make_error_code(boost::system::errc::filename_too_long);
    return boost::system::error_code(static_cast<int>(error), boost::system::system_category());
}

}  // namespace

DWORD ForEachEntry(const std::wstring& folder, const std::function<bool(const WIN32_FIND_DATAW&)>& visit)
{
    const bool separated = !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/');
    WIN32_FIND_DATAW entry;
    KSWinFindHandle search(FindFirstFileExW(SystemPath(folder + (separated ? L"*" : L"\\*")).c_str(), FindExInfoBasic,
                                            &entry, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!search.IsOpen()) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    }
    DWORD error = 0;
    for (;;) {
        if (!IsDotEntry(entry.cFileName) && !visit(entry))
            break;
        if (!FindNextFileW(search.Get(), &entry)) {
            error = GetLastError();
            if (error == ERROR_NO_MORE_FILES)
                error = 0;
            break;
        }
    }
    return error;
}

// The Windows build reads every folder by its path, in a walk too.
void ReadFolderEntries(void* walkFacts, const fs::path& folder, std::vector<fs::directory_entry>& entries,
                       boost::system::error_code& error)
{
    (void)walkFacts;
    error.clear();
    const std::wstring& native = folder.native();
    const DWORD failure = ForEachEntry(native, [&](const WIN32_FIND_DATAW& entry) {
        const fs::file_status status = EntryStatus(entry.dwFileAttributes);
        entries.emplace_back(folder / entry.cFileName, status, status);
        return true;
    });
    if (failure != 0)
        error = ReadFailure(native, failure);
}
