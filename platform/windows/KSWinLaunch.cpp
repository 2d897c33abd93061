// Launching items on Windows: the shell's "open" verb, with the item's application or a named one.
#include "KSWindows.h"

#include <shellapi.h>

#include "KSErrorCodes.h"
#include "Platform.h"

namespace {

// Answers above this are a successful launch.
const long kLastShellFailure = 32;

// The path in double quotes as one argument: trailing backslashes are doubled, so that the
// closing quote is not read as an escaped one.
std::wstring QuotedArgument(const std::wstring& path)
{
    size_t trailing = 0;
    while (trailing < path.size() && path[path.size() - 1 - trailing] == L'\\')
        ++trailing;
    return L"\"" + path + std::wstring(trailing, L'\\') + L"\"";
}

// The shell's answer to opening `file`; the shell shows no error box of its own.
long Open(const std::wstring& file, const std::wstring& arguments)
{
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    info.nShow = SW_SHOWDEFAULT;
    BOOL done = ShellExecuteExW(&info);
    long answer = static_cast<long>(reinterpret_cast<INT_PTR>(info.hInstApp));
    if (!done && answer > kLastShellFailure)
        answer = 0;
    return answer;
}

LaunchOutcome Outcome(short failure, long answer)
{
    LaunchOutcome outcome;
    outcome.status = answer;
    if (answer <= kLastShellFailure)
        outcome.code = failure;
    return outcome;
}

}  // namespace

LaunchOutcome LaunchItem(const std::wstring& item, const std::wstring& application)
{
    if (application.empty())
        return Outcome(kserr::kFailedToOpenFile, Open(item, L""));
    SHFILEINFOW info = {};
    if (SHGetFileInfoW(application.c_str(), 0, &info, sizeof(info), SHGFI_EXETYPE) == 0)
        return Outcome(kserr::kInvalidApplicationPath, 0);
    return Outcome(kserr::kFailedToOpenFile, Open(application, QuotedArgument(item)));
}
