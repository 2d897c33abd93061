// System folders and drives in the Windows build.
#include "E2ETestSupport.h"

TEST_F(PluginTest, EverySystemFolderKeywordOfTheWindowsBuild)
{
    Start();
    const char* const keywords[] = {
        "desktop", "applications", "system", "temp", "root", "documents", "fonts", "userRoot", "preferences",
        "movies", "music", "pictures", "trash", "applicationsX86", "startupItems", "startMenuSystem",
        "startMenuUser", "startProgramsSystem", "startProgramsUser", "admintools", "commonAdmintools",
        "commonAppData", "commonDesktop", "commonDocuments", "commonFavorites", "commonMusic", "commonPictures",
        "commonPrograms", "commonStartMenu", "commonStartup", "commonTemplates", "commonMovies", "connections",
        "controls", "cookies", "drives", "favorites", "history", "printers"};
    for (const char* keyword : keywords) {
        // Keywords run in one loop, so the failure texts carry the keyword to tell which one went
        // wrong.
        kshost::CallResult r = Call("Kestr_GetSystemFolder", {keyword});
        std::string last = LastResult().text;
        // A native type of 0 is taken as an empty answer. It passes only with one of two error
        // texts, and the path checks are then skipped for that keyword.
        if (r.nativeType == 0) {
            // a folder without a path, such as the trash
            EXPECT_TRUE(last == "-053 (Item not found)" || last == "-099 (Unknown Error)") << keyword << ": " << last;
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so 0 means the text
        // begins with the prefix and anything else fails.
        EXPECT_EQ(r.text.rfind("filewin:/", 0), 0u) << keyword << ": " << r.text;
        EXPECT_EQ(last, "000 (OK)") << keyword;
    }
    // The one answer checked in full: it needs a Windows whose root is drive C, and it fixes the
    // closing slash.
    EXPECT_EQ(Call("Kestr_GetSystemFolder", {"root"}).text, "filewin:/C:/");
}
