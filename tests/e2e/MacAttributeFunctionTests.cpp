// Attributes only the macOS build has, and what an unprivileged user meets (POSIX builds).
#include <sys/xattr.h>

#include <fstream>

#include "UnprivilegedPluginTest.h"

namespace fs = std::filesystem;

namespace {

class MacAttributeFunctionTest : public UnprivilegedPluginTest {
protected:
    std::string Path(const std::string& name) const { return (home / name).string(); }
    static constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // The execute bits let a user enter the folder and reach its items. Only writing is withheld,
    // so a rename inside fails while the item can still be found.
    static constexpr fs::perms kReadOnlyFolder =
        kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
};

}  // namespace

TEST_F(MacAttributeFunctionTest, ATagIsSetAsOneTag)
{
    std::ofstream(home / "a.txt") << "x";
    kshost::CallResult r = Call("Kestr_SetAttribute", {Path("a.txt"), "Tag", "Red, Blue"});
    EXPECT_EQ(r.text, "000 (OK)\r");
    char value[256] = {};
    // getxattr returns a byte count and adds no terminator, so the string below is built from that
    // size. A negative size means the attribute is absent or unreadable.
    ssize_t size = getxattr(Path("a.txt").c_str(), "user.kestrune.tags", value, sizeof(value) - 1);
    ASSERT_GT(size, 0);
    // The comma must not split the text into two tags. The search allows other bytes around it in
    // the stored value.
    EXPECT_NE(std::string(value, static_cast<size_t>(size)).find("Red, Blue"), std::string::npos);
}

TEST_F(MacAttributeFunctionTest, WhatTheUserMayNotChange)
{
    std::ofstream(home / "locked.txt") << "x";
    fs::permissions(home / "locked.txt", kReadOnly);
    fs::create_directory(home / "box");
    std::ofstream(home / "box/item") << "x";
    fs::permissions(home / "box", kReadOnlyFolder);
    // These calls run as an unprivileged user because root passes permission checks regardless of
    // the mode bits. The part before the bar is the call's result, the part after it the last
    // result.
    EXPECT_EQ(Unprivileged("Kestr_GetAttribute", {Path("locked.txt"), "writable"}), "0|000 (OK)");
    EXPECT_EQ(Unprivileged("Kestr_GetAttribute", {Path("locked.txt"), "readOnly"}), "1|000 (OK)");
    EXPECT_EQ(Unprivileged("Kestr_SetAttribute", {Path("locked.txt"), "hidden", "1"}),
              "-058 (Access denied)\r|-058 (Access denied)\r");
    // Renaming needs write permission on the containing folder, not on the item, so box/item is
    // refused although its own mode was left alone.
    EXPECT_EQ(Unprivileged("Kestr_SetAttribute", {Path("box/item"), "name", "renamed"}),
              "-058 (Access denied)\r|-058 (Access denied)\r");
    EXPECT_TRUE(fs::exists(home / "box/item"));
}

TEST_F(MacAttributeFunctionTest, AWalkThatMeetsAnUnreadableFolderIsNotASuccess)
{
    fs::create_directories(home / "tree/closed");
    std::ofstream(home / "tree/closed/a.txt") << "x";
    std::ofstream(home / "tree/b.txt") << "x";
    fs::permissions(home / "tree/closed", fs::perms::none);
    std::string outcome = Unprivileged("Kestr_SetAttribute", {Path("tree"), "hidden", "2"});
    // The owner needs these bits back to list or empty the folder again.
    fs::permissions(home / "tree/closed", fs::perms::owner_all);
    // One closed subfolder turns the whole walk into an error without a result, even though
    // tree/b.txt is within reach.
    EXPECT_EQ(outcome, "(none)|-099 (Unknown Error)");
}
