/*
 * Mounts a tmpfs of a given size over a folder in a forked child and runs the piece there. The
 * preparation handed to RunInChild enters a new mount namespace, makes the mounts private and only
 * then mounts; a refusal at one of these steps becomes the run's failure. FillVolume works on
 * whatever file system holds its file, so it belongs inside the piece.
 */
#include "KSSmallVolume.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

bool WriteProcFile(const char* path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    // The kernel judges the text when it is written, so the flush brings a refusal into the
    // stream's state before that is returned.
    out.flush();
    return static_cast<bool>(out);
}

std::string Refusal(const std::string& step)
{
    return step + ": " + std::strerror(errno);
}

// A mount namespace of the child's own, whose mounts reach no other.
std::string EnterMountNamespace()
{
    if (::geteuid() == 0)
        return ::unshare(CLONE_NEWNS) == 0 ? std::string() : Refusal("no mount namespace");
    // Both ids are read before unshare, because in a new user namespace they show as overflow ids
    // until the maps are written.
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return Refusal("no user and mount namespace");
    // The kernel lets an unprivileged process write gid_map only after setgroups is denied, so the
    // order counts. User 1000 gives the map "0 1000 1": id 0 inside is 1000 outside, for one id.
    if (!WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(group) + " 1"))
        return "cannot map the user into its namespace";
    return std::string();
}

}  // namespace

KSChildRun RunOnSmallVolume(const std::filesystem::path& folder, size_t bytes,
                            const std::function<std::string()>& piece)
{
    auto mountVolume = [&]() -> std::string {
        std::string refusal = EnterMountNamespace();
        if (!refusal.empty())
            return refusal;
        // Mounts copied into the new namespace may still be shared with the old one; without this
        // step the tmpfs could appear there as well.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return Refusal("cannot keep the mounts private");
        const std::string size = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0)
            return Refusal("cannot mount a small volume");
        return std::string();
    };
    return RunInChild(mountVolume, piece);
}

void FillVolume(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::vector<char> block(4096, 'f');
    // A write that succeeds keeps the size; one that fails halves it: 4096, 2048, down to 1, then
    // 0, which ends the loop.
    size_t size = block.size();
    while (size > 0) {
        const ssize_t written = ::write(fd, block.data(), size);
        if (written < 0 && errno == EINTR)
            continue;
        // a block that does not fit: smaller pieces, down to a byte
        if (written <= 0)
            size /= 2;
    }
    ::close(fd);
}
