// The folders a walk holds open: each reached from the one it lies in, a bounded number of them
// open, those closed on the way down reached again through ".." (or by their paths when ".." no
// longer leads to them), within a low limit of open files too.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "KSMacWalkChain.h"
#include "TestPlatform.h"
#include "MacTestSupport.h"

namespace fs = std::filesystem;

namespace {

class WalkChainTest : public MacPlatformTest {
protected:
    // `levels` folders "d" one inside the other below `top`; answers the path of each level, `top`
    // first, and keeps their inodes.
    std::vector<std::string> MakeChain(const fs::path& top, int levels)
    {
        fs::create_directories(top);
        std::vector<std::string> paths = {top.string()};
        for (int level = 0; level < levels; ++level) {
            paths.push_back(paths.back() + "/d");
            EXPECT_EQ(::mkdir(paths.back().c_str(), 0755), 0);
        }
        for (const std::string& path : paths)
            inodes.push_back(InodeOf(path));
        return paths;
    }
    static ino_t InodeOf(const std::string& path)
    {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_ino;
    }
    static ino_t InodeOf(int descriptor)
    {
        struct stat info {};
        ::fstat(descriptor, &info);
        return info.st_ino;
    }
    // The names a listing gives.
    static std::vector<std::string> Names(DIR* listing)
    {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        return names;
    }
    // Descends the chain listing each level (counting the open files where `mostOpenFiles` is
    // given), then climbs back asking for each level's descriptor: every folder is the one it was,
    // whatever happened to the names meanwhile.
    void DescendAndClimb(KSMacWalkChain& chain, const std::vector<std::string>& paths, size_t mostOpenFiles = 0)
    {
        for (size_t level = 0; level < paths.size(); ++level) {
            DIR* listing = chain.Listing(paths[level]);
            ASSERT_NE(listing, nullptr) << level;
            EXPECT_EQ(Names(listing), level + 1 < paths.size() ? std::vector<std::string>{"d"} : std::vector<std::string>())
                << level;
            EXPECT_LE(chain.OpenFolders(), KSMacWalkChain::kHeldFolders);
            if (mostOpenFiles) {
                EXPECT_LE(OpenFileCount(), mostOpenFiles) << level;
            }
        }
        if (onTheWayUp)
            onTheWayUp();
        for (size_t level = paths.size(); level-- > 0;) {
            const int descriptor = chain.Descriptor(paths[level]);
            ASSERT_GE(descriptor, 0) << level;
            EXPECT_EQ(InodeOf(descriptor), inodes[level]) << level;
        }
    }

    std::vector<ino_t> inodes;
    std::function<void()> onTheWayUp;
};

}  // namespace

TEST_F(WalkChainTest, EachFolderIsReachedFromTheOneItLiesInAndFewAreOpen)
{
    const std::vector<std::string> paths = MakeChain(Path("chain"), 300);
    // the chain's names go away once the walk is at its end: only ".." leads back
    onTheWayUp = [&] { ASSERT_EQ(std::rename(Path("chain").c_str(), Path("moved").c_str()), 0); };
    KSMacWalkChain chain;
    DescendAndClimb(chain, paths, OpenFileCount() + KSMacWalkChain::kHeldFolders + 1);
    EXPECT_EQ(chain.Descriptor(paths[0] + "/elsewhere"), -1);
}

TEST_F(WalkChainTest, AFolderThatDotDotNoLongerLeadsToIsReachedByItsPath)
{
    const std::vector<std::string> paths = MakeChain(Path("chain"), 150);
    KSMacWalkChain chain;
    for (const std::string& path : paths)
        ASSERT_NE(chain.Listing(path), nullptr);
    // the folders from level 100 down move out of the chain; level 80 was closed on the way down
    ASSERT_EQ(std::rename(paths[100].c_str(), Path("elsewhere").c_str()), 0);
    const int descriptor = chain.Descriptor(paths[80]);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(InodeOf(descriptor), inodes[80]);
    EXPECT_EQ(Names(chain.Listing(paths[99])), std::vector<std::string>());
}

TEST_F(WalkChainTest, ALowLimitOfOpenFilesKeepsFewerFoldersOpen)
{
    const std::vector<std::string> paths = MakeChain(Path("chain"), 200);
    // room for a few folders besides what is open now
    OpenFileLimit limit(OpenFileCount() + 4);
    ASSERT_TRUE(limit.Lowered());
    KSMacWalkChain chain;
    DescendAndClimb(chain, paths);
}
