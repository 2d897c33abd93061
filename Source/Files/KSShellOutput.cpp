/*
 * Builds the paths of temporary output files, tells whether a command redirects by itself, and
 * reads a file back. The functions share no state. ShellOutputPath joins a name as given, so a
 * caller's name has to pass IsPlainOutputName first.
 */
#include "KSShellOutput.h"

#include <stdexcept>

#include <boost/filesystem/operations.hpp>

#include "KSErrorCodes.h"
#include "KSLogger.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

const char* const kRandomNamePattern = "%%%%-%%%%-%%%%-%%%%";
const char* const kOutputExtension = ".tmp";
const char* const kCannotReadOutput = "Cannot read the output file ";

}  // namespace

bool IsPlainOutputName(const std::string& fileName)
{
    return !fileName.empty() && fileName.find("..") == std::string::npos &&
           fileName.find_first_of("/\\:") == std::string::npos;
}

fs::path ShellOutputPath(const std::string& fileName)
{
    std::wstring name = fileName.empty() ? fs::unique_path(kRandomNamePattern).wstring() : utf8_to_wstring(fileName);
    return fs::temp_directory_path() / fs::path(name + utf8_to_wstring(kOutputExtension));
}

bool RedirectsItsOutput(const std::string& command)
{
    return command.find('>') != std::string::npos;
}

std::string ReadOutputFile(const fs::path& file, bool* missing)
{
    std::string bytes;
    const short code = ReadOwnFile(file.wstring(), bytes);
    // A missing file is an ordinary answer only when `missing` is given; otherwise it is logged
    // and raised below. The flag is never set to false here, so the caller must initialise it.
    if (code == kserr::kItemNotFound && missing) {
        *missing = true;
        return std::string();
    }
    if (code != kserr::kNoError) {
        KS_LOG(error) << kCannotReadOutput << file.wstring();
        throw std::runtime_error(kCannotReadOutput);
    }
    return bytes;
}
