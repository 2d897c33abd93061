/*
 * Moves an item into the user's trash and records where it came from. MoveToTrash tries one name
 * after another, claims a free one by creating its info file, writes the text from TrashInfo and
 * then has MoveItem bring the item over. When that fails before the item is whole in the trash,
 * the info file is removed again, so the name is free for a later call.
 */
#include "KSFreedesktopTrash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace ksgnustep {

namespace {

// Works on bytes, so a space becomes %20 and a UTF-8 "é" becomes %C3%A9, while "/" stays and the
// path keeps its shape. The unsigned char keeps the index into kHex between 0 and 15.
std::string PercentEncoded(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     std::string("/-_.~!*'()").find(static_cast<char>(c)) != std::string::npos;
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

int Errno(const std::error_code& error)
{
    return error ? error.value() : 0;
}

// Renames, or copies and removes across file systems. `arrived` tells whether the item is whole at
// `to`: also when what is at `from` could not be removed.
int MoveItem(const std::string& from, const std::string& to, bool& arrived)
{
    arrived = false;
    if (::rename(from.c_str(), to.c_str()) == 0) {
        arrived = true;
        return 0;
    }
    // Only a move between file systems is worth a copy; other errors, such as missing permission,
    // go back as they are.
    if (errno != EXDEV)
        return errno;
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        // The half-made copy is cleared away under a separate error code, so the caller learns why
        // the copy failed and not how the cleanup went.
        std::error_code ignored;
        fs::remove_all(to, ignored);
        return Errno(error);
    }
    // Set before the removal: if that fails, MoveToTrash must still know that the copy is whole
    // and keep its info file.
    arrived = true;
    fs::remove_all(from, error);
    return Errno(error);
}

}  // namespace

std::string TrashFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // An empty or relative value is passed over in favour of the folder under HOME.
    if (data && *data == '/')
        return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/Trash";
}

std::string TrashName(const std::string& name, int attempt)
{
    if (attempt <= 1)
        return name;
    std::string::size_type dot = name.rfind('.');
    // The number goes before the last extension: "a.tar.gz" becomes "a.tar 2.gz" on the second
    // attempt. Without an extension, or with only a leading dot, it goes at the end, as in
    // ".profile 2".
    if (dot == std::string::npos || dot == 0)
        dot = name.size();
    return name.substr(0, dot) + " " + std::to_string(attempt) + name.substr(dot);
}

std::string TrashInfo(const std::string& originalPath, std::time_t deletion)
{
    struct tm local;
    ::localtime_r(&deletion, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + PercentEncoded(originalPath) + "\nDeletionDate=" + date + "\n";
}

int MoveToTrash(const std::string& path, std::string& trashedPath)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return errno;
    std::error_code error;
    // The info file needs a full path, since a relative one would mean nothing once the working
    // folder changes. The path is tidied as text only, so links in it are not resolved.
    fs::path original = fs::absolute(path, error).lexically_normal();
    if (error)
        return Errno(error);
    const fs::path trash = TrashFolder();
    fs::create_directories(trash / "files", error);
    fs::create_directories(trash / "info", error);
    if (error)
        return Errno(error);

    const std::string name = original.filename().string();
    for (int attempt = 1;; ++attempt) {
        const std::string candidate = TrashName(name, attempt);
        const fs::path infoPath = trash / "info" / (candidate + ".trashinfo");
        const fs::path target = trash / "files" / candidate;
        // the info file reserves the name
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        // EEXIST means that the name is taken, so the next one is tried; another error would meet
        // every name alike and ends the search.
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        // An item can lie in files/ without an info file. A rename could replace it, so the claim
        // is given up and the next name tried.
        if (::lstat(target.c_str(), &info) == 0) {
            ::close(fd);
            ::unlink(infoPath.c_str());
            continue;
        }
        const std::string text = TrashInfo(original.string(), std::time(nullptr));
        bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        int writeError = errno;
        ::close(fd);
        bool arrived = false;
        int moved = written ? MoveItem(original.string(), target.string(), arrived) : writeError;
        if (moved != 0) {
            // a whole copy in the trash keeps its info, though the original could not be removed whole
            if (!arrived)
                ::unlink(infoPath.c_str());
            return moved;
        }
        trashedPath = target.string();
        return 0;
    }
}

}  // namespace ksgnustep
