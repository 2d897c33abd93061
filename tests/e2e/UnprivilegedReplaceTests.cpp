// Kestr_Copy and Kestr_Move replacing a folder that this user cannot remove whole (POSIX builds):
// the new copy keeps the name, what is left of the old folder stays in a folder of ours beside it,
// and the report says the replace failed.
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "UnprivilegedPluginTest.h"

namespace fs = std::filesystem;

namespace {

const fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// The old folder: eight entries, two of them in a folder this user may not change.
const Tree kOldTree = {{"a.txt", "old a"},     {"b.txt", "old b"},         {"sub/c.txt", "old c"},
                       {"sub/d.txt", "old d"}, {"locked/e.txt", "old e"}, {"locked/f.txt", "old f"}};
const Tree kNewTree = {{"a.txt", "new a"}, {"sub/g.txt", "new g"}};

// Every folder below `folder` (itself included) writable again, so that it can be cleared.
void Unlock(const fs::path& folder)
{
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_directory())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
}

bool SameFileSystem(const fs::path& a, const fs::path& b)
{
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

class UnprivilegedReplaceTest : public UnprivilegedPluginTest {
protected:
    void SetUp() override
    {
        UnprivilegedPluginTest::SetUp();
        root = fs::canonical(home);
    }
    void TearDown() override
    {
        Unlock(root);
        if (!otherTrash.empty()) {
            Unlock(otherTrash);
            fs::remove_all(otherTrash);
        }
        UnprivilegedPluginTest::TearDown();
    }
    // The folders of ours beside the destination.
    std::vector<fs::path> OurFolders() const
    {
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(root / "area"))
            if (entry.path().filename().string().rfind(".kestrune-", 0) == 0)
                folders.push_back(entry.path());
        return folders;
    }
    // A text as the log writes it: backslashes doubled.
    static std::string Logged(const std::string& text)
    {
        std::string logged;
        for (char c : text)
            logged += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return logged;
    }

    fs::path root;
    fs::path otherTrash;  // a trash on another file system, made by the test
};

}  // namespace

// Erased or trashed, a folder that cannot be removed whole: the new copy keeps the name, what is
// left of the old folder is in our folder and logged there, the destination is listed as failed
// with the removal's code, and a move keeps its source.
TEST_F(UnprivilegedReplaceTest, AnOldFolderThatCannotBeRemovedWholeStaysAsideAndTheNewCopyKeepsTheName)
{
    enum Trash { kSameFileSystem, kRefused, kOtherFileSystem };
    const struct {
        const char* function;
        const char* control;
        Trash trash;
        bool oldTreeWholeAside;  // nothing of it could be removed
    } cases[] = {
        {"Kestr_Copy", "erase", kSameFileSystem, false},
        {"Kestr_Move", "erase", kSameFileSystem, false},
        // the trash takes the old folder whole by a rename; a trash that refuses it removes nothing
        {"Kestr_Copy", "", kRefused, true},
        {"Kestr_Move", "trash", kRefused, true},
        // a trash on another file system receives a copy, then the old folder is removed item by
        // item; here its locked folder is one where anyone may add but only the owner may remove
        {"Kestr_Copy", "", kOtherFileSystem, false},
        {"Kestr_Move", "", kOtherFileSystem, false},
    };
    const bool asRoot = ::geteuid() == 0;
    for (const auto& c : cases) {
        const std::string what = std::string(c.function) + " [" + c.control + "] " + std::to_string(c.trash);
        Unlock(root);
        fs::remove_all(root / "area");
        fs::remove_all(root / "source");
        fs::remove_all(root / "data");
        fs::path data = root / "data";
        if (c.trash == kOtherFileSystem) {
            std::error_code error;
            if (otherTrash.empty() && fs::is_directory("/dev/shm", error) && !SameFileSystem("/dev/shm", root)) {
                otherTrash = fs::path("/dev/shm") / ("kestrune-trash-" + std::to_string(::getpid()));
                fs::create_directories(otherTrash);
                GiveToUnprivilegedUser(otherTrash);
            }
            if (otherTrash.empty() || !asRoot) {
                std::cout << "needs another file system for the trash and a user to own a file: " << what
                          << " not tried\n";
                continue;
            }
            Unlock(otherTrash);
            fs::remove_all(otherTrash / "Trash");
            data = otherTrash;
        }
        UseTrashIn(data);
        WriteTree(root / "source", kNewTree);
        WriteTree(root / "area/tree", kOldTree);
        if (c.trash == kRefused) {
            fs::create_directories(data / "Trash/files");
            fs::create_directories(data / "Trash/info");
        }
        GiveToUnprivilegedUser(root);
        if (c.trash == kOtherFileSystem) {
            // readable and copied whole, yet e.txt is not the unprivileged user's to remove
            fs::permissions(root / "area/tree/locked", fs::perms::all | fs::perms::sticky_bit);
            ASSERT_EQ(::chown((root / "area/tree/locked").c_str(), 0, 0), 0);
            ASSERT_EQ(::chown((root / "area/tree/locked/e.txt").c_str(), 0, 0), 0);
        } else {
            fs::permissions(root / "area/tree/locked", kReadOnlyFolder);
        }
        if (c.trash == kRefused) {
            fs::permissions(data / "Trash/files", kReadOnlyFolder);
            fs::permissions(data / "Trash/info", kReadOnlyFolder);
        }

        const std::string answer = Unprivileged(c.function, {(root / "source").string(), (root / "area/tree").string(),
                                                             "replaceSilently", c.control});
        const std::string report = "-058 (Access denied)\r" + HostReference(root / "area/tree", true) +
                                   "\r6 1 (Processed items) \r8 0 (Skipped items) \r9 0 (Replaced items) \r" +
                                   HostReference(root / "source", true) + "\r\r\r";
        EXPECT_EQ(answer, report + "|" + report) << what;
        EXPECT_EQ(ReadTree(root / "area/tree"), kNewTree) << what;
        EXPECT_EQ(ReadTree(root / "source"), kNewTree) << what;

        const std::vector<fs::path> folders = OurFolders();
        ASSERT_EQ(folders.size(), 1u) << what;
        const fs::path aside = folders[0] / "tree";
        const Tree left = ReadTree(aside);
        if (c.oldTreeWholeAside) {
            EXPECT_EQ(left, kOldTree) << what;
        } else {
            // what could not be removed, and nothing else
            EXPECT_EQ(left.count("locked/e.txt"), 1u) << what;
            EXPECT_LT(left.size(), kOldTree.size()) << what;
            for (const auto& file : left)
                EXPECT_EQ(kOldTree.at(file.first), file.second) << what << " " << file.first;
        }
        const std::string log = Log();
        EXPECT_NE(log.find("[error] - what is left of the replaced item is kept at " + Logged(aside.string()) + "\r\n"),
                  std::string::npos)
            << what;
        EXPECT_NE(log.find("[error] - -58 - failed to replace\r\n"), std::string::npos) << what;
        if (c.trash == kOtherFileSystem) {
            // the trash holds the whole old folder, with where it came from
            EXPECT_EQ(ReadTree(data / "Trash/files/tree"), kOldTree) << what;
            EXPECT_TRUE(fs::exists(data / "Trash/info/tree.trashinfo")) << what;
        }
    }
}
