/*
 * Gives each test a temporary folder of its own and offers helpers for paths beyond MAX_PATH.
 * Set-up starts the plug-in and COM before it makes the folder, and tear-down removes the tree
 * before COM ends. Process id and test name form the folder's name, so test programs running side
 * by side do not meet. The helpers for deep trees pass their paths through Extended.
 */
#include "WindowsTestFolder.h"

#include <fstream>

#include "KSWinTreeRemoval.h"
#include "StartedPlugin.h"

namespace fs = std::filesystem;

void WindowsFolderTest::SetUp()
{
    StartPluginOnce();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() /
             ("kestrune-" + std::to_string(GetCurrentProcessId()) + "-" + test->name());
    fs::create_directories(folder);
}

void WindowsFolderTest::TearDown()
{
    RemoveWhole(folder);
    CoUninitialize();
}

fs::path WindowsFolderTest::MakeFile(const std::wstring& relative, const std::string& bytes)
{
    fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

fs::path WindowsFolderTest::MakeFolder(const std::wstring& relative)
{
    fs::create_directories(Path(relative));
    return Path(relative);
}

std::wstring Extended(const fs::path& path)
{
    std::wstring text = fs::absolute(path).wstring();
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    return text.rfind(L"\\\\?\\", 0) == 0 ? text : L"\\\\?\\" + text;
}

fs::path MakeDeepTree(const fs::path& root, size_t length)
{
    fs::path deepest = root;
    CreateDirectoryW(Extended(root).c_str(), nullptr);
    // `length` is compared with the path without its prefix.
    for (int level = 0; deepest.wstring().size() < length; ++level) {
        deepest /= L"a-folder-name-of-some-length-" + std::to_wstring(level);
        CreateDirectoryW(Extended(deepest).c_str(), nullptr);
    }
    HANDLE leaf = CreateFileW(Extended(deepest / L"leaf.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                              nullptr);
    if (leaf != INVALID_HANDLE_VALUE)
        CloseHandle(leaf);
    return deepest;
}

void RemoveWhole(const fs::path& path)
{
    // A missing item counts as removed, so a test may delete its own folder.
    if (ExistsWhole(path)) {
        EXPECT_EQ(RemoveTree(Extended(path)), 0) << path;
    }
}

bool RunningUnderWine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool ExistsWhole(const fs::path& path)
{
    return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

DWORD AttributesOf(const fs::path& path)
{
    return GetFileAttributesW(Extended(path).c_str());
}
