// The folders along a folder walk's way down, held open: each folder is opened relative to its
// parent and what lies in it is read relative to it, so that reaching an item costs the same at
// any depth. At most kHeldFolders are open at once: a folder further up is closed on the way down
// and opened again through ".." on the way back, known again by its device and inode (one that is
// no longer the folder left, or cannot be reached so, is opened by its path).
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class KSMacWalkChain {
public:
    static constexpr size_t kHeldFolders = 64;

    KSMacWalkChain() = default;
    KSMacWalkChain(const KSMacWalkChain&) = delete;
    KSMacWalkChain& operator=(const KSMacWalkChain&) = delete;

    // The listing of the folder `path` names, from its first entry on; null with errno set when the
    // folder cannot be opened. A folder of the chain is taken as it is held, one inside the
    // innermost folder is opened relative to it, any other by its path (the chain starts again
    // there). Valid until the next call.
    DIR* Listing(std::string_view path);
    // The descriptor of that folder, to read what lies in it relative to it; -1 with errno set.
    int Descriptor(std::string_view path);

    // How many folders the chain holds open.
    size_t OpenFolders() const { return mLevels.size() - mFirstOpen; }

private:
    // An open folder: its descriptor, and the listing that owns it once the folder is listed.
    class OpenFolder {
    public:
        OpenFolder() = default;
        explicit OpenFolder(int descriptor) : mDescriptor(descriptor) {}
        OpenFolder(OpenFolder&& other) noexcept;
        OpenFolder& operator=(OpenFolder&& other) noexcept;
        ~OpenFolder() { Close(); }
        bool IsOpen() const { return mDescriptor >= 0; }
        int Descriptor() const { return mDescriptor; }
        // Its listing from the first entry on; null with errno set when it cannot be made.
        DIR* Listing();
        void Close();

    private:
        int mDescriptor = -1;
        DIR* mListing = nullptr;
        bool mListed = false;  // the listing was read: it is rewound before it is read again
    };
    // One folder on the way down: where its path ends in the innermost folder's path, the folder
    // while open, and its identity once closed.
    struct Level {
        size_t end = 0;
        OpenFolder folder;
        dev_t device = 0;
        ino_t inode = 0;
    };

    std::string_view PathOf(const Level& level) const { return std::string_view(mPath).substr(0, level.end); }
    Level* Reach(std::string_view path);
    void LeaveFor(std::string_view path);
    bool Climb(const OpenFolder& from, size_t levels);
    bool Reopen(Level& level);
    int OpenChild(int parent, const std::string& name);
    Level* Push(int descriptor);
    void CloseOutermost();

    std::string mPath;  // the innermost folder's path; each level's is the part of it up to its end
    std::vector<Level> mLevels;
    size_t mFirstOpen = 0;  // the levels before it are closed
};

// What the layer holds for one folder walk (ReadWalkFacts gives it, as the operations on walked
// entries take it): the folders the walk is in.
struct KSMacWalkFacts {
    virtual ~KSMacWalkFacts() = default;
    KSMacWalkChain folders;
};
