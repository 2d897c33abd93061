// Wide paths cross the file-system library as UTF-8, whatever the process's locale: under the
// "C" locale a path with a character beyond ASCII would not convert at all.
#include <locale>

#include <boost/filesystem/path.hpp>
#include <boost/locale/utf8_codecvt.hpp>

namespace {

struct PathEncoding {
    PathEncoding()
    {
        boost::filesystem::path::imbue(std::locale(std::locale::classic(), new boost::locale::utf8_codecvt<wchar_t>()));
    }
};

const PathEncoding pathEncoding;

}  // namespace
