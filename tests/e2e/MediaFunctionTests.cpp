// Thumbnails and Exif metadata through the host simulator.
#include <fstream>

#include <exiv2/exiv2.hpp>

#include "E2ETestSupport.h"
#include "TestImages.h"

namespace fs = std::filesystem;

namespace {

using Outcome = std::pair<std::string, std::string>;

// Runs the thumbnail and metadata functions on small files each test writes below its own home.
// SetUp points the temporary folder there before the host starts, so that TemporaryFiles counts
// just what the thumbnail calls leave behind. Metadata pairs a call's result with the last error,
// and Bytes takes one stream out of a thumbnail result. WriteExif adds camera data to a picture
// that already exists, so WriteTestPicture has to come first.
class MediaFunctionTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        // thumbnails are written to the temporary folder: the test's own
        temp = home / "tmp";
        fs::create_directories(temp);
        // This has to precede Start, so that the host and the plug-in begin with the test's folder
        // in their environment.
        SetEnvironment(IsWindowsBuild() ? "TMP" : "TMPDIR", temp.string());
        Start();
        root = fs::canonical(home);
    }
    // Error texts quote the path and are compared literally, so the separators must be those of
    // the platform.
    std::string Path(const std::string& name) const { return (root / name).make_preferred().string(); }
    std::vector<unsigned char> Bytes(const kshost::CallResult& r, const std::string& type) const
    {
        // The first stream of the type wins. A missing one gives an empty vector, which then fails
        // the checks on size or decoding.
        for (const kshost::Stream& s : r.streams)
            if (s.type == type)
                return std::vector<unsigned char>(s.bytes.begin(), s.bytes.end());
        return {};
    }
    size_t TemporaryFiles() const
    {
        size_t count = 0;
        for (auto it = fs::directory_iterator(temp); it != fs::directory_iterator(); ++it)
            ++count;
        return count;
    }
    Outcome Metadata(const std::string& path, const std::string& key)
    {
        kshost::CallResult r = Call("Kestr_GetMetadata", {path, key});
        EXPECT_TRUE(r.called) << r.refusal;
        // "(none)" keeps a call that set no result apart from one that set an empty text; the
        // tests below expect both.
        return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
    }

    fs::path temp, root;
};

// A JPEG with camera data, written with the Exif library the tools read too.
void WriteExif(const fs::path& path)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.string());
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Kestrune Optics";
    exif["Exif.Image.Model"] = "KO-1";
    exif["Exif.Photo.DateTimeOriginal"] = "2024:01:15 09:30:05";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    exif["Exif.GPSInfo.GPSLatitude"] = "51/1 30/1 0/1";
    // The name is spelled in UTF-8 bytes. A hex escape runs on through following hex digits, but
    // the "r" and "l" after \xBC are none, so it ends where it should.
    exif["Exif.Image.Artist"] = "J\xC3\xBCrgen M\xC3\xBCller";
    // This changes the image object in memory; the file gets the data with writeMetadata.
    image->setExifData(exif);
    image->writeMetadata();
}

}  // namespace

TEST_F(MediaFunctionTest, AThumbnailIsASquareJPEGNamedAfterItsSource)
{
    WriteTestPicture(root / "photo.png", 300, 100);
    kshost::CallResult r = Call("Kestr_CreateThumbnail", {Path("photo.png"), "50"});
    EXPECT_EQ(LastResult().text, "000 (OK)");
    ASSERT_EQ(r.nativeType, 6);
    std::vector<unsigned char> jpeg = Bytes(r, "JPEG");
    DecodedPicture picture = DecodePicture(jpeg);
    EXPECT_TRUE(picture.decoded);
    // A scale that kept the 3:1 shape would make 50 by 17 of the 300 by 100 source, so equal sides
    // show that the picture was made square.
    EXPECT_EQ(picture.width, 50);
    EXPECT_EQ(picture.height, 50);
    // The first two bytes are joined into one number, 0xFF * 256 + 0xD8 = 0xFFD8, the marker that
    // opens a JPEG. The size test keeps an empty stream from being indexed.
    EXPECT_EQ(jpeg.size() > 2 ? jpeg[0] * 256 + jpeg[1] : 0, 0xFFD8);
    std::vector<unsigned char> name = Bytes(r, "FNAM");
    EXPECT_NE(std::string(name.begin(), name.end()).find("photo.png"), std::string::npos);
    std::vector<unsigned char> size = Bytes(r, "SIZE");
    EXPECT_EQ(size.size(), 4u);
    // one new file in the temporary folder, named like 3fa2-09bc-77d1-e0a4.jpeg
    ASSERT_EQ(TemporaryFiles(), 1u);
    std::string left = fs::directory_iterator(temp)->path().filename().string();
    // Four groups of four digits and three hyphens make 19 characters, and ".jpeg" adds 5, which
    // gives 24 and puts the extension at position 19.
    EXPECT_EQ(left.size(), 24u);
    EXPECT_EQ(left.substr(19), ".jpeg");
    // The size may be left out, and a second thumbnail of the same source gets a file of its own
    // instead of replacing the first.
    Call("Kestr_CreateThumbnail", {Path("photo.png")});
    EXPECT_EQ(TemporaryFiles(), 2u);
}

TEST_F(MediaFunctionTest, WhatMakesNoThumbnail)
{
    std::ofstream(root / "notes.txt") << "no picture";
    WriteTestPicture(root / "photo.jpg", 30, 30);
    fs::create_directory(root / "folder");
    // a small file that claims a picture of 60000 by 60000 pixels
    std::vector<unsigned char> header = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                         0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60, 8, 2, 0, 0, 0, 0, 0, 0, 0};
    // Binary mode matters on Windows, where text mode would turn the \n bytes of the header into
    // \r\n.
    std::ofstream(root / "bomb.png", std::ios::binary).write(reinterpret_cast<const char*>(header.data()),
                                                            static_cast<std::streamsize>(header.size()));
    const std::string unknown = "-084 (Unknown image type)";
    // A size of 10000 means 10000 * 10000 = 100 million pixels, 300 MB even at three bytes each,
    // against a bound of 268,435,456 bytes.
    const struct {
        std::string path, size, text;
    } cases[] = {
        {Path("folder"), "50", unknown},
        {Path("notes.txt"), "50", unknown},
        {Path("photo.jpg"), "-5", unknown},
        {Path("photo.jpg"), "10000", unknown},  // more than 256 MiB of pixels
        {Path("bomb.png"), "50", unknown},
        {Path("missing.jpg"), "50", "-053 (Item not found)"},
        {"", "50", "-008 (Incorrect parameters - path)"},
    };
    for (const auto& c : cases) {
        kshost::CallResult r = Call("Kestr_CreateThumbnail", {c.path, c.size});
        EXPECT_EQ(r.nativeType, 0) << c.path << " " << c.size;
        EXPECT_EQ(LastResult().text, c.text) << c.path << " " << c.size;
    }
    EXPECT_EQ(TemporaryFiles(), 0u);
    std::string log = Log();
    // The log is read once after the loop, so one finishing line from any of the seven calls would
    // fail this.
    EXPECT_EQ(log.find("Function Kestr_CreateThumbnail finished"), std::string::npos);
    EXPECT_NE(log.find("[error] - -084 (Unknown image type)"), std::string::npos);
}

TEST_F(MediaFunctionTest, OneExifValueOrTheListingOfAll)
{
    WriteTestPicture(root / "photo.jpg", 40, 30);
    WriteExif(root / "photo.jpg");
    EXPECT_EQ(Metadata(Path("photo.jpg"), "Exif.Image.Make"), Outcome("Kestrune Optics", "000 (OK)"));
    EXPECT_EQ(Metadata(Path("photo.jpg"), "Exif.Image.Artist"),
              Outcome("J\xC3\xBCrgen M\xC3\xBCller", "000 (OK)"));
    EXPECT_EQ(Metadata(Path("photo.jpg"), "Exif.GPSInfo.GPSLatitude"), Outcome("51/1 30/1 0/1", "000 (OK)"));
    Outcome all = Metadata(Path("photo.jpg"), "All");
    // An empty key asks for the same listing as "All".
    EXPECT_EQ(Metadata(Path("photo.jpg"), ""), all);
    EXPECT_NE(all.first.find("Exif.Image.Model: KO-1\n"), std::string::npos);
    EXPECT_NE(all.first.find("Exif.Photo.DateTimeOriginal: 2024:01:15 09:30:05\n"), std::string::npos);
    EXPECT_EQ(all.first.back(), '\n');
    const std::string noExif = "-040 (No Exif data found in the file - " + Path("photo.jpg") + ")";
    // A key the file lacks gets the text used for a file without Exif data, and an empty result is
    // set.
    EXPECT_EQ(Metadata(Path("photo.jpg"), "Exif.Image.Software"), Outcome("", noExif));
    // The keyword is sensitive to case: "all" does not give the listing, and no result is set.
    EXPECT_EQ(Metadata(Path("photo.jpg"), "all"), Outcome("(none)", "-099 (Unknown Error)"));
}

TEST_F(MediaFunctionTest, FilesWithoutExif)
{
    WriteTestPicture(root / "plain.png", 10, 10);
    std::ofstream(root / "notes.txt") << "text";
    EXPECT_EQ(Metadata(Path("plain.png"), ""),
              Outcome("", "-040 (No Exif data found in the file - " + Path("plain.png") + ")"));
    // Here the file is no image at all, which fails without a result, while the readable picture
    // above answers an empty text.
    EXPECT_EQ(Metadata(Path("notes.txt"), ""), Outcome("(none)", "-099 (Unknown Error)"));
    EXPECT_EQ(Metadata(Path("missing.jpg"), ""), Outcome("", "-053 (Item not found - " + Path("missing.jpg") + ")"));
    EXPECT_EQ(Metadata("", "All"), Outcome("", "-008 (Incorrect parameters - path)"));
    // only local files: an address is no item here
    EXPECT_EQ(Metadata("http://127.0.0.1:9/photo.jpg", "").second.substr(0, 4), "-053");
}
