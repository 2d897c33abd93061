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

// The whole file as bytes. Anything but a regular file of this user's, reached without a link at its
// name, is not read: it is logged and raises, as does a file that cannot be read. Nothing at the
// name sets `missing` when it is given, and raises otherwise.
std::string ReadOutputFile(const boost::filesystem::path& file, bool* missing = nullptr);
