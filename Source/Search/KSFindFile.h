// The criteria search: walks the tree below a folder and keeps the items that match.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "KSFolderListing.h"
#include "KSItemInfo.h"

class KSFindFile {
public:
    // What is told of each item found: its entry and the number of the walk's folder it lies in;
    // and of each folder the walk enters: its number and path.
    using FoundEntry = std::function<void(const boost::filesystem::directory_entry&, uint32_t folder)>;
    using EnteredFolder = std::function<void(uint32_t folder, const boost::filesystem::path&)>;

    // Appends the native path of every item below `root` that matches `criteria`, in walk order.
    // A criteria text that does not parse throws KSPlugin_Exception -17 before anything is walked.
    void FindFile(const std::wstring& root, const std::wstring& criteria, std::vector<std::wstring>& found);
    // The same, the items found appended to a listing (names, folders and folder flags) in walk order.
    void FindFile(const std::wstring& root, const std::wstring& criteria, KSListing& found);

    // Calls `visit` with every item below `folder` and the number of the folder it lies in, in walk
    // order, and `entered` (where given) with each folder as it is entered; a folder whose name is
    // one of `skipNames` is neither given nor entered. A folder that cannot be read and an item
    // whose link cannot be followed (a loop) are logged and left out.
    void getAllFilesInDir(const std::wstring& folder, std::vector<std::wstring> skipNames, const FoundEntry& visit,
                          const EnteredFolder& entered);

    // Fills the fields of `description` that `request` asks for; -53 (nothing filled) when the
    // item does not exist. `status` is the item's status with links followed, when known.
    short GetFileDescription(const std::wstring& path, int request, FileDescription& description,
                             boost::filesystem::file_status status = boost::filesystem::file_status());
    // The same for an item whose path the caller holds in both forms (the wide one may be empty:
    // it is then made when needed, into `description.widePath`).
    short GetFileDescription(const std::wstring& path, const boost::filesystem::path& item, int request,
                             FileDescription& description, boost::filesystem::file_status status);
    // Copies what `description` holds for the attributes of `item.flags` into `item`.
    void FillItemInfo(ItemInfo& item, const FileDescription& description);

private:
    void FindEntries(const std::wstring& root, const std::wstring& criteria, const FoundEntry& found,
                     const EnteredFolder& entered);
    // The size of an item that is no regular file: a folder inside one measured before is known.
    int64_t SizeOf(const boost::filesystem::path& item);

    // the sizes of the folders inside those measured, until the search asks for them
    std::unordered_map<boost::filesystem::path::string_type, int64_t> mFolderSizes;
    // the walk of the search under way (ReadWalkFacts), which measures share
    void* mWalkFacts = nullptr;
};
