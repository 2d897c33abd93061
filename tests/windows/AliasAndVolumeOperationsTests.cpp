// The Windows forms of the alias, system folder, drive and network drive operations.
#include "KSWindows.h"

#include <shlobj.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Platform.h"
#include "StartedPlugin.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder named after the process id, and COM on its thread. Shell links are COM
// objects, so LinkTarget depends on this set-up.
class WindowsOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartPluginOnce();  // for the log
        // S_FALSE, the answer for a thread already initialized the same way, also passes here and
        // also needs its CoUninitialize.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        folder = fs::temp_directory_path() / ("kestrune-windows-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        CoUninitialize();
    }
    fs::path folder;
};

// The target a shell link file names.
std::wstring LinkTarget(const std::wstring& link)
{
    // Both pointers start null so that the releases at the end skip what a failed step never
    // obtained.
    IShellLinkW* shellLink = nullptr;
    IPersistFile* file = nullptr;
    std::wstring target;
    // Each step runs only if the one before it succeeded: create the object, ask for its file
    // interface, load the link. A failure leaves the target empty.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shellLink))) &&
        SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(link.c_str(), STGM_READ))) {
        wchar_t buffer[MAX_PATH] = {};
        if (SUCCEEDED(shellLink->GetPath(buffer, MAX_PATH, nullptr, 0)))
            target = buffer;
    }
    if (file)
        file->Release();
    if (shellLink)
        shellLink->Release();
    return target;
}

// The path starts with a marker text, which shows whether a refused keyword left it alone.
std::wstring SystemFolder(const std::string& keyword, short expected = 0)
{
    std::wstring path = L"unchanged";
    EXPECT_EQ(GetSystemFolder(MakeStringPtr(keyword), path), expected) << keyword;
    return path;
}

}  // namespace

TEST_F(WindowsOperationsTest, AnAliasIsAShellLinkToTheSource)
{
    fs::path source = folder / "Report.pdf";
    std::ofstream(source) << "x";
    EXPECT_STREQ(AliasFileExtension(), L".lnk");
    std::wstring link = (folder / "Report.pdf alias.lnk").wstring();
    ASSERT_EQ(CreateAlias(source.wstring(), link), 0);
    ASSERT_TRUE(fs::exists(link));
    EXPECT_EQ(fs::path(LinkTarget(link)), source);

    // Without a link path the system names the link beside the source.
    ASSERT_EQ(CreateAlias(source.wstring(), L""), 0);
    size_t links = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        links += entry.path().extension() == ".lnk";
    // One link from each call, so the second call must pick a new name rather than replace the
    // first link.
    EXPECT_EQ(links, 2u);
}

TEST_F(WindowsOperationsTest, SystemFolders)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW may give short 8.3 names, so they are widened before the comparison; the call
    // allows one buffer for both paths.
    GetLongPathNameW(temp, temp, MAX_PATH);
    EXPECT_EQ(SystemFolder("temp"), temp);
    // A keyword outside the table, case counting, is refused and leaves the text alone.
    EXPECT_EQ(SystemFolder("Temp", -8), L"unchanged");
    EXPECT_EQ(SystemFolder("Desktop", -8), L"unchanged");
    EXPECT_EQ(SystemFolder("", -8), L"unchanged");

    wchar_t windows[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, windows, CSIDL_WINDOWS, FALSE));
    EXPECT_EQ(SystemFolder("system"), windows);
    std::wstring root = SystemFolder("root");
    // With Windows in C:\Windows the first three characters are C:\, the root with its backslash.
    EXPECT_EQ(root, std::wstring(windows).substr(0, 3));
    EXPECT_EQ(root.back(), L'\\');

    for (const char* keyword : {"desktop", "documents", "userRoot", "preferences", "fonts", "applications"}) {
        std::wstring path = SystemFolder(keyword);
        EXPECT_TRUE(fs::is_directory(path)) << keyword;
    }
}

TEST_F(WindowsOperationsTest, DriveRootsInLetterOrder)
{
    // This first entry must survive, as drives are appended; the loop below starts at 1 to pass
    // over it.
    std::vector<std::wstring> roots = {L"kept"};
    EXPECT_EQ(GetMountedDrives(roots), 0);
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots[0], L"kept");
    EXPECT_NE(std::find(roots.begin(), roots.end(), L"C:\\"), roots.end());
    for (size_t i = 1; i < roots.size(); ++i) {
        EXPECT_EQ(roots[i].size(), 3u);
        EXPECT_EQ(roots[i].substr(1), L":\\");
        // Index 1 has only the kept entry before it, so the order is compared from index 2 on.
        if (i > 1) {
            EXPECT_LT(roots[i - 1], roots[i]);
        }
    }
}

TEST_F(WindowsOperationsTest, NetworkDrivesAnswerTheSystemsNumber)
{
    // The .invalid ending is reserved for names that do not resolve, so no such server can answer.
    short answer = MountVolume(MakeWStringPtr(L"\\\\nowhere.invalid\\share"), MakeWStringPtr(L"user"),
                               MakeWStringPtr(L"secret"), MakeWStringPtr(L""));
    EXPECT_NE(answer, 0);
    EXPECT_NE(UnMountVolume(MakeWStringPtr(L"Q:")), 0);
}
