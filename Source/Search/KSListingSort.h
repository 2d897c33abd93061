// The orders of a folder listing: one of five keys in one of two directions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One listed item.
struct FolderItemRecord {
    std::string name;       // the last component of the path, in the file-system library's narrow form
    std::wstring path;      // the native path as the walk gives it
    int64_t size = 0;       // bytes, links followed; 0 for a folder
    int64_t modified = 0;   // seconds since 1970, links followed
    std::string extension;  // from the name's last "." on; empty without one
    int32_t isFolder = 0;   // 1 for a folder, links followed
};

enum class KSSortKey { Name, Size, Date, Extension, Folder };
enum class KSSortOrder { None, Ascending, Descending };

// "ascending" or "descending" ignoring case; anything else leaves the walk's order.
KSSortOrder SortOrderOf(const std::wstring& order);
// "name", "size", "date" or "extension" ignoring case; anything else is the folder key.
KSSortKey SortKeyOf(const std::wstring& sortBy);

// Orders the items in place. Texts compare as unsigned bytes. As the words say, "ascending" puts
// the largest and the newest first, and folders before the rest under the folder key.
void SortFolderItems(std::vector<FolderItemRecord>& items, KSSortKey key, KSSortOrder order);
