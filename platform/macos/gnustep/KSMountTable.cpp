/*
 * Turns the text of a mount table into a list of volumes and answers questions about paths by
 * comparing them with the roots in that list. Mount points are unescaped first and then freed of
 * trailing slashes, so the comparisons work on plain text. Calls that are not given a list read
 * the table anew each time, so a caller with many paths does better to fetch the list once and
 * pass it in.
 */
#include "KSMountTable.h"

#include <fstream>
#include <sstream>

#include "KSStandInSettings.h"

namespace ksgnustep {

namespace {

bool IsOctalEscape(const std::string& field, size_t i)
{
    // Three more characters must follow the backslash: in a field of four, only i = 0 can pass.
    if (field[i] != '\\' || i + 3 >= field.size())
        return false;
    for (size_t k = i + 1; k <= i + 3; ++k)
        if (field[k] < '0' || field[k] > '7')
            return false;
    return true;
}

// The table writes blanks, tabs, line feeds and backslashes as \ and three octal digits.
std::string Unescaped(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (IsOctalEscape(field, i)) {
            // "\040" is read in base 8 as 32, a blank.
            out.push_back(static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8)));
            // Skips the three digits; the loop's own step passes the backslash.
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

std::string WithoutTrailingSlashes(std::string path)
{
    // Stopping at one character keeps "/" from becoming an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsDirectlyInside(const std::string& path, const std::string& folder)
{
    // For the folder "/Volumes", "/Volumes/Disk" passes, while "/Volumes" is too short and
    // "/VolumesX/Disk" has no slash after the prefix; the search below turns down
    // "/Volumes/Disk/Sub".
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/')
        return false;
    return path.find('/', folder.size() + 1) == std::string::npos;
}

}  // namespace

std::vector<MountedVolume> VolumesFromMountTable(std::istream& table, const std::string& volumesFolder)
{
    // The boot volume is listed even when the table is empty or cannot be read; its type then
    // stays empty.
    std::vector<MountedVolume> volumes{{"/", ""}};
    const std::string folder = WithoutTrailingSlashes(volumesFolder);
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string source, mountPoint, type;
        if (!(fields >> source >> mountPoint >> type))
            continue;
        mountPoint = WithoutTrailingSlashes(Unescaped(mountPoint));
        if (mountPoint == "/") {
            // When several lines name "/", the last one's type stays.
            volumes.front().fileSystem = type;
            continue;
        }
        if (!IsDirectlyInside(mountPoint, folder))
            continue;
        // A mount point that appears twice is listed once, with the type of its first line.
        bool known = false;
        for (const MountedVolume& v : volumes)
            known = known || v.root == mountPoint;
        if (!known)
            volumes.push_back({mountPoint, type});
    }
    return volumes;
}

std::vector<MountedVolume> MountedVolumes()
{
    std::ifstream table(MountTablePath());
    return VolumesFromMountTable(table, VolumesFolder());
}

std::string VolumeNameOfPath(const std::string& path)
{
    for (const MountedVolume& v : MountedVolumes()) {
        // "/" has no folder name to give, so its paths fall through to the boot volume's name.
        if (v.root == "/")
            continue;
        if (path.compare(0, v.root.size(), v.root) == 0 && (path.size() == v.root.size() || path[v.root.size()] == '/'))
            return v.root.substr(v.root.rfind('/') + 1);
    }
    return BootVolumeName();
}

bool IsVolumeRoot(const std::string& path)
{
    return IsVolumeRoot(path, MountedVolumes());
}

bool IsVolumeRoot(const std::string& path, const std::vector<MountedVolume>& volumes)
{
    const std::string root = WithoutTrailingSlashes(path);
    for (const MountedVolume& v : volumes)
        if (v.root == root)
            return true;
    return false;
}

std::string VolumesFolderPath()
{
    return WithoutTrailingSlashes(VolumesFolder());
}

}  // namespace ksgnustep
