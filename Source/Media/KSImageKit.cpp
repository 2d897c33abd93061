/*
 * Loads a picture into a tightly packed 8-bit pixel buffer, scales it and encodes it again. The
 * constructor reads the whole file into memory, checks the declared dimensions, then tries the
 * reduced-size JPEG path before the stb decoder. Later calls work on the stored pixels, which must
 * always match the stored width, height and channel count, so those four members change together
 * once an operation has succeeded. Failures leave as exceptions; only the scaled JPEG path reports
 * false, which sends the constructor on to stb.
 */
#include "KSImageKit.h"

#include <memory>
#include <stdexcept>

#if KS_SCALED_JPEG
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#endif

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include "KSErrorCodes.h"
#include "Platform.h"

#define STBI_NO_STDIO
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace zz {

namespace {

boost::filesystem::path NativePath(const std::string& utf8)
{
    return boost::filesystem::path(utf8_to_wstring(utf8));
}

// Each factor is widened before multiplying, so the product is not cut to 32 bits: 40000 by 40000
// by 3 gives 4,800,000,000. Callers must rule out negative sides first, since the casts would turn
// them into huge values.
uint64_t Bytes(int width, int height, int channels)
{
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(channels);
}

// The whole file, read only when it is a regular file (a pipe would wait); one larger than a
// decoded picture may be is refused.
KSFileBytes ReadFile(const std::string& path)
{
    const boost::filesystem::path file = NativePath(path);
    boost::system::error_code error;
    const uintmax_t size = boost::filesystem::file_size(file, error);
    if (error)
        throw std::runtime_error("cannot open the image file");
    if (size > Image::kMaxBytes)
        throw std::runtime_error("image file too large");
    KSFileBytes bytes;
    if (ReadRegularFile(file.wstring(), bytes, KSBytesRead()) != kserr::kNoError)
        throw std::runtime_error("cannot read the image file");
    return bytes;
}

const unsigned char* Data(const KSFileBytes& bytes)
{
    // An empty file may come without a buffer; the static byte gives the decoders a valid address
    // to go with the length 0.
    static const unsigned char kNothing = 0;
    return bytes.data ? reinterpret_cast<const unsigned char*>(bytes.data.get()) : &kNothing;
}

// The stb writers may hand over their output in several pieces, so each is added at the end of the
// vector passed as `context`.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Image::Image(const std::string& path, int atLeastWidth, int atLeastHeight)
{
    const KSFileBytes file = ReadFile(path);
    const unsigned char* bytes = Data(file);
    // kMaxBytes is 2^28, so a size within that limit fits an int.
    const int length = static_cast<int>(file.size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
        throw std::runtime_error("unknown image type");
    // what the file declares decides, before anything is decoded
    if (width <= 0 || height <= 0 || Bytes(width, height, channels) > kMaxBytes)
        throw std::runtime_error("image too large");
    if (atLeastWidth > 0 && atLeastHeight > 0 && DecodeScaledJPEG(bytes, file.size, atLeastWidth, atLeastHeight))
        return;
    // The final 0 keeps the file's own channel count. Whatever a failed scaled attempt left in
    // mPixels is replaced below.
    unsigned char* pixels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 0);
    if (!pixels)
        throw std::runtime_error(stbi_failure_reason());
    // Frees stb's buffer even when the copy into mPixels throws.
    std::unique_ptr<unsigned char, void (*)(void*)> owned(pixels, stbi_image_free);
    mWidth = width;
    mHeight = height;
    mChannels = channels;
    mPixels.assign(pixels, pixels + Bytes(width, height, channels));
}

#if KS_SCALED_JPEG

namespace {

// `manager` must stay the first member: libjpeg hands back only a pointer to it, and FailJPEG
// casts that to the whole struct to reach `back`.
struct JPEGError {
    jpeg_error_mgr manager;
    jmp_buf back;
};

// libjpeg requires error_exit not to return, and its default ends the process; the jump goes back
// to the setjmp in DecodeScaledJPEG instead.
void FailJPEG(j_common_ptr info)
{
    longjmp(reinterpret_cast<JPEGError*>(info->err)->back, 1);
}

}  // namespace

bool Image::DecodeScaledJPEG(const unsigned char* file, size_t size, int atLeastWidth, int atLeastHeight)
{
    if (size < 3 || file[0] != 0xFF || file[1] != 0xD8)
        return false;
    jpeg_decompress_struct info;
    JPEGError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = FailJPEG;
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        return false;  // the whole decoder tries it
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // These choices must follow jpeg_read_header, which sets the defaults, and precede
    // jpeg_start_decompress, which fixes the output size. Colours the library cannot convert to
    // RGB end in FailJPEG, and so in the stb decoder.
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = 1;
    // Takes the strongest reduction that still covers the request. For a 4000 by 3000 file and at
    // least 600 by 300, 1/8 gives a width of 500, too small, so 1/4 (1000 by 750) is used. The
    // division rounds down while libjpeg rounds its output up, so the result is never below the
    // request.
    for (unsigned denominator : {8u, 4u, 2u}) {
        if (info.image_width / denominator >= static_cast<unsigned>(atLeastWidth) &&
            info.image_height / denominator >= static_cast<unsigned>(atLeastHeight)) {
            info.scale_denom = denominator;
            break;
        }
    }
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    const int channels = info.output_components;
    mPixels.resize(Bytes(width, height, channels));  // a member: untouched by the jump back
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = mPixels.data() + Bytes(width, static_cast<int>(info.output_scanline), channels);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    mWidth = width;
    mHeight = height;
    mChannels = channels;
    return true;
}

#else

bool Image::DecodeScaledJPEG(const unsigned char*, size_t, int, int)
{
    return false;
}

#endif

void Image::resize(int width, int height)
{
    if (width < 1 || height < 1 || Bytes(width, height, mChannels) > kMaxBytes)
        throw std::invalid_argument("bad image size");
    std::vector<unsigned char> resized(Bytes(width, height, mChannels));
    // A stride of 0 means rows without padding. The result goes to a separate buffer, so a failure
    // leaves the picture as it was.
    if (!stbir_resize_uint8(mPixels.data(), mWidth, mHeight, 0, resized.data(), width, height, 0, mChannels))
        throw std::runtime_error("cannot resize the image");
    mPixels.swap(resized);
    mWidth = width;
    mHeight = height;
}

// Encodes fully in memory before touching the disk, so an unknown extension or a failed encoding
// creates no file. "a.JPG" and "a.jpg" choose the same encoder.
void Image::save(const std::string& path, int quality) const
{
    std::string extension = boost::algorithm::to_lower_copy(boost::filesystem::path(path).extension().string());  // ASCII
    std::vector<unsigned char> encoded;
    int done = 0;
    if (extension == ".jpeg" || extension == ".jpg")
        done = stbi_write_jpg_to_func(Append, &encoded, mWidth, mHeight, mChannels, mPixels.data(), quality);
    else if (extension == ".png")
        done = stbi_write_png_to_func(Append, &encoded, mWidth, mHeight, mChannels, mPixels.data(), 0);
    else if (extension == ".bmp")
        done = stbi_write_bmp_to_func(Append, &encoded, mWidth, mHeight, mChannels, mPixels.data());
    else
        throw std::invalid_argument("no encoder for the file's extension");
    if (!done)
        throw std::runtime_error("cannot encode the image");
    if (WriteNewFile(utf8_to_wstring(path), encoded) != kserr::kNoError)
        throw std::runtime_error("cannot write the image file");
}

}  // namespace zz
