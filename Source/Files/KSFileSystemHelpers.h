// Path lists and the file-system helpers the multi-item functions share.
#pragma once

#include <cstdint>
#include <functional>
#include <ios>
#include <string>
#include <vector>

#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

// Splits `text` at carriage returns and appends the native path of each piece to `paths`;
// `isList` tells whether the text held a carriage return. False for an empty text, and at the
// first piece that does not convert (the paths before it stay in `paths`).
bool GetFilePathListFromText(const std::wstring& text, std::vector<std::wstring>& paths, bool& isList);

// The size of a file, or of every item in a folder's tree that is not a folder. File-system errors
// throw.
int64_t GetFileSize(const std::wstring& path);
// The same for a library path, its folders read in the walk `walkFacts` (ReadWalkFacts) where
// given, else in one of its own; `measured`, where given, is told the size of every folder inside
// the tree as it is measured (links followed, links to folders not entered: each folder once).
int64_t MeasureSize(const boost::filesystem::path& item, void* walkFacts,
                    const std::function<void(const boost::filesystem::path& folder, int64_t size)>& measured);
// The size (of a regular file) and the modification time of an entry a folder walk met, links
// followed, read relative to the folder it lies in where the system can (`walkFacts` as
// ReadWalkFacts gave them); a failure throws as the file-system library's reads do.
int64_t WalkedEntrySize(void* walkFacts, const boost::filesystem::directory_entry& entry);
int64_t WalkedEntryTime(void* walkFacts, const boost::filesystem::directory_entry& entry);
// 1 for anything but a folder; for a folder the number of items in its tree.
long GetFileAndFolderCount(const std::wstring& path);
// 1 for anything but a folder; for a folder the number of files in its tree.
long GetFileCount(const std::wstring& path);

// Copies the folder `source` to `destination` (which must not exist yet) item by item, stepping
// the status dialog. 0 when every item was copied; 2 no source folder; -75 the destination exists;
// -80 the destination lies inside the source; -58 the destination could not be made or the source
// could not be read; -81 cancelled; else the first code FileCopy answered.
int CopyFolderRecursive(const boost::filesystem::path& source, const boost::filesystem::path& destination);

// The code of a file-system failure: a path longer than the system takes fails clearly
// (kIncorrectPath); any other failure is a refused access (kAccessDenied).
short FileSystemFailureCode(const boost::system::error_code& error);

// Copies an item that is not a folder to `target` by the platform's copy: a file, or a link as the
// platform copies links. A pipe, a socket or a device is never opened: it fails with -99, logged.
short CopyNonFolder(const boost::filesystem::path& item, const boost::filesystem::path& target);

// Writes `bytes` to `file` (its folder made first) with `mode` (std::ios::app or std::ios::trunc);
// 0, or the system's error number.
short write_to_file(const boost::filesystem::path& file, const std::vector<char>& bytes, std::ios_base::openmode mode);

// `path` written relative to `base`. Throws std::runtime_error for a relative path and a rooted base.
boost::filesystem::path NaiveUncomplete(boost::filesystem::path path, boost::filesystem::path base);

// One item of the replace confirmation: its name, size in bytes and modification time as shown.
struct ReplaceQuestionItem {
    std::wstring name;
    int64_t size;
    std::wstring modified;
};
// Asks whether `existing` is to be replaced by `replacement` (whose name may be empty); true for Yes.
bool ConfirmReplace(const ReplaceQuestionItem& existing, const ReplaceQuestionItem& replacement);

bool pathInVector(std::vector<std::string> paths, const std::string& path);
