// Writing a file's new content so that a failure leaves what was there. A new file is written
// whole under an unfinished file's name, readable by this user only until it takes its name. An
// existing file is replaced by a whole new one where it stays itself so (one name, this user's, in
// a folder that takes a new file); any other is written in place, its old content first copied
// aside (KSFileBackup.h) and put back when the write fails. An append that fails is cut back.
// Each answers 0 or the system's error number, and logs why it failed; paths have a text form.
#pragma once

#include <vector>

#include <boost/filesystem/path.hpp>

short WriteNewFileWhole(const boost::filesystem::path& file, const std::vector<char>& bytes);
short OverwriteFile(const boost::filesystem::path& file, const std::vector<char>& bytes);
// `existed`: whether the file was there before (a file made by a failed append is removed again).
short AppendToFile(const boost::filesystem::path& file, const std::vector<char>& bytes, bool existed);
