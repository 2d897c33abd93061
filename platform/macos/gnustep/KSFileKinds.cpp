/*
 * Finds the kind text of an item from its class and its name. KindOfItem takes the class from
 * lstat and hands it, with the last path component, to KindText, which answers volumes and links
 * at once and looks files up in a table by lower-case extension.
 */
#include "KSFileKinds.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "KSMountTable.h"

namespace ksgnustep {

namespace {

const struct {
    const char* extension;
    const char* kind;
} kKinds[] = {
    {"txt", "Plain Text Document"}, {"rtf", "Rich Text Document"},  {"csv", "comma-separated values"},
    {"html", "HTML text"},          {"htm", "HTML text"},           {"xml", "XML text"},
    {"json", "JSON"},               {"pdf", "PDF document"},        {"png", "PNG image"},
    {"jpg", "JPEG image"},          {"jpeg", "JPEG image"},         {"gif", "GIF image"},
    {"tif", "TIFF image"},          {"tiff", "TIFF image"},         {"bmp", "Windows bitmap image"},
    {"heic", "HEIF image"},         {"svg", "SVG document"},        {"mov", "QuickTime movie"},
    {"mp4", "MPEG-4 movie"},        {"m4v", "Video"},               {"avi", "AVI movie"},
    {"mp3", "MP3 audio"},           {"m4a", "Apple MPEG-4 audio"},  {"wav", "Waveform audio"},
    {"aif", "AIFF audio"},          {"aiff", "AIFF audio"},         {"zip", "ZIP archive"},
    {"gz", "gzip compressed archive"}, {"tar", "tar archive"},      {"dmg", "Disk Image"},
    {"app", "Application"},         {"sh", "Shell Script"},         {"log", "Log File"},
};

std::string LowerExtension(const std::string& name)
{
    // The last dot counts: "a.tar.gz" gives "gz". A leading dot starts no extension, so ".profile"
    // gives an empty string, as does a name without a dot.
    std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::string();
    std::string extension = name.substr(dot + 1);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 can have as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

std::string KindText(ItemClass item, const std::string& name)
{
    switch (item) {
    case ItemClass::kFolder:
        return LowerExtension(name) == "app" ? "Application" : "Folder";
    case ItemClass::kVolume:
        return "Volume";
    case ItemClass::kLink:
        return "Alias";
    case ItemClass::kExecutable:
        // Execute bits decide only for a name without an extension: "run" is a Unix Executable
        // File, while "run.sh" goes on to the table and becomes "Shell Script".
        if (KindDependsOnPermissions(name))
            return "Unix Executable File";
        break;
    case ItemClass::kFile:
        break;
    }
    const std::string extension = LowerExtension(name);
    for (const auto& k : kKinds)
        if (extension == k.extension)
            return k.kind;
    return "Document";
}

bool KindDependsOnPermissions(const std::string& name)
{
    return LowerExtension(name).empty();
}

int KindOfItem(const std::string& path, std::string& kind)
{
    struct stat info;
    // lstat keeps a link a link, so a link to a folder is shown as "Alias" and a dangling one
    // still has a kind.
    if (::lstat(path.c_str(), &info) != 0)
        return errno;
    ItemClass item = ItemClass::kFile;
    // The order counts: folders normally carry execute bits too, so they must be sorted out before
    // the 0111 test.
    if (S_ISLNK(info.st_mode))
        item = ItemClass::kLink;
    else if (S_ISDIR(info.st_mode))
        item = IsVolumeRoot(path) ? ItemClass::kVolume : ItemClass::kFolder;
    else if (info.st_mode & 0111)
        item = ItemClass::kExecutable;
    std::string::size_type slash = path.find_last_of('/');
    kind = KindText(item, slash == std::string::npos ? path : path.substr(slash + 1));
    return 0;
}

}  // namespace ksgnustep
