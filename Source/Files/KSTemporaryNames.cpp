/*
 * Makes random names for unfinished and backup files and recognises the unfinished ones. Every
 * name comes from FreshName; the functions that take a folder or an item draw again until nothing
 * has the name. No file is created, so a name is free only as of the check.
 */
#include "KSTemporaryNames.h"

#include <chrono>
#include <cwctype>
#include <random>

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

const char* const kKSTemporaryPrefix = ".kestrune-";
const char* const kKSTemporarySuffix = ".partial";
const char* const kKSBackupSuffix = ".backup";

namespace {

const size_t kDigits = 16;

std::wstring Widened(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

// A fresh name in ASCII, ending in `suffix`.
std::string FreshName(const char* suffix)
{
    // One generator for each thread needs no lock; the clock is mixed in because a random_device
    // may be deterministic.
    thread_local std::mt19937_64 random(std::random_device{}() ^
                                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    static const char kHex[] = "0123456789abcdef";
    uint64_t number = random();
    char digits[kDigits];
    // Filled from the last digit forwards, so leading zeros stay and the length is fixed: 0x2f
    // ends in "002f".
    for (size_t i = kDigits; i > 0; --i, number >>= 4)
        digits[i - 1] = kHex[number & 0xf];
    std::string name = kKSTemporaryPrefix;
    name.append(digits, kDigits);
    name += suffix;
    return name;
}

fs::path FreshPathElement(const char* suffix)
{
    const std::string name = FreshName(suffix);
    return fs::path::string_type(name.begin(), name.end());
}

fs::path UnusedPathIn(const fs::path& folder, const char* suffix)
{
    fs::path candidate;
    fs::file_type type;
    do {
        candidate = folder / FreshPathElement(suffix);
        boost::system::error_code error;
        // symlink_status does not follow links, so a dangling link counts as taken. A status error
        // also ends the loop, which could otherwise run forever in an unreadable folder.
        type = fs::symlink_status(candidate, error).type();
    } while (type != fs::file_not_found && type != fs::status_error);
    return candidate;
}

}  // namespace

std::wstring KSTemporaryName()
{
    const std::string name = FreshName(kKSTemporarySuffix);
    return std::wstring(name.begin(), name.end());
}

fs::path KSTemporaryNamePath()
{
    return FreshPathElement(kKSTemporarySuffix);
}

fs::path KSTemporaryPathBeside(const fs::path& item)
{
    return UnusedPathIn(item.parent_path(), kKSTemporarySuffix);
}

fs::path KSTemporaryPathIn(const fs::path& folder)
{
    return UnusedPathIn(folder, kKSTemporarySuffix);
}

fs::path KSBackupPathIn(const fs::path& folder)
{
    return UnusedPathIn(folder, kKSBackupSuffix);
}

bool KSIsTemporaryName(const std::wstring& name)
{
    const std::wstring prefix = Widened(kKSTemporaryPrefix), suffix = Widened(kKSTemporarySuffix);
    // The exact length, 10 + 16 + 8 = 34, makes the fixed offsets below valid.
    if (name.size() != prefix.size() + kDigits + suffix.size())
        return false;
    if (name.compare(0, prefix.size(), prefix) != 0 || name.compare(prefix.size() + kDigits, suffix.size(), suffix) != 0)
        return false;
    // Capital digits are refused because FreshName writes only lowercase ones.
    for (size_t i = prefix.size(); i < prefix.size() + kDigits; ++i)
        if (!std::iswxdigit(name[i]) || std::iswupper(name[i]))
            return false;
    return true;
}
