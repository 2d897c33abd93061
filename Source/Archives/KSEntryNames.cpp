/*
 * Turns paths into entry names and judges names and relative paths from their text alone. Entry
 * names are split at "/", while the path tests walk path components, so "/ab" does not count as
 * lying inside "/a". The containment tests want something strictly below the folder and answer
 * false for the folder itself.
 */
#include "KSEntryNames.h"

#include <algorithm>
#include <vector>

#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

const char* const kPassedOverWhenAdding[] = {".DS_Store", "__MACOSX/"};
const char* const kPassedOverWhenExtracting[] = {"__MACOSX/", ".DS_Store", "._.DS_Store"};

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
    std::string name = PathAsLibraryText(relative.root_name());
    for (const fs::path& component : relative.relative_path()) {
        if (component == "." || component.empty())
            continue;
        // The separator goes only between components that are kept, so "./a//b" becomes "a/b".
        if (!name.empty())
            name += '/';
        name += PathAsLibraryText(component);
    }
    return name;
}

bool IsPassedOverWhenAdding(const fs::path& file)
{
    const std::string last = PathAsLibraryText(file.filename());
    return std::any_of(std::begin(kPassedOverWhenAdding), std::end(kPassedOverWhenAdding),
                       [&](const char* member) { return last == member; });
}

bool IsPassedOverWhenExtracting(const std::string& name)
{
    // A match anywhere in the name counts, unlike the whole-component comparison when adding:
    // "x/.DS_Store.txt" is passed over here too.
    return std::any_of(std::begin(kPassedOverWhenExtracting), std::end(kPassedOverWhenExtracting),
                       [&](const char* member) { return name.find(member) != std::string::npos; });
}

bool IsPlainFileName(const std::string& name)
{
    size_t start = 0;
    // Runs one step past the end and reads a "/" there, so the last component gets the same
    // checks; "" and "a/" both fail on an empty component.
    for (size_t end = 0; end <= name.size(); ++end) {
        const char c = end < name.size() ? name[end] : '/';
        if (c == '\\' || c == ':')
            return false;
        if (c != '/')
            continue;
        const size_t length = end - start;
        // Only one or two dots are refused; "..." is an ordinary name.
        if (length == 0 || (length <= 2 && name.compare(start, length, std::string(length, '.')) == 0))
            return false;
        start = end + 1;
    }
    return true;
}

std::string NameBelowDestination(const std::string& name)
{
    // A name of nothing but "/" gives npos, which the minimum turns into the length, so the result
    // is empty.
    return name.substr(std::min(name.find_first_not_of('/'), name.size()));
}

bool IsRootedName(const std::string& name)
{
    if (name.empty())
        return false;
    if (name[0] == '\\')
        return true;
    const unsigned char first = static_cast<unsigned char>(name[0]);
    return name.size() >= 2 && name[1] == ':' && ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'));
}

bool LiesInside(const fs::path& target, const fs::path& folder)
{
    const std::vector<fs::path> inside = NormalComponents(target), outside = NormalComponents(folder);
    // The size test comes first because std::equal reads as many components of `inside` as
    // `outside` has.
    return inside.size() > outside.size() && std::equal(outside.begin(), outside.end(), inside.begin());
}

bool StaysInside(const fs::path& relative)
{
    if (relative.has_root_path())
        return false;
    long depth = 0;
    for (const fs::path& component : relative) {
        if (component == "." || component.empty())
            continue;
        // "a/../../b" counts 1, 0, -1 and fails at once; "a/.." ends at 0, the folder itself, and
        // fails below.
        depth += component == ".." ? -1 : 1;
        if (depth < 0)
            return false;
    }
    return depth > 0;
}

bool ClimbsOut(const fs::path& relative)
{
    return relative.has_root_path() || (!relative.empty() && *relative.begin() == "..");
}
