#include "KSListingSort.h"

#include <algorithm>

#include "KSStringCompare.h"

KSSortOrder SortOrderOf(const std::wstring& order)
{
    if (EqualsIgnoringCase(order, L"ascending"))
        return KSSortOrder::Ascending;
    if (EqualsIgnoringCase(order, L"descending"))
        return KSSortOrder::Descending;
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

// Sorts records by moving pointers to them, not the records: the same comparisons lead to the
// same order.
template <class Before>
void Sort(std::vector<FolderItemRecord>& items, Before before)
{
    std::vector<FolderItemRecord*> order;
    order.reserve(items.size());
    for (FolderItemRecord& item : items)
        order.push_back(&item);
    std::sort(order.begin(), order.end(), [&before](const FolderItemRecord* a, const FolderItemRecord* b) {
        return before(*a, *b);
    });
    std::vector<FolderItemRecord> sorted;
    sorted.reserve(items.size());
    for (FolderItemRecord* item : order)
        sorted.push_back(std::move(*item));
    items.swap(sorted);
}

}  // namespace

void SortFolderItems(std::vector<FolderItemRecord>& items, KSSortKey key, KSSortOrder order)
{
    typedef const FolderItemRecord& R;
    if (order == KSSortOrder::None)
        return;
    const bool up = order == KSSortOrder::Ascending;
    switch (key) {
    case KSSortKey::Name:
        return up ? Sort(items, [](R a, R b) { return a.name < b.name; })
                  : Sort(items, [](R a, R b) { return a.name > b.name; });
    case KSSortKey::Size:
        return up ? Sort(items, [](R a, R b) { return a.size > b.size; })
                  : Sort(items, [](R a, R b) { return a.size < b.size; });
    case KSSortKey::Date:
        return up ? Sort(items, [](R a, R b) { return a.modified > b.modified; })
                  : Sort(items, [](R a, R b) { return a.modified < b.modified; });
    case KSSortKey::Extension:
        return up ? Sort(items, [](R a, R b) { return a.extension < b.extension; })
                  : Sort(items, [](R a, R b) { return a.extension > b.extension; });
    case KSSortKey::Folder:
        return up ? Sort(items, [](R a, R b) { return a.isFolder > b.isFolder; })
                  : Sort(items, [](R a, R b) { return a.isFolder < b.isFolder; });
    }
}
