// The orders of a folder listing: one of five keys in one of two directions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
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

// Orders items of any record type in place by the ten orders; `fields` gives a record's name and
// extension (as byte strings), size, modified time and folder flag. Equal keys keep no defined
// order, but the same records in the same order always come out the same way.
template <class Item, class Fields>
void SortItems(std::vector<Item>& items, KSSortKey key, KSSortOrder order, const Fields& fields)
{
    typedef const Item& R;
    if (order == KSSortOrder::None)
        return;
    const bool up = order == KSSortOrder::Ascending;
    auto sort = [&items](auto before) { std::sort(items.begin(), items.end(), before); };
    switch (key) {
    case KSSortKey::Name:
        return up ? sort([&](R a, R b) { return fields.Name(a) < fields.Name(b); })
                  : sort([&](R a, R b) { return fields.Name(a) > fields.Name(b); });
    case KSSortKey::Size:
        return up ? sort([&](R a, R b) { return fields.Size(a) > fields.Size(b); })
                  : sort([&](R a, R b) { return fields.Size(a) < fields.Size(b); });
    case KSSortKey::Date:
        return up ? sort([&](R a, R b) { return fields.Modified(a) > fields.Modified(b); })
                  : sort([&](R a, R b) { return fields.Modified(a) < fields.Modified(b); });
    case KSSortKey::Extension:
        return up ? sort([&](R a, R b) { return fields.Extension(a) < fields.Extension(b); })
                  : sort([&](R a, R b) { return fields.Extension(a) > fields.Extension(b); });
    case KSSortKey::Folder:
        return up ? sort([&](R a, R b) { return fields.IsFolder(a) > fields.IsFolder(b); })
                  : sort([&](R a, R b) { return fields.IsFolder(a) < fields.IsFolder(b); });
    }
}

// Orders the items in place. Texts compare as unsigned bytes. As the words say, "ascending" puts
// the largest and the newest first, and folders before the rest under the folder key.
void SortFolderItems(std::vector<FolderItemRecord>& items, KSSortKey key, KSSortOrder order);
