/*
 * Turns the order and key words into enum values and sorts folder records by them. Records are
 * sorted through pointers and then moved once each into their final order, which avoids shifting
 * their strings about during the sort.
 */
#include "KSListingSort.h"

#include <algorithm>

#include "KSStringCompare.h"

KSSortOrder SortOrderOf(const std::wstring& order)
{
    if (EqualsIgnoringCase(order, L"ascending"))
        return KSSortOrder::Ascending;
    if (EqualsIgnoringCase(order, L"descending"))
        return KSSortOrder::Descending;
    // An unrecognised word is no error: the sort functions return at once for None.
    return KSSortOrder::None;
}

KSSortKey SortKeyOf(const std::wstring& sortBy)
{
    if (EqualsIgnoringCase(sortBy, L"name"))
        return KSSortKey::Name;
    if (EqualsIgnoringCase(sortBy, L"size"))
        return KSSortKey::Size;
    if (EqualsIgnoringCase(sortBy, L"date"))
        return KSSortKey::Date;
    if (EqualsIgnoringCase(sortBy, L"extension"))
        return KSSortKey::Extension;
    return KSSortKey::Folder;
}

namespace {

// The fields of a FolderItemRecord, reached through a pointer to it.
struct RecordFields {
    // The view refers to the record's own string, which stays in place because sorting swaps only
    // pointers.
    std::string_view Name(const FolderItemRecord* r) const { return r->name; }
    std::string_view Extension(const FolderItemRecord* r) const { return r->extension; }
    int64_t Size(const FolderItemRecord* r) const { return r->size; }
    int64_t Modified(const FolderItemRecord* r) const { return r->modified; }
    int32_t IsFolder(const FolderItemRecord* r) const { return r->isFolder; }
};

}  // namespace

void SortFolderItems(std::vector<FolderItemRecord>& items, KSSortKey key, KSSortOrder order)
{
    if (order == KSSortOrder::None)
        return;
    // These point into items, which must not be resized until the records have been moved out.
    std::vector<FolderItemRecord*> pointers;
    pointers.reserve(items.size());
    for (FolderItemRecord& item : items)
        pointers.push_back(&item);
    SortItems(pointers, key, order, RecordFields());
    std::vector<FolderItemRecord> sorted;
    sorted.reserve(items.size());
    for (FolderItemRecord* item : pointers)
        sorted.push_back(std::move(*item));
    // The emptied records end up in the local vector and go with it.
    items.swap(sorted);
}
