// Whether an item is at a path, links followed or not.
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "KSItemStatus.h"
#include "UnitTestSupport.h"

namespace fs = boost::filesystem;

namespace {

// The tests make a folder, a link to it and a link whose target is missing, then give ExpectStatus
// a table of paths with both expected answers. The two calls part only at the link without a
// target: ItemExists follows it and says false, ItemIsThere sees the link itself and says true.
struct StatusCase {
    fs::path path;
    bool exists, there;
};

void ExpectStatus(const std::vector<StatusCase>& cases)
{
    for (const auto& c : cases) {
        EXPECT_EQ(ItemExists(c.path), c.exists) << c.path;
        EXPECT_EQ(ItemIsThere(c.path), c.there) << c.path;
    }
}

}  // namespace

using ItemStatus = PluginUnitTest;

TEST_F(ItemStatus, ItemsAndMissingItems)
{
    const fs::path root = BoostPath(dir);
    fs::create_directory(root / "dir");
    ExpectStatus({{root / "dir", true, true}, {root / "missing", false, false}, {fs::path(), false, false}});
}

TEST_F(ItemStatus, LinksAreFollowedOnlyForExistence)
{
    const fs::path root = BoostPath(dir);
    fs::create_directory(root / "dir");
    boost::system::error_code error;
    // Making links can be refused, so this first one takes an error code and skips the test
    // instead of throwing.
    fs::create_symlink(root / "dir", root / "link", error);
    if (error || !fs::is_symlink(root / "link"))
        GTEST_SKIP() << "no symbolic links on this system";
    fs::create_symlink(root / "gone", root / "dangling");
    ExpectStatus({{root / "link", true, true}, {root / "dangling", false, true}});
}
