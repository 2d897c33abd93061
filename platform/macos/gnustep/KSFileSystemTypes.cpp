// File system type names by the number Linux's statfs gives, named as a Mac names the same kind
// where it has one.
#include "KSStatfs.h"

namespace {

const struct {
    unsigned long magic;
    const char* name;
} kFileSystems[] = {
    {0x517B, "smbfs"},       {0xFF534D42, "smbfs"},   {0xFE534D42, "smbfs"},  {0x6969, "nfs"},
    {0x4d44, "msdos"},       {0x2011BAB0, "exfat"},   {0x4244, "hfs"},        {0x482b, "hfs"},
    {0x9660, "cd9660"},      {0x15013346, "udf"},     {0x5346544e, "ntfs"},   {0xEF53, "ext4"},
    {0x9123683E, "btrfs"},   {0x58465342, "xfs"},     {0xF2F52010, "f2fs"},   {0x2fc12fc1, "zfs"},
    {0x01021994, "tmpfs"},   {0x858458f6, "ramfs"},   {0x794c7630, "overlay"}, {0x73717368, "squashfs"},
    {0x65735546, "fuse"},    {0x9fa0, "proc"},        {0x62656572, "sysfs"},  {0x1cd1, "devpts"},
    {0x63677270, "cgroup2"}, {0x27e0eb, "cgroup"},
};

}  // namespace

std::string FileSystemTypeName(const struct statfs& info)
{
    const unsigned long magic = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
    for (const auto& fs : kFileSystems)
        if (fs.magic == magic)
            return fs.name;
    return "unknown";
}
