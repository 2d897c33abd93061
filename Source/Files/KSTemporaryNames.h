// The one naming rule of our unfinished files: ".kestrune-<16 hex digits>.partial", made beside
// the item it will become and renamed to it once whole. A file so named that is left behind (the
// process was killed) is unfinished and safe to delete.
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

// A fresh name that follows the rule, as a text and as a path element.
std::wstring KSTemporaryName();
boost::filesystem::path KSTemporaryNamePath();
// A name in the folder of `item` that nothing has yet (links included).
boost::filesystem::path KSTemporaryPathBeside(const boost::filesystem::path& item);
// The rule's prefix and suffix, for a name another library extends (it stays recognisable).
extern const char* const kKSTemporaryPrefix;
extern const char* const kKSTemporarySuffix;
// `name` (a last path element) follows the rule.
bool KSIsTemporaryName(const std::wstring& name);
