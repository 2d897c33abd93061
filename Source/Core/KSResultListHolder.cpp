/*
 * Collects the outcome of multi-item operations in four lists and turns them into one report.
 * Items pass the type mask, are converted to host path texts and land in the list for their type;
 * GetTextFromLists then reads all lists under one lock, so its counts and lines agree. A run that
 * wants a mask calls Clear first and SetFlags after it, because Clear turns every type back on.
 */
#include "KSResultListHolder.h"

#include <boost/format.hpp>

#include "KSResourceManager.h"
#include "KSPathConversion.h"

KSInstanceSlot<KSResultListHolder> KSResultListHolder::sResultListHolder;

namespace {

constexpr const char* kNoResultListHolder = "bad access to KSResultListHolder::Instance";

const wchar_t kLineEnd = L'\r';

void AppendLines(const std::list<std::wstring>& items, std::wstring& out)
{
    for (const std::wstring& item : items)
        out += item + kLineEnd;
}

// A count line from its resource text, fed with the line its section starts on and its count.
std::wstring CountLine(short resourceId, size_t firstLine, size_t count)
{
    std::wstring format;
    KSResourceManager::GetResourceString(resourceId, format);
    // boost::format throws by default when the number of arguments doesn't fit, so the resource
    // text must be loaded and take exactly two: first line, then count.
    return (boost::wformat(format) % static_cast<unsigned>(firstLine) % static_cast<unsigned>(count)).str();
}

}  // namespace

KSResultListHolder::KSResultListHolder() = default;
KSResultListHolder::~KSResultListHolder() = default;

void KSResultListHolder::CreateInstance()
{
    sResultListHolder.Create(new KSResultListHolder());
}

void KSResultListHolder::DestroyInstance()
{
    sResultListHolder.Destroy();
}

KSResultListHolder& KSResultListHolder::Instance()
{
    return sResultListHolder.Get(kNoResultListHolder);
}

void KSResultListHolder::AddItem(const std::wstring& path, int type)
{
    {
        // An early test that saves the path conversion for unwanted types. The lock ends with this
        // block because the conversion needs none and AddReference locks the same non-recursive
        // mutex; it tests the mask again, as that may have changed meanwhile.
        std::lock_guard<std::mutex> guard(mLock);
        if ((type & mFlags) == 0)
            return;
    }
    std::wstring item;
    // An item whose path can't be converted is still recorded, as an empty line, so the counts
    // stay right.
    if (!GetFilePathAsFileRefFromPathOrRef(item, path))
        item.clear();
    AddReference(item, type);
}

void KSResultListHolder::AddReference(const std::wstring& item, int type)
{
    std::lock_guard<std::mutex> guard(mLock);
    if ((type & mFlags) == 0)
        return;
    // Expects a single type: 3 would pass the mask test but match no case and be dropped.
    switch (type) {
    case kProcessed: mProcessed.push_back(item); break;
    case kReplaced: mReplaced.push_back(item); break;
    case kSkipped: mSkipped.push_back(item); break;
    case kFailed: mFailed.push_back(item); break;
    default: break;
    }
}

void KSResultListHolder::SetFlags(int mask)
{
    std::lock_guard<std::mutex> guard(mLock);
    mFlags = mask;
}

void KSResultListHolder::Clear()
{
    std::lock_guard<std::mutex> guard(mLock);
    mSkipped.clear();
    mProcessed.clear();
    mReplaced.clear();
    mFailed.clear();
    // -1 has all bits set, so every type is recorded.
    mFlags = -1;
}

void KSResultListHolder::AddList(const std::list<std::wstring>& items)
{
    std::lock_guard<std::mutex> guard(mLock);
    // Replaces the processed items rather than adding to them, and ignores the mask.
    mProcessed = items;
}

void KSResultListHolder::GetTextFromLists(std::wstring& out) const
{
    std::lock_guard<std::mutex> guard(mLock);
    const size_t start = mFailed.size() + 5;
    AppendLines(mFailed, out);
    out += CountLine(23260, start, mProcessed.size());
    out += CountLine(23262, start + mProcessed.size() + 1, mSkipped.size());
    out += CountLine(23261, start + mProcessed.size() + mSkipped.size() + 2, mReplaced.size());
    AppendLines(mProcessed, out);
    out += kLineEnd;
    AppendLines(mSkipped, out);
    out += kLineEnd;
    AppendLines(mReplaced, out);
}
