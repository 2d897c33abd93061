// A test of the Windows platform operations with a temporary folder of its own, COM on its thread
// (as the host provides it) and the plug-in started (for the log).
#pragma once

#include "KSWindows.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Platform.h"

class WindowsFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Path(const std::wstring& relative) const { return folder / relative; }
    // Makes a file holding `bytes` (folders on the way made too).
    std::filesystem::path MakeFile(const std::wstring& relative, const std::string& bytes = "x");
    std::filesystem::path MakeFolder(const std::wstring& relative);
    static WStringPtr P(const std::filesystem::path& path) { return MakeWStringPtr(path.wstring()); }

    std::filesystem::path folder;
};

// `path` in the extended-length form the file calls take beyond MAX_PATH.
std::wstring Extended(const std::filesystem::path& path);
// A chain of folders below `root` whose innermost path is at least `length` characters long;
// answers the innermost folder, which holds a file "leaf.txt".
std::filesystem::path MakeDeepTree(const std::filesystem::path& root, size_t length);
// Removes the item and everything inside it, read-only items and paths of any length too.
void RemoveWhole(const std::filesystem::path& path);
// Whether anything is at the path, whatever its length.
bool ExistsWhole(const std::filesystem::path& path);
// Whether the program runs under wine, which cannot show some of what Windows does: every file
// carries the archive bit, a folder keeps neither read-only nor archive, creation dates follow the
// last write and cannot be set.
bool RunningUnderWine();
// The attribute bits of the item, or INVALID_FILE_ATTRIBUTES.
DWORD AttributesOf(const std::filesystem::path& path);
