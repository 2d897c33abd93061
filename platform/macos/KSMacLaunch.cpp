// Launching items on macOS: the system's "open" command, started as a program, never through a shell.
#include <sys/stat.h>

#include "KSErrorCodes.h"
#include "KSMacProcesses.h"
#include "Platform.h"

namespace {

const char* const kOpenCommand = "open";
const char* const kApplicationOption = "-a";

}  // namespace

LaunchOutcome LaunchItem(const std::wstring& item, const std::wstring& application)
{
    LaunchOutcome outcome;
    std::vector<std::string> arguments{kOpenCommand};
    if (!application.empty()) {
        std::string applicationPath = wstring_to_utf8(application);
        struct stat status;
        if (stat(applicationPath.c_str(), &status) != 0) {  // missing, or not to be tested
            outcome.code = kserr::kInvalidApplicationPath;
            outcome.refused = true;
            return outcome;
        }
        arguments.push_back(kApplicationOption);
        arguments.push_back(applicationPath);
    }
    arguments.push_back(wstring_to_utf8(item));
    outcome.status = SpawnAndWait(kOpenCommand, true, arguments, -1);
    if (outcome.status != 0)
        outcome.code = kserr::kUnknownError;
    return outcome;
}
