/*
 * Gathers item texts in four lists and joins them into one report. AddItem converts a path and
 * hands it to AddReference, which picks the list; AppendReport later decodes the lists in order.
 * One mutex guards the lists and the mask, and each list depends on its items being read back in
 * the order they were added.
 */
#include "KSResultListHolder.h"

#include <algorithm>

#include <boost/format.hpp>

#include "KSResourceManager.h"
#include "KSPathConversion.h"
#include "KSUTF16.h"

KSInstanceSlot<KSResultListHolder> KSResultListHolder::sResultListHolder;

namespace {

constexpr const char* kNoResultListHolder = "bad access to KSResultListHolder::Instance";

const char16_t kLineEnd = u'\r';
const size_t kPiece = 64 * 1024;  // bytes

// Writes the lowest seven bits first, with the high bit set while more bytes follow: 300 becomes
// 0xAC 0x02.
void PutNumber(std::string& bytes, size_t number)
{
    for (; number >= 0x80; number >>= 7)
        bytes += static_cast<char>(0x80 | (number & 0x7f));
    bytes += static_cast<char>(number);
}

// Leaves `at` just past the number, ready for the next field: 0xAC 0x02 gives 44 + (2 << 7) = 300.
size_t TakeNumber(const std::string& bytes, size_t& at)
{
    size_t number = 0;
    for (unsigned shift = 0; at < bytes.size(); shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        number |= static_cast<size_t>(byte & 0x7f) << shift;
        if (byte < 0x80)
            break;
    }
    return number;
}

// The UTF-16 units that bytes of the compact form hold: one for each character, two for one of
// four bytes.
size_t UnitsOfCompact(const std::string& bytes)
{
    size_t units = 0;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xc0) != 0x80 ? (byte >= 0xf0 ? 2 : 1) : 0;
    }
    return units;
}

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
    added.clear();
    AppendCompactUnits(added, item);
    // Only the shorter length is compared, so neither text is overrun. "Disk/a1" after "Disk/a0"
    // shares 6 bytes and stores 1. The split may fall inside a multi-byte character, which is
    // harmless because AppendTo rebuilds the whole item before decoding it.
    const size_t shared = static_cast<size_t>(
        std::mismatch(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(std::min(added.size(), last.size())),
                      last.begin())
            .first -
        added.begin());
    // The size is tested before the append, so a record never straddles two pieces and a piece may
    // pass kPiece by its last record; the spare 256 bytes leave room for that.
    if (pieces.empty() || pieces.back().size() >= kPiece) {
        pieces.emplace_back();
        pieces.back().reserve(kPiece + 256);
    }
    std::string& piece = pieces.back();
    PutNumber(piece, shared);
    PutNumber(piece, added.size() - shared);
    piece.append(added, shared, std::string::npos);
    // The old `last` becomes the next `added`, so its memory is used again.
    last.swap(added);
    units += UnitsOfCompact(last) + 1;
    ++count;
}

void KSResultListHolder::Items::AppendTo(std::u16string& out) const
{
    // Declared outside the loops because the first item of a piece may share its start with the
    // last item of the piece before.
    std::string item;
    for (const std::string& piece : pieces) {
        for (size_t at = 0; at < piece.size();) {
            const size_t shared = TakeNumber(piece, at);
            const size_t rest = TakeNumber(piece, at);
            item.resize(shared);
            item.append(piece, at, rest);
            at += rest;
            AppendUnitsOfCompact(out, item.data(), item.size());
            out += kLineEnd;
        }
    }
}

void KSResultListHolder::Items::Clear()
{
    // Swapping with a temporary gives the memory back. `last` must be emptied together with
    // `pieces`, or the next first item would refer to a prefix that AppendTo cannot rebuild.
    std::vector<std::string>().swap(pieces);
    std::string().swap(last);
    std::string().swap(added);
    count = 0;
    units = 0;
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
        // Spares the conversion for types outside the mask. The lock is released before
        // converting, so AddReference tests the mask again.
        std::lock_guard<std::mutex> guard(mLock);
        if ((type & mFlags) == 0)
            return;
    }
    std::wstring item;
    // A path that does not convert is still recorded, as an empty line, so the counts stay right.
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
    // With every bit set, all types are recorded until SetFlags narrows the mask.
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
    out.reserve(out.size() + mFailed.units + counts.size() + mProcessed.units + mSkipped.units + mReplaced.units + 2);
    mFailed.AppendTo(out);
    out += counts;
    mProcessed.AppendTo(out);
    out += kLineEnd;
    mSkipped.AppendTo(out);
    out += kLineEnd;
    mReplaced.AppendTo(out);
}
