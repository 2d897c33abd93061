// The zip archive engine, over libzip: writes files and folders into an archive, extracts an
// archive's entries into a folder, lists and counts its entries. Narrow paths and names are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "Platform.h"

// What Zip does with an archive that exists already.
enum class KSZipExisting {
    Extend,   // the items are added to its entries
    Replace,  // a new archive is written beside it and takes its place only once complete
};

// Zip's answers.
enum KSZipOutcome {
    kZipWritten = 0,      // also after a cancel, when nothing was written
    kZipNotWritten = 1,   // the archive could not be opened or written
    kZipNotReplaced = 2,  // the existing archive could not be replaced; it is left as it was
    kZipNamesClash = 3,   // two items would take one name; nothing was written
};

// The deflate level of a compression keyword: "lowCompression" 1, "normalCompression" 6, else 9.
int DeflateLevel(const std::string& keyword);

// Adds the items (native paths of existing files and folders) to the archive, their entry names
// relative to `base`. With a password, files named directly are encrypted with WinZip AES-256 and
// files found in a folder with traditional PKWARE encryption. An item that is no regular file
// (links followed) is never read: the archive is not written. Two items that would take one name
// leave it unwritten too, the second in `clashing`. File-system errors of a folder walk throw; the
// archive is then left as it was.
int Zip(const std::vector<std::wstring>& items, const boost::filesystem::path& archive,
        const boost::filesystem::path& base, StringPtr compression, StringPtr password,
        KSZipExisting existing = KSZipExisting::Extend, boost::filesystem::path* clashing = nullptr);

// Extracts the entries (all when `names` is empty) into `destination` (the archive's folder when
// empty, filled in), recording each in the result lists. Answers the run's status, 0 or a negative
// code, with the text of the last failure in `message`.
short UnZip(const std::string& archive, std::string& destination, StringPtr replace,
            const std::vector<std::string>& names, StringPtr password, std::wstring& message);

// Appends the names of the archive's entries; 0, or -50 when it cannot be opened.
short ListFilesInZip(StringPtr archive, std::vector<std::string>& names);
// Adds the number of the archive's entries to `count`; 0, or -50 when it cannot be opened.
short CountFilesInZip(const std::string& archive, int64_t& count);
