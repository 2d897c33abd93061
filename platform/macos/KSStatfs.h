// The type name of the file system statfs describes, such as apfs, hfs or smbfs. A Mac's statfs
// carries it; Linux's gives only a number, which the GNUstep build looks up in its own table.
#pragma once

#include <sys/param.h>

#include <string>

#if defined(GNUSTEP)
#include <sys/vfs.h>
std::string FileSystemTypeName(const struct statfs& info);
#else
#include <sys/mount.h>
inline std::string FileSystemTypeName(const struct statfs& info)
{
    return info.f_fstypename;
}
#endif
