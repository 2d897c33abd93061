// The Windows form of the icon operation: the shell's icon as JPEG data of the asked size, drawn
// on white.
#include <objidl.h>

#include <gdiplus.h>

#include <vector>

#include "WindowsTestFolder.h"

namespace fs = std::filesystem;
namespace gp = Gdiplus::DllExports;

namespace {

// The other fields mean something only when ok is true; until then they keep these defaults.
struct Decoded {
    bool ok = false;
    UINT width = 0, height = 0;
    bool jpeg = false;
    Gdiplus::ARGB corner = 0;
};

// The image the bytes hold, read back by the system image library.
Decoded Decode(const std::vector<unsigned char>& bytes)
{
    Decoded decoded;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // GDI+ must be started before its other calls and shut down only after its objects are gone,
    // so the early return is the one path without a shutdown.
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return decoded;
    // A stream over global memory needs a movable block. TRUE hands the block to the stream, whose
    // last Release frees it, so there is no GlobalFree here.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(memory, TRUE, &stream);
    Gdiplus::GpImage* image = nullptr;
    if (stream && gp::GdipLoadImageFromStream(stream, &image) == Gdiplus::Ok) {
        GUID format = {};
        const GUID jpeg = {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
        // The raw format is that of the data the image was loaded from, so a PNG of the right size
        // would not pass as JPEG.
        gp::GdipGetImageRawFormat(image, &format);
        decoded.jpeg = IsEqualGUID(format, jpeg);
        gp::GdipGetImageWidth(image, &decoded.width);
        gp::GdipGetImageHeight(image, &decoded.height);
        gp::GdipBitmapGetPixel(reinterpret_cast<Gdiplus::GpBitmap*>(image), 0, 0, &decoded.corner);
        decoded.ok = true;
        // The image goes before its stream, because GDI+ may still read from the stream while the
        // image lives.
        gp::GdipDisposeImage(image);
    }
    if (stream)
        stream->Release();
    Gdiplus::GdiplusShutdown(token);
    return decoded;
}

bool Bright(Gdiplus::ARGB color)
{
    // Alpha is ignored. JPEG is lossy, so white may come back slightly darker: 0xFFFEFEFE passes
    // with 254 in each channel, while black fails.
    return ((color >> 16) & 0xFF) > 200 && ((color >> 8) & 0xFF) > 200 && (color & 0xFF) > 200;
}

}  // namespace

class WindowsIconTest : public WindowsFolderTest {};

TEST_F(WindowsIconTest, IconsAreJPEGOfTheAskedSize)
{
    fs::path file = MakeFile(L"a.txt");
    fs::path inner = MakeFolder(L"folder");
    for (const fs::path& item : {file, inner}) {
        for (long size : {16L, 32L, 48L}) {
            // The three old bytes must be replaced, not added to: the data has to begin with FF
            // D8, the JPEG start marker, and not with 1, 2.
            std::vector<unsigned char> jpeg = {1, 2, 3};
            ASSERT_EQ(GetFileIcon(P(item), size, jpeg), 0) << size;
            ASSERT_GT(jpeg.size(), 3u);
            EXPECT_EQ(jpeg[0], 0xFF);
            EXPECT_EQ(jpeg[1], 0xD8);
            Decoded decoded = Decode(jpeg);
            ASSERT_TRUE(decoded.ok) << size;
            EXPECT_TRUE(decoded.jpeg);
            EXPECT_EQ(decoded.width, static_cast<UINT>(size));
            EXPECT_EQ(decoded.height, static_cast<UINT>(size));
        }
    }
}

TEST_F(WindowsIconTest, TransparentPartsAreWhite)
{
    // the shell's folder icon leaves its top left corner transparent
    std::vector<unsigned char> jpeg;
    // A corner drawn on no background would typically come out black in JPEG, which has no
    // transparency.
    ASSERT_EQ(GetFileIcon(P(MakeFolder(L"folder")), 32, jpeg), 0);
    Decoded decoded = Decode(jpeg);
    ASSERT_TRUE(decoded.ok);
    EXPECT_TRUE(Bright(decoded.corner)) << std::hex << decoded.corner;
}

TEST_F(WindowsIconTest, ItemsDeeperThanMaxPathHaveTheIconOfTheirKind)
{
    // A depth of 300 takes the path beyond MAX_PATH, which is 260.
    fs::path deep = MakeDeepTree(Path(L"deep"), 300);
    std::vector<unsigned char> jpeg;
    ASSERT_EQ(GetFileIcon(P(deep / L"leaf.txt"), 32, jpeg), 0);
    // A failed decoding leaves the width at 0, so this also checks that the bytes are an image.
    EXPECT_EQ(Decode(jpeg).width, 32u);
}

TEST_F(WindowsIconTest, MissingItemsHaveNoIcon)
{
    // The 7 shows that a failure leaves the caller's bytes untouched.
    std::vector<unsigned char> jpeg = {7};
    EXPECT_EQ(GetFileIcon(P(Path(L"missing.txt")), 32, jpeg), -53);
    EXPECT_EQ(jpeg, std::vector<unsigned char>{7});
}
