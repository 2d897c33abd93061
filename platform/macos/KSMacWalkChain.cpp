#include "KSMacWalkChain.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

const int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
const size_t kNotBelow = std::string_view::npos;
// how many levels one climb through ".." takes at most: as many as a path may hold
const size_t kLevelsAClimb = (PATH_MAX - 1) / 3;

// The path without the separators at its end (the root keeps its own).
std::string_view Trimmed(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

// Where the part of `path` below `folder` begins: its length when it names `folder` itself,
// kNotBelow when it does not lie in `folder`.
size_t Below(std::string_view path, std::string_view folder)
{
    if (path.substr(0, folder.size()) != folder)
        return kNotBelow;
    if (path.size() == folder.size() || folder.back() == '/')
        return folder.size();
    return path[folder.size()] == '/' ? folder.size() + 1 : kNotBelow;
}

}  // namespace

KSMacWalkChain::OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : mDescriptor(other.mDescriptor), mListing(other.mListing), mListed(other.mListed)
{
    other.mDescriptor = -1;
    other.mListing = nullptr;
}

KSMacWalkChain::OpenFolder& KSMacWalkChain::OpenFolder::operator=(OpenFolder&& other) noexcept
{
    if (this != &other) {
        Close();
        mDescriptor = other.mDescriptor;
        mListing = other.mListing;
        mListed = other.mListed;
        other.mDescriptor = -1;
        other.mListing = nullptr;
    }
    return *this;
}

DIR* KSMacWalkChain::OpenFolder::Listing()
{
    if (!mListing) {
        mListing = ::fdopendir(mDescriptor);
        if (!mListing)
            return nullptr;
    } else if (mListed) {
        ::rewinddir(mListing);
    }
    mListed = true;
    return mListing;
}

void KSMacWalkChain::OpenFolder::Close()
{
    if (mListing)
        ::closedir(mListing);
    else if (mDescriptor >= 0)
        ::close(mDescriptor);
    mListing = nullptr;
    mDescriptor = -1;
    mListed = false;
}

DIR* KSMacWalkChain::Listing(std::string_view path)
{
    Level* level = Reach(path);
    return level ? level->folder.Listing() : nullptr;
}

int KSMacWalkChain::Descriptor(std::string_view path)
{
    Level* level = Reach(path);
    return level ? level->folder.Descriptor() : -1;
}

KSMacWalkChain::Level* KSMacWalkChain::Reach(std::string_view path)
{
    path = Trimmed(path);
    LeaveFor(path);
    if (!mLevels.empty()) {
        Level& innermost = mLevels.back();
        const size_t start = Below(path, mPath);
        if (start == path.size())
            return Reopen(innermost) ? &innermost : nullptr;
        const std::string name(path.substr(start));
        if (name.find('/') == std::string::npos && Reopen(innermost)) {
            const int descriptor = OpenChild(innermost.folder.Descriptor(), name);
            if (descriptor < 0)
                return nullptr;
            mPath.append(path.substr(mPath.size()));
            return Push(descriptor);
        }
    }
    // not the next folder down: the chain starts again there
    mLevels.clear();
    mFirstOpen = 0;
    mPath.clear();
    const int descriptor = ::open(std::string(path).c_str(), kFolderFlags);
    if (descriptor < 0)
        return nullptr;
    mPath.assign(path);
    return Push(descriptor);
}

void KSMacWalkChain::LeaveFor(std::string_view path)
{
    // the innermost open folder left, to climb back from
    OpenFolder left;
    size_t leftLevel = 0;
    while (!mLevels.empty() && Below(path, PathOf(mLevels.back())) == kNotBelow) {
        if (!left.IsOpen() && mLevels.back().folder.IsOpen()) {
            left = std::move(mLevels.back().folder);
            leftLevel = mLevels.size() - 1;
        }
        mLevels.pop_back();
    }
    mFirstOpen = std::min(mFirstOpen, mLevels.size());
    mPath.resize(mLevels.empty() ? 0 : mLevels.back().end);
    if (!mLevels.empty() && !mLevels.back().folder.IsOpen() && left.IsOpen())
        Climb(left, leftLevel - (mLevels.size() - 1));
}

bool KSMacWalkChain::Climb(const OpenFolder& from, size_t levels)
{
    int descriptor = from.Descriptor();
    OpenFolder reached;
    while (levels > 0) {
        const size_t step = std::min(levels, kLevelsAClimb);
        std::string up = "..";
        for (size_t level = 1; level < step; ++level)
            up += "/..";
        reached = OpenFolder(::openat(descriptor, up.c_str(), kFolderFlags));
        if (!reached.IsOpen())
            return false;
        descriptor = reached.Descriptor();
        levels -= step;
    }
    // the folder reached must be the one left: one moved meanwhile is opened by its path
    Level& level = mLevels.back();
    struct stat info;
    if (::fstat(reached.Descriptor(), &info) != 0 || info.st_dev != level.device || info.st_ino != level.inode)
        return false;
    level.folder = std::move(reached);
    mFirstOpen = mLevels.size() - 1;
    return true;
}

bool KSMacWalkChain::Reopen(Level& level)
{
    if (level.folder.IsOpen())
        return true;
    // only the innermost level is ever reopened by its path: those before it stay closed
    OpenFolder folder(::open(std::string(PathOf(level)).c_str(), kFolderFlags));
    if (!folder.IsOpen())
        return false;
    level.folder = std::move(folder);
    mFirstOpen = mLevels.size() - 1;
    return true;
}

int KSMacWalkChain::OpenChild(int parent, const std::string& name)
{
    int descriptor = ::openat(parent, name.c_str(), kFolderFlags);
    if (descriptor >= 0 || (errno != EMFILE && errno != ENFILE) || OpenFolders() < 2)
        return descriptor;
    // the process may open no more files: only the parent stays open, the others are reopened on
    // the way back
    while (OpenFolders() > 1)
        CloseOutermost();
    return ::openat(parent, name.c_str(), kFolderFlags);
}

KSMacWalkChain::Level* KSMacWalkChain::Push(int descriptor)
{
    Level level;
    level.end = mPath.size();
    level.folder = OpenFolder(descriptor);
    mLevels.push_back(std::move(level));
    while (OpenFolders() > kHeldFolders)
        CloseOutermost();
    return &mLevels.back();
}

void KSMacWalkChain::CloseOutermost()
{
    Level& level = mLevels[mFirstOpen++];
    struct stat info;
    if (::fstat(level.folder.Descriptor(), &info) == 0) {
        level.device = info.st_dev;
        level.inode = info.st_ino;
    }
    level.folder.Close();
}
