// The names the system gives no item.
#include <string>

#include "Platform.h"

namespace {

constexpr size_t kLongestName = 255;  // bytes of UTF-8

}  // namespace

bool SystemRefusesName(const boost::filesystem::path& name)
{
    return name.native().size() > kLongestName;
}
