/*
 * Runs a piece through RunInChild with a preparation that gives up root, and hands items over to
 * the same user. Neither changes anything when the effective user is not root. Changing owners
 * needs root, so GiveToUnprivilegedUser has to be called by the test itself, before the piece
 * runs.
 */
#include "KSUnprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* const kUnprivilegedUser = "nobody";

// Empty when the process now runs unprivileged, else why not.
std::string DropPrivileges()
{
    if (::geteuid() != 0)
        return std::string();
    const struct passwd* user = ::getpwnam(kUnprivilegedUser);
    if (!user)
        return "no user named nobody";
    // The user goes last: once setuid has given up root, the groups could no longer be changed.
    if (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)
        return std::string("cannot switch to nobody: ") + std::strerror(errno);
    if (::geteuid() == 0 || ::getuid() == 0)
        return "still root";
    return std::string();
}

}  // namespace

UnprivilegedRun RunUnprivileged(const std::function<std::string()>& piece)
{
    return RunInChild(DropPrivileges, piece);
}

void GiveToUnprivilegedUser(const std::filesystem::path& path)
{
    if (::geteuid() != 0)
        return;
    const struct passwd* user = ::getpwnam(kUnprivilegedUser);
    if (!user)
        return;
    std::error_code ignored;
    ::lchown(path.c_str(), user->pw_uid, user->pw_gid);
    // lchown changes a symbolic link itself and the iterator does not enter linked folders, so
    // link targets outside `path` keep their owner.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        ::lchown(it->path().c_str(), user->pw_uid, user->pw_gid);
}
