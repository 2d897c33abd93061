// The system folders by keyword.
#include <pwd.h>
#include <unistd.h>

#include "KSSystemFolderTable.h"
#include "MacTestSupport.h"
#include "Platform.h"

// Looks folders up by keyword in two ways: GetSystemFolder answers a status and fills in the path,
// and FindSystemFolder gives the table row behind the keyword. The status is 0 for a known keyword
// and -8 for an unknown one, which leaves the path as it was. Home reads the account's own entry,
// which need not match the HOME the fixture sets.
class SystemFolderTest : public MacPlatformTest {
protected:
    static short Folder(const std::string& keyword, std::wstring& path)
    {
        return GetSystemFolder(MakeStringPtr(keyword), path);
    }
    // The home folder of the account, as the system names it.
    static std::wstring Home() { return utf8_to_wstring(::getpwuid(::getuid())->pw_dir); }
};

// The trash is expected under the fixture's HOME, the rows built with Home() under the account's
// folder, so the two differ within one run. SetUp unsets XDG_DATA_HOME, which leaves the trash in
// the default .local/share.
TEST_F(SystemFolderTest, FixedAnswers)
{
    const struct {
        const char* keyword;
        std::wstring path;
    } cases[] = {
        {"system", L"/System"},
        {"root", L"/"},
        {"fonts", L"/System/Library/Fonts"},
        {"userRoot", Home()},
        {"preferences", Home() + L"/Library/Preferences"},
        {"desktop", Home() + L"/Desktop"},
        {"documents", Home() + L"/Documents"},
        {"trash", Wide(Path("home/.local/share/Trash/files"))},
        {"public", Home() + L"/Public"},
    };
    for (const auto& c : cases) {
        std::wstring path;
        EXPECT_EQ(Folder(c.keyword, path), 0) << c.keyword;
        EXPECT_EQ(path, c.path) << c.keyword;
    }
}

TEST_F(SystemFolderTest, EveryKeywordOfTheTableHasAFolder)
{
    const char* keywords[] = {"desktop", "applications", "system", "temp", "root", "documents", "fonts", "userRoot",
                              "preferences", "devApplications", "systemApplications", "userApplications",
                              "userApplicationsUtilities", "systemApplicationsUtilities", "userLibrary",
                              "systemLibrary", "developer", "coreServices", "autosaved", "userCaches", "systemCaches",
                              "userApplicationSupport", "systemApplicationSupport", "downloads", "inputMethods",
                              "movies", "music", "pictures", "ppd", "public", "scriptsDirectory", "trash"};
    for (const char* keyword : keywords) {
        // An unknown keyword gives a null row, so a keyword dropped from the table stops the test
        // here under its own name.
        ASSERT_NE(FindSystemFolder(keyword), nullptr) << keyword;
        std::wstring path;
        EXPECT_EQ(Folder(keyword, path), 0) << keyword;
        EXPECT_FALSE(path.empty()) << keyword;
        // Indexing an empty string at 0 gives its terminator, so this is defined even when the
        // check above has failed.
        EXPECT_EQ(path[0], L'/') << keyword;
    }
}

TEST_F(SystemFolderTest, KeywordsAreExactAndCaseCounts)
{
    // These include near misses of real keywords, such as "desktop " and "userroot": the lookup
    // must neither trim nor fold case.
    for (const char* keyword : {"Desktop", "DESKTOP", "", "desktop ", "userroot", "nothing"}) {
        std::wstring path = L"unchanged";
        EXPECT_EQ(Folder(keyword, path), -8) << keyword;
        EXPECT_EQ(path, L"unchanged") << keyword;
    }
    std::wstring path = L"unchanged";
    // A null handle gets the same answer as an unknown keyword.
    EXPECT_EQ(GetSystemFolder(nullptr, path), -8);
}

TEST_F(SystemFolderTest, TableRowsNameDirectoryAndDomain)
{
    const struct {
        const char* keyword;
        unsigned long directory;
        unsigned long domain;
    } rows[] = {{"desktop", 12, 1}, {"applications", 100, 8}, {"coreServices", 10, 8},
                {"ppd", 20, 8},     {"trash", 102, 1},        {"scriptsDirectory", 23, 1}};
    // The domain matters as much as the directory: directory 20 has no place in domain 1, as
    // StandInTests.cpp checks, and the ppd row names domain 8.
    for (const auto& r : rows) {
        const SystemFolderRow* row = FindSystemFolder(r.keyword);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->source, SystemFolderSource::kSearchPath) << r.keyword;
        EXPECT_EQ(row->directory, r.directory) << r.keyword;
        EXPECT_EQ(row->domain, r.domain) << r.keyword;
    }
    // The temporary folder has a source of its own, so no directory or domain is compared for it.
    EXPECT_EQ(FindSystemFolder("temp")->source, SystemFolderSource::kTemporary);
}
