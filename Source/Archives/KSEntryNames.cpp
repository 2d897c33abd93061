#include "KSEntryNames.h"

#include <algorithm>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

const char* const kPassedOverWhenAdding[] = {".DS_Store", "__MACOSX/"};
const char* const kPassedOverWhenExtracting[] = {"__MACOSX/", ".DS_Store", "._.DS_Store"};
constexpr uint64_t kExpansionLimit = 1000;
constexpr uint64_t kExpansionFloor = 1 << 20;  // smaller entries cannot fill a disk

// The components of a path resolved by text, without the "." a trailing separator adds.
std::vector<fs::path> NormalComponents(const fs::path& path)
{
    std::vector<fs::path> components;
    for (const fs::path& component : path.lexically_normal())
        if (component != ".")
            components.push_back(component);
    return components;
}

}  // namespace

std::string EntryNameOfRelativePath(const fs::path& relative)
{
    // a path on another drive keeps its drive
    std::string name = wstring_to_utf8(relative.root_name().wstring());
    for (const fs::path& component : relative.relative_path()) {
        if (component == "." || component.empty())
            continue;
        if (!name.empty())
            name += '/';
        name += wstring_to_utf8(component.wstring());
    }
    return name;
}

bool IsPassedOverWhenAdding(const fs::path& file)
{
    const std::string last = wstring_to_utf8(file.filename().wstring());
    return std::any_of(std::begin(kPassedOverWhenAdding), std::end(kPassedOverWhenAdding),
                       [&](const char* member) { return last == member; });
}

bool IsPassedOverWhenExtracting(const std::string& name)
{
    return std::any_of(std::begin(kPassedOverWhenExtracting), std::end(kPassedOverWhenExtracting),
                       [&](const char* member) { return name.find(member) != std::string::npos; });
}

bool IsRootedName(const std::string& name)
{
    if (name.empty())
        return false;
    if (name[0] == '/' || name[0] == '\\')
        return true;
    const unsigned char first = static_cast<unsigned char>(name[0]);
    return name.size() >= 2 && name[1] == ':' && ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'));
}

bool LiesInside(const fs::path& target, const fs::path& folder)
{
    const std::vector<fs::path> inside = NormalComponents(target), outside = NormalComponents(folder);
    return inside.size() > outside.size() && std::equal(outside.begin(), outside.end(), inside.begin());
}

bool PassesThroughLink(const fs::path& folder, const fs::path& relative)
{
    fs::path walked = folder;
    for (const fs::path& component : relative) {
        if (component == "." || component.empty())
            continue;
        walked /= component;
        boost::system::error_code error;
        const fs::file_status status = fs::symlink_status(walked, error);
        if (fs::is_symlink(status))
            return true;
        if (!fs::exists(status))
            return false;  // nothing deeper can exist
    }
    return false;
}

bool ExpandsBeyondLimit(uint64_t size, uint64_t storedSize)
{
    // size > limit * storedSize, without the product
    return size > kExpansionFloor && (size - 1) / kExpansionLimit >= storedSize;
}
