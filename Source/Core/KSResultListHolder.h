// The result lists of the multi-item functions (processed, replaced, skipped and failed items) and
// the report made of them; one instance, shared by host threads.
#pragma once

#include <list>
#include <mutex>
#include <string>

#include "KSInstanceSlot.h"

class KSResultListHolder {
public:
    enum ItemType { kProcessed = 1, kReplaced = 2, kSkipped = 4, kFailed = 8 };

    KSResultListHolder();
    virtual ~KSResultListHolder();

    static void CreateInstance();
    static void DestroyInstance();
    static KSResultListHolder& Instance();

    // Records the item, as a host path text, when its type is in the mask.
    void AddItem(const std::wstring& path, int type);
    // Records a host path text made already, when its type is in the mask.
    void AddReference(const std::wstring& reference, int type);
    void SetFlags(int mask);
    void Clear();
    void AddList(const std::list<std::wstring>& items);
    // Appends the report: failed items, three count lines, processed, skipped and replaced items.
    void GetTextFromLists(std::wstring& out) const;

private:
    static KSInstanceSlot<KSResultListHolder> sResultListHolder;

    mutable std::mutex mLock;
    std::list<std::wstring> mSkipped;
    std::list<std::wstring> mProcessed;
    std::list<std::wstring> mReplaced;
    std::list<std::wstring> mFailed;
    int mFlags = -1;
};
