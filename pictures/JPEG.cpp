#include "pictures/JPEG.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <jpeglib.h>

#include "platform/rtl/Exceptions.h"

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to LoadFromStream, which turns the failure into EAbort.
struct TJpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr) {}

constexpr unsigned long long kMaxDecodedBytes = 1ull << 30;
constexpr unsigned long long kMostPixelsPerByte = 64 * 8 * 4;

}  // namespace

void TJPEGImage::LoadFromStream(TStream& stream) {
    std::vector<Byte> data;
    Int64 rest = stream.Size() - stream.Position();
    if (rest > 0) {
        data.resize(static_cast<std::size_t>(rest));
        data.resize(static_cast<std::size_t>(stream.Read(data.data(), static_cast<Integer>(rest))));
    }
    SetSize(0, 0);
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) Abort();

    jpeg_decompress_struct info{};
    TJpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = OnJpegError;
    error.mgr.output_message = OnJpegMessage;
    // Every C++ object of this frame exists before setjmp, so that a jump
    // back skips no constructor or destructor.
    std::vector<JSAMPLE> row;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        SetSize(0, 0);
        Abort();
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Checked before the decoder sizes its buffers (a progressive picture
    // gets coefficient memory for all of it): no bigger than the limit, and
    // no bigger than the data could describe, each 8 x 8 block costing at
    // least a bit even where colours are sampled at a quarter.
    const unsigned long long pixels = static_cast<unsigned long long>(info.image_width) * info.image_height;
    if (pixels == 0 || pixels * 3 > kMaxDecodedBytes || pixels > kMostPixelsPerByte * data.size()) {
        jpeg_destroy_decompress(&info);
        Abort();
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const unsigned long long bytes =
        static_cast<unsigned long long>(info.output_width) * info.output_height * 3;
    if (info.output_width == 0 || info.output_height == 0 || bytes > kMaxDecodedBytes ||
        info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        Abort();
    }
    try {
        SetPixelFormat(TPixelFormat::pf24bit);
        SetSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
        row.resize(static_cast<std::size_t>(info.output_width) * 3);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&info);
        SetSize(0, 0);
        Abort();
    }
    if (Width() != static_cast<int>(info.output_width) || Height() != static_cast<int>(info.output_height)) {
        jpeg_destroy_decompress(&info);
        Abort();
    }
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        Byte* dst = static_cast<Byte*>(ScanLine(y));
        for (JDIMENSION x = 0; x < info.output_width; ++x) {
            dst[x * 3 + 0] = row[x * 3 + 2];
            dst[x * 3 + 1] = row[x * 3 + 1];
            dst[x * 3 + 2] = row[x * 3 + 0];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

void WriteJpeg(TBitmap& bitmap, TStream& stream, int quality) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    if (width <= 0 || height <= 0) Abort();
    // The rows as red, green, blue from a 24-bit copy: palette pictures and
    // 32-bit ones read alike (converting the copy keeps a two-colour
    // picture's own colours).
    TBitmap rgb;
    rgb.SetPixelFormat(bitmap.PixelFormat());
    rgb.SetSize(width, height);
    if (bitmap.BitsPerPixel() <= 8) rgb.SetPalette(bitmap.Palette());
    for (int y = 0; y < height; ++y) std::memcpy(rgb.ScanLine(y), bitmap.ScanLine(y), static_cast<std::size_t>(bitmap.RowBytes()));
    rgb.SetPixelFormat(TPixelFormat::pf24bit);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    jpeg_compress_struct info{};
    TJpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = OnJpegError;
    error.mgr.output_message = OnJpegMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        Abort();
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality < 0 ? 0 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const auto* pixels = static_cast<const Byte*>(rgb.ScanLine(static_cast<int>(info.next_scanline)));
        for (int x = 0; x < width; ++x) {
            row[static_cast<std::size_t>(x) * 3] = pixels[x * 3 + 2];
            row[static_cast<std::size_t>(x) * 3 + 1] = pixels[x * 3 + 1];
            row[static_cast<std::size_t>(x) * 3 + 2] = pixels[x * 3];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    struct TFree {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    const std::unique_ptr<unsigned char, TFree> owned(buffer);
    if (size > 0x7FFFFFFF) Abort();
    stream.WriteBuffer(buffer, static_cast<Integer>(size));
}
