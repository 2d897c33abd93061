// Exif listings and thumbnails compared with the system's own tools (POSIX builds).
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <exiv2/exiv2.hpp>

#include "E2ETestSupport.h"
#include "TestImages.h"

namespace fs = std::filesystem;

namespace {

// Compares the plug-in's Exif listing and thumbnail with what exiv2 and identify report on the
// same files. Output runs a shell command and gathers its standard output, which is empty when the
// pipe cannot be opened; the exit status is not looked at. Entries turns either form of listing
// into a map, so that the two can be compared key by key whatever their order and padding.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// "key: value" lines of the function's listing, or the key and plain value columns of the tool's.
std::map<std::string, std::string> Entries(const std::string& text, bool tool)
{
    std::map<std::string, std::string> entries;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // "Exif.Image.Make: Kestrune Optics" splits at 15 and its value starts at 17; in the
        // tool's line the value starts after however many spaces pad the column. Dates such as
        // 2024:01:15 stay whole, since their colons have no space behind them.
        size_t split = tool ? line.find(' ') : line.find(": ");
        if (split == std::string::npos)
            continue;
        size_t value = tool ? line.find_first_not_of(' ', split) : split + 2;
        // A key followed by nothing but padding gets an empty value. A repeated key keeps its last
        // value, so the sizes compared later count distinct keys.
        entries[line.substr(0, split)] = value == std::string::npos ? "" : line.substr(value);
    }
    return entries;
}

class MediaToolTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        Start();
    }
};

}  // namespace

TEST_F(MediaToolTest, TheExifListingHoldsWhatTheToolReads)
{
    fs::path photo = home / "photo.jpg";
    WriteTestPicture(photo, 40, 30);
    {
        // The block ends the image object's life before the plug-in and the tool read the file.
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(photo.string());
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Kestrune Optics";
        exif["Exif.Image.Model"] = "KO-1";
        exif["Exif.Photo.DateTimeOriginal"] = "2024:01:15 09:30:05";
        exif["Exif.GPSInfo.GPSLatitude"] = "51/1 30/1 0/1";
        exif["Exif.Image.Artist"] = "J\xC3\xBCrgen";
        image->setExifData(exif);
        image->writeMetadata();
    }
    kshost::CallResult r = Call("Kestr_GetMetadata", {photo.string(), "All"});
    std::map<std::string, std::string> ours = Entries(r.text, false);
    // The single quotes keep a path with spaces in one piece for the shell.
    std::map<std::string, std::string> theirs = Entries(Output("exiv2 -q -PEkv '" + photo.string() + "'"), true);
    ASSERT_FALSE(theirs.empty()) << "exiv2 is not installed";
    for (const char* key : {"Exif.Image.Make", "Exif.Image.Model", "Exif.Photo.DateTimeOriginal",
                            "Exif.GPSInfo.GPSLatitude", "Exif.Image.Artist"})
        EXPECT_EQ(ours[key], theirs[key]) << key;
    EXPECT_EQ(ours.size(), theirs.size());
}

TEST_F(MediaToolTest, TheToolSeesTheThumbnailsSize)
{
    fs::path photo = home / "photo.png";
    WriteTestPicture(photo, 300, 100);
    SetEnvironment("TMPDIR", home.string());
    kshost::CallResult r = Call("Kestr_CreateThumbnail", {photo.string(), "50"});
    ASSERT_EQ(LastResult().text, "000 (OK)");
    fs::path thumbnail;
    // The source lies in this folder too; its extension is .png, so .jpeg picks out the thumbnail.
    for (const auto& entry : fs::directory_iterator(home))
        if (entry.path().extension() == ".jpeg")
            thumbnail = entry.path();
    ASSERT_FALSE(thumbnail.empty());
    EXPECT_EQ(Output("identify -format '%m %wx%h' '" + thumbnail.string() + "'"), "JPEG 50x50");
}
