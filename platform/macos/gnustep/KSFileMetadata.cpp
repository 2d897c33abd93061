/*
 * Reads and writes an item's dates, hidden flag, tags and immutable flag through statx, utimensat,
 * chmod and extended attributes. The path forms for reading dates and the hidden flag go through
 * the "At" forms with AT_FDCWD, so both answer by the same rules. The attribute calls address a
 * link itself, not its target. TakeOverMetadata joins the parts when one item replaces another,
 * and stops at the first error, leaving in place what it had already changed.
 */
#include "KSFileMetadata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ksgnustep {

namespace {

const char* const kTagsAttribute = "user.kestrune.tags";
const char* const kCreationAttribute = "user.kestrune.creationdate";
// holds the write permissions the flag took away, in octal
const char* const kImmutableAttribute = "user.kestrune.immutable";

double Seconds(const struct statx_timestamp& t)
{
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

struct timespec Timespec(double seconds)
{
    // Rounding down, not toward zero, keeps the nanoseconds from being negative before 1970: -1.25
    // becomes -2 seconds and 750000000 nanoseconds.
    double whole = std::floor(seconds);
    long nanoseconds = std::lround((seconds - whole) * 1e9);
    // Rounding can reach a full second: a fraction of 0.9999999999 gives 1000000000 nanoseconds,
    // which utimensat refuses, so it is carried into the seconds.
    if (nanoseconds >= 1000000000L) {
        whole += 1;
        nanoseconds -= 1000000000L;
    }
    struct timespec t;
    t.tv_sec = static_cast<time_t>(whole);
    t.tv_nsec = nanoseconds;
    return t;
}

// 0 and the value, ENODATA when the item has no such attribute, or another errno.
int ReadAttribute(const std::string& path, const char* name, std::string& value)
{
    // A call with size 0 only asks for the length. The value may change before the second call: a
    // shorter one is cut to size below, and one that outgrew a non-empty buffer fails with ERANGE.
    ssize_t size = ::lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0)
        return errno;
    value.assign(static_cast<size_t>(size), '\0');
    size = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0)
        return errno;
    value.resize(static_cast<size_t>(size));
    return 0;
}

int WriteAttribute(const std::string& path, const char* name, const std::string& value)
{
    return ::lsetxattr(path.c_str(), name, value.data(), value.size(), 0) == 0 ? 0 : errno;
}

// An attribute that is already absent counts as removed, so clearing a flag or the tags twice
// still answers 0.
int RemoveAttribute(const std::string& path, const char* name)
{
    if (::lremovexattr(path.c_str(), name) == 0 || errno == ENODATA)
        return 0;
    return errno;
}

#if defined(__linux__) && !defined(SYS_getxattrat)
#define SYS_getxattrat 464
#endif

// The argument block of getxattrat.
struct XattrArguments {
    // The kernel reads this block by its layout and is told its size, so the order and width of
    // the fields must stay as they are.
    uint64_t value = 0;
    uint32_t size = 0;
    uint32_t flags = 0;
};

// Whether the kernel reads attributes relative to a folder; false once it said it cannot.
std::atomic<bool> gAttributesAtFolder{true};

// getxattrat of the item `name` itself: the size of the value, read into `value` when its size is
// not 0; -1 with errno set.
long GetAttributeAt(int folder, const char* name, const char* attribute, char* value, size_t size)
{
    XattrArguments arguments;
    arguments.value = reinterpret_cast<uintptr_t>(value);
    arguments.size = static_cast<uint32_t>(size);
    // syscall answers -1 and sets errno on failure, so callers treat the result as they would that
    // of lgetxattr.
    return ::syscall(SYS_getxattrat, folder, name, AT_SYMLINK_NOFOLLOW, attribute, &arguments, sizeof arguments);
}

int ReadAttributeRelative(int folder, const char* name, const char* attribute, std::string& value)
{
    long size = GetAttributeAt(folder, name, attribute, nullptr, 0);
    if (size < 0)
        return errno;
    value.assign(static_cast<size_t>(size), '\0');
    size = GetAttributeAt(folder, name, attribute, value.data(), value.size());
    if (size < 0)
        return errno;
    value.resize(static_cast<size_t>(size));
    return 0;
}

std::string BaseName(const std::string& path)
{
    // Trailing slashes are passed over first: "/a/b//" gives "b". A path of slashes alone, or an
    // empty one, gives "/".
    std::string::size_type end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return "/";
    std::string::size_type start = path.rfind('/', end);
    start = start == std::string::npos ? 0 : start + 1;
    return path.substr(start, end + 1 - start);
}

// The names of the item's extended attributes.
int AttributeNames(const std::string& path, std::vector<std::string>& names)
{
    ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP ? 0 : errno;  // a file system without them
    std::string list(static_cast<size_t>(size), '\0');
    size = ::llistxattr(path.c_str(), list.data(), list.size());
    if (size < 0)
        return errno;
    list.resize(static_cast<size_t>(size));
    // The kernel ends each name with a NUL, so "user.a", NUL, "user.b", NUL yields two names;
    // empty pieces are dropped.
    for (std::string::size_type start = 0; start < list.size();) {
        std::string::size_type end = list.find('\0', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}

// Adds to or overwrites the attributes of `to` and removes none, so those that only `to` has stay.
// On an error, the ones already written stay as well.
int CopyAttributes(const std::string& from, const std::string& to)
{
    std::vector<std::string> names;
    if (int error = AttributeNames(from, names))
        return error;
    for (const std::string& name : names) {
        std::string value;
        if (int error = ReadAttribute(from, name.c_str(), value))
            return error;
        if (int error = WriteAttribute(to, name.c_str(), value))
            return error;
    }
    return 0;
}

// A birth time the file system keeps becomes the creation date `to` shows; a creation date that was
// set travels with the attributes.
int KeepBirthTime(const std::string& from, const std::string& to)
{
    std::string stored;
    // Relies on CopyAttributes having run before: a creation date set on `from` is then already on
    // `to`, and writing the birth time would replace it.
    if (ReadAttribute(from, kCreationAttribute, stored) == 0)
        return 0;
    struct statx info;
    if (::statx(AT_FDCWD, from.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0)
        return errno;
    if (!(info.stx_mask & STATX_BTIME))
        return 0;  // the creation date is the modification date, of either
    return SetItemDate(to, ItemDate::kCreation, Seconds(info.stx_btime));
}

}  // namespace

int TakeOverMetadata(const std::string& from, const std::string& to)
{
    struct stat old, fresh;
    if (::lstat(from.c_str(), &old) != 0 || ::lstat(to.c_str(), &fresh) != 0)
        return errno;
    // the group first: a change of group may take away the set-id bits
    if (fresh.st_gid != old.st_gid && ::lchown(to.c_str(), static_cast<uid_t>(-1), old.st_gid) != 0)
        return errno;
    // The mask drops the file type bits of st_mode and keeps the permissions with the set-id and
    // sticky bits.
    if (::chmod(to.c_str(), old.st_mode & 07777) != 0)
        return errno;
    if (int error = CopyAttributes(from, to))
        return error;
    return KeepBirthTime(from, to);
}

int ReadAttributeAt(int folder, const char* item, const char* attribute, std::string& value)
{
    if (folder == AT_FDCWD)
        return ReadAttribute(item, attribute, value);
    // Relaxed order is enough, as the flag guards no other data: a thread that sees the old value
    // just tries the call once more.
    if (gAttributesAtFolder.load(std::memory_order_relaxed)) {
        const int error = ReadAttributeRelative(folder, item, attribute, value);
        // Other results, ENODATA among them, are real answers about the item and go back to the
        // caller. These two are taken as a kernel that cannot do the call, and turn it off for the
        // rest of the process.
        if (error != ENOSYS && error != EINVAL)
            return error;
        gAttributesAtFolder = false;
    }
    return ReadAttributeThroughDescriptor(folder, item, attribute, value);
}

int ReadAttributeThroughDescriptor(int folder, const char* name, const char* attribute, std::string& value)
{
    // For descriptor 7 and "a.txt" the path is /proc/self/fd/7/a.txt, which leads into the open
    // folder wherever it now lies. It needs /proc mounted and the descriptor kept open during the
    // call.
    return ReadAttribute("/proc/self/fd/" + std::to_string(folder) + "/" + name, attribute, value);
}

int CheckItem(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? 0 : errno;
}

int ReadItemDate(const std::string& path, ItemDate which, double& seconds)
{
    return ReadItemDateAt(AT_FDCWD, path.c_str(), which, seconds);
}

int ReadItemDateAt(int folder, const char* item, ItemDate which, double& seconds)
{
    struct statx info;
    if (::statx(folder, item, AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME | STATX_ATIME, &info) != 0)
        return errno;
    switch (which) {
    case ItemDate::kContentModification:
        seconds = Seconds(info.stx_mtime);
        return 0;
    case ItemDate::kContentAccess:
        seconds = Seconds(info.stx_atime);
        return 0;
    case ItemDate::kCreation:
        break;
    }
    std::string stored;
    // A date that was set wins over the file system's birth time. If the attribute cannot be read
    // for whatever reason, the dates from statx are used instead.
    if (ReadAttributeAt(folder, item, kCreationAttribute, stored) == 0) {
        seconds = std::strtod(stored.c_str(), nullptr);
        return 0;
    }
    // a file system that keeps no birth time gives the modification date
    seconds = Seconds((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime);
    return 0;
}

int SetItemDate(const std::string& path, ItemDate which, double seconds)
{
    if (int error = CheckItem(path))
        return error;
    if (which == ItemDate::kCreation) {
        char text[64];
        // Stored as decimal text with nine places, which ReadItemDateAt turns back with strtod.
        std::snprintf(text, sizeof text, "%.9f", seconds);
        return WriteAttribute(path, kCreationAttribute, text);
    }
    struct timespec times[2];
    // Index 0 is the access time and 1 the modification time. Both start as "leave unchanged" and
    // the chosen one is then replaced, so setting one date does not disturb the other.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    times[which == ItemDate::kContentAccess ? 0 : 1] = Timespec(seconds);
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int ReadHidden(const std::string& path, bool& hidden)
{
    // HiddenByNameOrFlag answers a plain bool and would report a missing item as not hidden, so
    // existence is checked here first.
    if (int error = CheckItem(path))
        return error;
    hidden = HiddenByNameOrFlag(path, BaseName(path));
    return 0;
}

bool HiddenByNameOrFlag(const std::string& path, const std::string& name)
{
    return HiddenByNameOrFlagAt(AT_FDCWD, path.c_str(), name);
}

bool HiddenByNameOrFlagAt(int folder, const char* item, const std::string& name)
{
    // "." and ".." are not hidden by their names; ".git" is, without an attribute being read.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        return true;
    std::string flag;
    // The attribute's presence is the flag and its value is ignored. That is why SetHidden removes
    // it to clear the flag; writing "0" would still mean hidden.
    return ReadAttributeAt(folder, item, kHiddenAttribute, flag) == 0;
}

int SetHidden(const std::string& path, bool hidden)
{
    if (int error = CheckItem(path))
        return error;
    return hidden ? WriteAttribute(path, kHiddenAttribute, "1") : RemoveAttribute(path, kHiddenAttribute);
}

int ReadTags(const std::string& path, std::vector<std::string>& tags)
{
    if (int error = CheckItem(path))
        return error;
    // Cleared before the read, so an item without tags gives an empty list and not the caller's
    // old one.
    tags.clear();
    std::string stored;
    int error = ReadAttribute(path, kTagsAttribute, stored);
    if (error == ENODATA)
        return 0;
    if (error)
        return error;
    // one NUL between two tags
    std::string::size_type start = 0;
    // "Red", NUL, "Work" gives two tags. The piece after the last NUL is added too, so an empty
    // stored value gives one empty tag.
    for (;;) {
        std::string::size_type end = stored.find('\0', start);
        tags.push_back(stored.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return 0;
        start = end + 1;
    }
}

int SetTags(const std::string& path, const std::vector<std::string>& tags)
{
    if (int error = CheckItem(path))
        return error;
    // An empty list must remove the attribute: stored as an empty value, it would be read back by
    // ReadTags as one empty tag.
    if (tags.empty())
        return RemoveAttribute(path, kTagsAttribute);
    std::string stored;
    for (size_t i = 0; i < tags.size(); ++i) {
        // NUL separates the tags, so a tag that contains one would come back as two.
        if (i)
            stored.push_back('\0');
        stored += tags[i];
    }
    return WriteAttribute(path, kTagsAttribute, stored);
}

int SetImmutable(const std::string& path, bool immutable)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return errno;
    // a link's target is not the link's to change
    if (S_ISLNK(info.st_mode))
        return 0;
    std::string removed;
    int marked = ReadAttribute(path, kImmutableAttribute, removed);
    if (immutable) {
        // A second mark would record the permissions after the write bits were taken, and the
        // original ones would be lost.
        if (marked == 0)
            return 0;
        char bits[16];
        // Mode 0644 stores "200", the owner's write bit, and the chmod below then leaves 0444.
        std::snprintf(bits, sizeof bits, "%o", static_cast<unsigned>(info.st_mode & 0222));
        // the mark first: it needs the write permission the change takes away
        if (int error = WriteAttribute(path, kImmutableAttribute, bits))
            return error;
        return ::chmod(path.c_str(), info.st_mode & 07555) == 0 ? 0 : errno;
    }
    if (marked != 0)
        return 0;
    // Read as octal and masked, so the stored text can give back write bits and nothing else:
    // "200" turns 0444 into 0644 again.
    mode_t restored = static_cast<mode_t>(std::strtoul(removed.c_str(), nullptr, 8)) & 0222;
    // The permissions come back before the mark goes, since removing the mark needs write
    // permission. If chmod fails, the mark remains and the flag can be cleared later.
    if (::chmod(path.c_str(), (info.st_mode & 07777) | restored) != 0)
        return errno;
    return RemoveAttribute(path, kImmutableAttribute);
}

bool IsImmutable(const std::string& path)
{
    std::string removed;
    return ReadAttribute(path, kImmutableAttribute, removed) == 0;
}

}  // namespace ksgnustep

