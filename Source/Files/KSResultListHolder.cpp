#include "KSResultListHolder.h"

#include <boost/format.hpp>

#include "KSResourceManager.h"
#include "KSPathConversion.h"
#include "KSUTF16.h"

KSInstanceSlot<KSResultListHolder> KSResultListHolder::sResultListHolder;

namespace {

constexpr const char* kNoResultListHolder = "bad access to KSResultListHolder::Instance";

const char16_t kLineEnd = u'\r';
const size_t kPiece = 64 * 1024;  // bytes

// A count line from its resource text, fed with the line its section starts on and its count.
std::wstring CountLine(short resourceId, size_t firstLine, size_t count)
{
    std::wstring format;
    KSResourceManager::GetResourceString(resourceId, format);
    return (boost::wformat(format) % static_cast<unsigned>(firstLine) % static_cast<unsigned>(count)).str();
}

}  // namespace

void KSResultListHolder::Items::Add(const std::wstring& item)
{
    if (pieces.empty() || pieces.back().size() >= kPiece) {
        pieces.emplace_back();
        pieces.back().reserve(kPiece + 256);
    }
    AppendCompactUnits(pieces.back(), item);
    pieces.back() += static_cast<char>(kLineEnd);
    ++count;
}

void KSResultListHolder::Items::AppendTo(std::u16string& out) const
{
    for (const std::string& piece : pieces)
        AppendUnitsOfCompact(out, piece.data(), piece.size());
}

size_t KSResultListHolder::Items::Bytes() const
{
    size_t bytes = 0;
    for (const std::string& piece : pieces)
        bytes += piece.size();
    return bytes;
}

void KSResultListHolder::Items::Clear()
{
    std::vector<std::string>().swap(pieces);
    count = 0;
}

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
        std::lock_guard<std::mutex> guard(mLock);
        if ((type & mFlags) == 0)
            return;
    }
    std::wstring item;
    if (!GetFilePathAsFileRefFromPathOrRef(item, path))
        item.clear();
    AddReference(item, type);
}

void KSResultListHolder::AddReference(const std::wstring& item, int type)
{
    std::lock_guard<std::mutex> guard(mLock);
    if ((type & mFlags) == 0)
        return;
    switch (type) {
    case kProcessed: mProcessed.Add(item); break;
    case kReplaced: mReplaced.Add(item); break;
    case kSkipped: mSkipped.Add(item); break;
    case kFailed: mFailed.Add(item); break;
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
    mSkipped.Clear();
    mProcessed.Clear();
    mReplaced.Clear();
    mFailed.Clear();
    mFlags = -1;
}

void KSResultListHolder::AddList(const std::list<std::wstring>& items)
{
    std::lock_guard<std::mutex> guard(mLock);
    mProcessed.Clear();
    for (const std::wstring& item : items)
        mProcessed.Add(item);
}

void KSResultListHolder::GetTextFromLists(std::wstring& out) const
{
    std::u16string report;
    AppendReport(report);
    out += UnitsToWide(report);
}

void KSResultListHolder::AppendReport(std::u16string& out) const
{
    std::lock_guard<std::mutex> guard(mLock);
    const size_t start = mFailed.count + 5;
    const std::u16string counts =
        WideToUnits(CountLine(23260, start, mProcessed.count) +
                    CountLine(23262, start + mProcessed.count + 1, mSkipped.count) +
                    CountLine(23261, start + mProcessed.count + mSkipped.count + 2, mReplaced.count));
    // a unit takes a byte or more in the lists: their bytes are room enough
    out.reserve(out.size() + mFailed.Bytes() + counts.size() + mProcessed.Bytes() + mSkipped.Bytes() +
                mReplaced.Bytes() + 2);
    mFailed.AppendTo(out);
    out += counts;
    mProcessed.AppendTo(out);
    out += kLineEnd;
    mSkipped.AppendTo(out);
    out += kLineEnd;
    mReplaced.AppendTo(out);
}
