// What the conversion of host path texts (Source/Paths) asks of the disk, as a table of
// operations each build fills (PathDisk(), Platform.h) and tests may script. No text rule here.
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

// Whose host path texts a conversion reads and writes: "filemac:" or "filewin:" texts.
enum class KSPathStyle { mac, windows };

struct KSPathDisk {
    // Whether an item stands at `rooted`, a name right under the root of the file system ("/Users").
    bool (*existsAtRoot)(const std::wstring& rooted);
    // The path of the existing item at `path`, its links resolved and "." and ".." removed, and
    // whether it is a regular file; false with `error` set when it cannot be resolved.
    bool (*resolveItem)(const std::wstring& path, std::wstring& resolved, bool& regularFile,
                        boost::system::error_code& error);
    // Whether the item at a rooted `path` is a folder; false when it is missing. When its status
    // cannot be read otherwise, the build's answer: false (macOS) or the file-system library's
    // error thrown (Windows).
    bool (*isFolder)(const boost::filesystem::path& path);
    // The display name of the boot volume ("Macintosh HD").
    std::wstring (*bootVolumeName)();
};
