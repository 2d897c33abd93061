// One item's attributes during a criteria search: FileDescription as gathered from the file
// system and the platform, ItemInfo as the evaluator reads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/filesystem/path.hpp>

// Request bits of KSFindFile::GetFileDescription, one per field.
enum KSFileDescriptionBit : int {
    kDescribeReadOnly = 0x1,
    kDescribeHidden = 0x2,
    kDescribeArchive = 0x4,
    kDescribeFMType = 0x8,
    kDescribeName = 0x10,
    kDescribeItemKind = 0x20,
    kDescribeCreated = 0x40,
    kDescribeModified = 0x80,
    kDescribeAccessed = 0x100,
    kDescribeSize = 0x200,
    kDescribeKind = 0x400,
};

// The request bits for a needed-attribute mask (bit attribute id - 1).
inline int RequestBitsForMask(int32_t mask)
{
    return ((mask << 4) & 0x7F0) | ((mask >> 7) & 0xF);
}

struct FileDescription {
    bool readOnly = false;
    bool hidden = false;
    bool archive = false;
    std::wstring name;
    int32_t itemKind = 0;  // 0 regular file, 1 folder, 2 anything else
    int64_t created = 0;
    int64_t modified = 0;
    int64_t accessed = 0;
    std::wstring kind;
    uint64_t fmType = 0;
    int64_t size = 0;
    bool hasSize = false;  // false when the item was not there to measure
    std::wstring widePath;  // the item's wide path, where it was made for the platform
};

struct ItemInfo;

// Gathers an item's attributes when the evaluator first reads them.
class KSItemInfoSource {
public:
    virtual ~KSItemInfoSource() = default;
    // Fills the fields of `item` that the attribute bits `needed` (bit attribute id - 1) read.
    virtual void Gather(int32_t needed, ItemInfo& item) = 0;
};

struct ItemInfo {
    int32_t flags = 0;  // the needed-attribute mask of the evaluator
    const std::wstring* name = nullptr;
    int32_t type = 0;  // eKSCriterionItemType
    int64_t created = 0;
    int64_t modified = 0;
    int64_t accessed = 0;
    uint64_t size = 0;
    bool hasSize = true;  // an item that was not there matches no size comparison
    bool readOnly = false;
    bool hidden = false;
    bool archive = false;
    const std::wstring* kind = nullptr;
    int32_t fmType = 0;

    // Where the fields come from when they are not all filled beforehand, and which are there.
    KSItemInfoSource* source = nullptr;
    int32_t gathered = 0;

    // The native name of an item that is there, where every unit of it is ASCII (empty otherwise):
    // its name is then compared as it is, without being gathered.
    std::basic_string_view<boost::filesystem::path::value_type> asciiName;
};
