#include "KSShellOutput.h"

#include <boost/filesystem/operations.hpp>

#include "KSTextFile.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

const char* const kRandomNamePattern = "%%%%-%%%%-%%%%-%%%%";
const char* const kOutputExtension = ".tmp";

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

std::string ReadOutputFile(const fs::path& file)
{
    fs::file_size(file);  // a folder or another item without a size raises here
    std::vector<char> bytes = ReadFileAsBinary(file);
    return std::string(bytes.begin(), bytes.end());
}
