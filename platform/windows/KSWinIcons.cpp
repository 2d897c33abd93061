// An item's icon as JPEG data on Windows: the shell's icon drawn on white into a bitmap of the
// asked size, encoded by the system image library (GDI+, through its flat interface).
#include "KSWindows.h"

#include <objidl.h>
#include <shellapi.h>

#include <gdiplus.h>

#include <cstring>
#include <vector>

#include "KSErrorCodes.h"
#include "KSWinLongPaths.h"
#include "Platform.h"

namespace {

namespace gp = Gdiplus::DllExports;

const long kSmallIconSize = 16;
const long kLargestSize = 1024;
const unsigned char kWhite = 0xFF;
// ImageFormatJPEG
const GUID kJPEGFormat = {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Owns an icon handle. The shell hands out an icon that its receiver must destroy, so ShellIcon's
// result goes straight into one of these; null is allowed and means no icon.
class Icon {
public:
    explicit Icon(HICON icon) : mIcon(icon) {}
    ~Icon()
    {
        if (mIcon)
            DestroyIcon(mIcon);
    }
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;
    HICON Get() const { return mIcon; }

private:
    HICON mIcon;
};

// The shell's icon of the item: the small one for 16 pixels, else the large one.
HICON ShellIcon(const std::wstring& path, long size)
{
    SHFILEINFOW info = {};
    // Only the exact size 16 asks for the small icon. Any other, even 8 or 17, starts from the
    // large one, which DrawnIcon then scales.
    UINT flags = SHGFI_ICON | (size == kSmallIconSize ? SHGFI_SMALLICON : SHGFI_LARGEICON);
    if (FitsShortBuffer(path)) {
        if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), flags))
            return nullptr;
    } else {
        // the shell takes no longer path: the icon of its name and attributes
        DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
        // With SHGFI_USEFILEATTRIBUTES the shell does not look at the disk, so the attribute query
        // is what detects a missing item. The icon is then that of the type: a long path ending in
        // "report.pdf" gets the icon of .pdf files.
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            !SHGetFileInfoW(LastComponent(path).c_str(), attributes, &info, sizeof(info),
                            flags | SHGFI_USEFILEATTRIBUTES))
            return nullptr;
    }
    return info.hIcon;
}

// A 32-bit top-down bitmap of size by size pixels, white, with the icon drawn over it.
class DrawnIcon {
public:
    // Each early return leaves mDrawn false and whatever was made so far to the destructor, so
    // callers must ask Drawn() before using the pixels.
    DrawnIcon(HICON icon, long size) : mSize(size)
    {
        BITMAPINFO format = {};
        format.bmiHeader.biSize = sizeof(format.bmiHeader);
        format.bmiHeader.biWidth = size;
        // A negative height puts the top row first in memory, the order in which EncodeJPEG hands
        // the pixels on with a positive stride. A positive one would turn the picture upside down.
        format.bmiHeader.biHeight = -size;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        mContext = CreateCompatibleDC(nullptr);
        if (!mContext)
            return;
        mBitmap = CreateDIBSection(mContext, &format, DIB_RGB_COLORS, &mPixels, nullptr, 0);
        if (!mBitmap || !mPixels)
            return;
        // JPEG has no transparency, so the icon's clear parts need a background. Rows of 32-bit
        // pixels need no padding: size 48 has a stride of 192 and fills 9216 bytes.
        std::memset(mPixels, kWhite, Stride() * size);
        HGDIOBJ old = SelectObject(mContext, mBitmap);
        mDrawn = DrawIconEx(mContext, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL) != 0;
        // GDI may batch its drawing; the flush makes sure it has reached the memory before the
        // pixels are read directly.
        GdiFlush();
        // The bitmap has to leave the context here, because DeleteObject fails on one that is
        // still selected.
        SelectObject(mContext, old);
    }
    ~DrawnIcon()
    {
        if (mBitmap)
            DeleteObject(mBitmap);
        if (mContext)
            DeleteDC(mContext);
    }
    DrawnIcon(const DrawnIcon&) = delete;
    DrawnIcon& operator=(const DrawnIcon&) = delete;
    bool Drawn() const { return mDrawn; }
    BYTE* Pixels() const { return static_cast<BYTE*>(mPixels); }
    int Stride() const { return static_cast<int>(mSize) * 4; }

private:
    long mSize;
    HDC mContext = nullptr;
    HBITMAP mBitmap = nullptr;
    void* mPixels = nullptr;
    bool mDrawn = false;
};

// The image library, started for one use.
class ImageLibrary {
public:
    // GDI+ calls work only between startup and shutdown, so an object of this class must outlive
    // every GDI+ object made under it.
    ImageLibrary()
    {
        Gdiplus::GdiplusStartupInput input;
        mStarted = Gdiplus::GdiplusStartup(&mToken, &input, nullptr) == Gdiplus::Ok;
    }
    ~ImageLibrary()
    {
        if (mStarted)
            Gdiplus::GdiplusShutdown(mToken);
    }
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;
    bool Started() const { return mStarted; }

private:
    ULONG_PTR mToken = 0;
    bool mStarted = false;
};

bool JPEGEncoder(CLSID& encoder)
{
    UINT count = 0, bytes = 0;
    if (gp::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0)
        return false;
    // Sized by `bytes`, not by count times the structure: the strings that the entries point to
    // are stored in the same buffer after them.
    std::vector<unsigned char> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (gp::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (IsEqualGUID(codecs[i].FormatID, kJPEGFormat)) {
            // Copied by value, since the entries vanish with the buffer.
            encoder = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// The stream's whole content.
bool ReadAll(IStream* stream, std::vector<unsigned char>& bytes)
{
    STATSTG status = {};
    // STATFLAG_NONAME leaves out the stream's name, which would otherwise be allocated for the
    // caller to free.
    if (FAILED(stream->Stat(&status, STATFLAG_NONAME)))
        return false;
    LARGE_INTEGER start = {};
    // Saving leaves the position at the end; without going back to the start the read would find
    // nothing.
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)))
        return false;
    std::vector<unsigned char> content(static_cast<size_t>(status.cbSize.QuadPart));
    ULONG read = 0;
    if (!content.empty() && (FAILED(stream->Read(content.data(), static_cast<ULONG>(content.size()), &read)) ||
                             read != content.size()))
        return false;
    // Swapped in only after a complete read, so a failure leaves the caller's data as it was.
    bytes.swap(content);
    return true;
}

// The drawn pixels as JPEG, with the encoder's default settings.
bool EncodeJPEG(const DrawnIcon& drawn, long size, std::vector<unsigned char>& jpeg)
{
    // Declared first so that it shuts down last, after the bitmap has been disposed of.
    ImageLibrary library;
    CLSID encoder;
    if (!library.Started() || !JPEGEncoder(encoder))
        return false;
    Gdiplus::GpBitmap* bitmap = nullptr;
    // The GDI+ bitmap uses the pixels in place and makes no copy, so `drawn` must live until the
    // bitmap is disposed of. This format ignores each pixel's fourth byte.
    if (gp::GdipCreateBitmapFromScan0(size, size, drawn.Stride(), PixelFormat32bppRGB, drawn.Pixels(), &bitmap) !=
        Gdiplus::Ok)
        return false;
    IStream* stream = nullptr;
    bool done = false;
    // TRUE ties the memory to the stream: the Release below frees both, so the bytes must be
    // copied out before it.
    if (SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
        done = gp::GdipSaveImageToStream(bitmap, stream, &encoder, nullptr) == Gdiplus::Ok && ReadAll(stream, jpeg);
        stream->Release();
    }
    gp::GdipDisposeImage(bitmap);
    return done;
}

}  // namespace

short GetFileIcon(WStringPtr path, const long& size, std::vector<unsigned char>& jpeg)
{
    // Checked before any system call; the upper limit also bounds the bitmap, to 1024 * 1024 * 4
    // bytes, or 4 MB.
    if (size < 1 || size > kLargestSize)
        return kserr::kIncorrectParameters;
    Icon icon(ShellIcon(*path, size));
    if (!icon.Get())
        return kserr::kItemNotFound;
    DrawnIcon drawn(icon.Get(), size);
    if (!drawn.Drawn() || !EncodeJPEG(drawn, size, jpeg))
        return kserr::kFailedToOpenFile;
    return 0;
}
