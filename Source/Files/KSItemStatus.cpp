/*
 * Answers whether an item is at a path by reading its status through the error-code overloads, so
 * a failed read becomes false instead of an exception.
 */
#include "KSItemStatus.h"

#include <boost/filesystem/operations.hpp>

#include "KSLogger.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

constexpr const char* kNotOpened = "Not a regular file, not opened: ";

// A status that cannot be read, for lack of access for instance, counts as not found, so false
// does not prove the name is free.
bool Found(const fs::file_status& status, const boost::system::error_code& error)
{
    return !error && status.type() != fs::file_not_found && status.type() != fs::status_error;
}

}  // namespace

bool ItemExists(const fs::path& native)
{
    boost::system::error_code error;
    fs::file_status status = fs::status(native, error);
    return Found(status, error);
}

bool ItemIsThere(const fs::path& native)
{
    boost::system::error_code error;
    fs::file_status status = fs::symlink_status(native, error);
    return Found(status, error);
}

bool ItemIsRegularFile(const fs::path& native)
{
    boost::system::error_code error;
    fs::file_status status = fs::status(native, error);
    return !error && status.type() == fs::regular_file;
}

bool RegularFileToOpen(const fs::path& native)
{
    if (ItemIsRegularFile(native))
        return true;
    // A missing item is logged here too, since ItemIsRegularFile gives the same false for it.
    KS_LOG(error) << kNotOpened << PathAsLibraryText(native);
    return false;
}
