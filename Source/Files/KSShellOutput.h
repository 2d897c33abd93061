// The output files of shell commands: their names in the temporary folder, and reading them back.
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

// Whether a caller's output file name stays inside the temporary folder: no "..", no separator
// ("/" or "\"), no drive or stream mark (":"). The empty name is not one.
bool IsPlainOutputName(const std::string& fileName);

// The temporary folder / (fileName, or a random name "xxxx-xxxx-xxxx-xxxx" when it is empty) + ".tmp".
boost::filesystem::path ShellOutputPath(const std::string& fileName);

// A command that holds a ">" anywhere writes its output itself.
bool RedirectsItsOutput(const std::string& command);

// The whole file as bytes; a folder or a file that cannot be read raises.
std::string ReadOutputFile(const boost::filesystem::path& file);
