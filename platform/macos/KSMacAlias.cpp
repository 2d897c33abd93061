// Aliases are symbolic links in the macOS build.
#include <boost/filesystem/operations.hpp>

#include "KSErrorCodes.h"
#include "Platform.h"

short CreateAlias(const std::wstring& source, const std::wstring& link)
{
    boost::system::error_code error;
    boost::filesystem::create_symlink(boost::filesystem::path(source), boost::filesystem::path(link), error);
    return error ? kserr::kAccessDenied : 0;
}
