// The result lists of the multi-item functions (processed, replaced, skipped and failed items) and
// the report made of them; one instance, shared by host threads.
#pragma once

#include <list>
#include <mutex>
#include <string>
#include <vector>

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
    // The same report in the host's UTF-16 form.
    void AppendReport(std::u16string& out) const;

private:
    // One list's items as the host's UTF-16 units in their compact form (KSUTF16.h), each after
    // the part it shares with the item before it (its length, then the length of the rest, as
    // numbers of 7-bit digits), in pieces that are never moved as they grow.
    struct Items {
        std::vector<std::string> pieces;
        std::string last;     // the compact form of the item added last
        std::string added;    // room for the one being added
        size_t count = 0;
        size_t units = 0;     // the report's units of the items, each one's line end included
        void Add(const std::wstring& item);
        // Appends each item followed by a carriage return.
        void AppendTo(std::u16string& out) const;
        void Clear();
    };

    static KSInstanceSlot<KSResultListHolder> sResultListHolder;

    mutable std::mutex mLock;
    Items mSkipped;
    Items mProcessed;
    Items mReplaced;
    Items mFailed;
    int mFlags = -1;
};
