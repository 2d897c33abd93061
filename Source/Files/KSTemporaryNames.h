// The one naming rule of our unfinished files: ".kestrune-<16 hex digits>.partial", made beside
// the item it will become and renamed to it once whole. A file so named that is left behind (the
// process was killed) is unfinished and safe to delete.
// Its one sibling, ".kestrune-<16 hex digits>.backup": the whole old content of a file being written
// in place, kept until the write is done. One left behind holds that old content; it is not to be
// taken for an unfinished file.
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

// A fresh name that follows the rule, as a text and as a path element.
std::wstring KSTemporaryName();
boost::filesystem::path KSTemporaryNamePath();
// A name in the folder of `item` that nothing has yet (links included).
boost::filesystem::path KSTemporaryPathBeside(const boost::filesystem::path& item);
// The same in `folder` itself.
boost::filesystem::path KSTemporaryPathIn(const boost::filesystem::path& folder);
// A name that follows the backup rule, in `folder`, that nothing has yet (links included).
boost::filesystem::path KSBackupPathIn(const boost::filesystem::path& folder);
// The rule's prefix and suffix, for a name another library extends (it stays recognisable).
extern const char* const kKSTemporaryPrefix;
extern const char* const kKSTemporarySuffix;
extern const char* const kKSBackupSuffix;
// `name` (a last path element) follows the rule.
bool KSIsTemporaryName(const std::wstring& name);
