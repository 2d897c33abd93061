// The mounted volumes as a Mac lists them, read from the mount table: the boot volume first, then
// every file system mounted right inside the volumes folder (/Volumes), in the table's order.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace ksgnustep {

struct MountedVolume {
    std::string root;        // the mount point: "/" or "/Volumes/Name"
    std::string fileSystem;  // the table's type name
};

std::vector<MountedVolume> MountedVolumes();
std::vector<MountedVolume> VolumesFromMountTable(std::istream& table, const std::string& volumesFolder);

// The name of the volume holding `path`: the folder name of the volume it lies on, or the boot
// volume's name.
std::string VolumeNameOfPath(const std::string& path);
bool IsVolumeRoot(const std::string& path);
// Whether `path` is a volume root among `volumes` (as MountedVolumes gave them).
bool IsVolumeRoot(const std::string& path, const std::vector<MountedVolume>& volumes);
// The volumes folder without a trailing "/".
std::string VolumesFolderPath();

}  // namespace ksgnustep
