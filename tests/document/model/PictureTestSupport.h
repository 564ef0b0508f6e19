#pragma once
// Picture files made in the tests: bitmaps of a few colours encoded as PNG,
// GIF, JPEG, BMP and icon bytes, an enhanced metafile that draws, and writing
// bytes to sandbox files.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "pictures/GIF.h"
#include "pictures/PNG.h"
#include "platform/gui/Bitmap.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"
#include "tests/common/Sandbox.h"

namespace qrv::test {

// A 24-bit w x h bitmap whose pixel (x, y) is color(x, y) as 0xRRGGBB.
inline std::unique_ptr<TBitmap> MakeBitmap(int w, int h, const std::function<unsigned(int, int)>& color) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap->SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Byte*>(bitmap->ScanLine(y));
        for (int x = 0; x < w; ++x) {
            const unsigned c = color(x, y);
            row[x * 3] = Byte(c), row[x * 3 + 1] = Byte(c >> 8), row[x * 3 + 2] = Byte(c >> 16);
        }
    }
    return bitmap;
}

// The pixel (x, y) of a 24-bit bitmap as 0xRRGGBB.
// Bytes followed by more bytes, for files built piece by piece.
inline std::vector<Byte> operator+(std::vector<Byte> a, const std::vector<Byte>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes of the picture's row y.
inline const Byte* RowBytesOf(TBitmap& bitmap, int y) { return static_cast<const Byte*>(bitmap.ScanLine(y)); }

inline unsigned PixelAt(TBitmap& bitmap, int x, int y) {
    const auto* p = static_cast<const Byte*>(bitmap.ScanLine(y)) + x * 3;
    return p[0] | (unsigned(p[1]) << 8) | (unsigned(p[2]) << 16);
}

inline std::vector<Byte> StreamBytes(TMemoryStream& stream) {
    return std::vector<Byte>(stream.Memory(), stream.Memory() + stream.Size());
}

inline std::vector<Byte> PngBytes(int w, int h, const std::function<unsigned(int, int)>& color) {
    auto source = MakeBitmap(w, h, color);
    TPNGImage png;
    png.SetPixelFormat(TPixelFormat::pf24bit);
    png.SetSize(w, h);
    for (int y = 0; y < h; ++y) std::memcpy(png.ScanLine(y), source->ScanLine(y), std::size_t(png.RowBytes()));
    TMemoryStream stream;
    png.SaveToStream(stream);
    return StreamBytes(stream);
}

inline std::vector<Byte> GifBytes(int w, int h, const std::function<unsigned(int, int)>& color) {
    auto source = MakeBitmap(w, h, color);
    TGIFImage gif;
    gif.Assign(*source);
    TMemoryStream stream;
    gif.SaveToStream(stream);
    return StreamBytes(stream);
}

// Baseline JPEG at quality 95 with a JFIF header.
inline std::vector<Byte> JpegBytes(int w, int h, const std::function<unsigned(int, int)>& color) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned c = color(x, y);
            row[x * 3] = JSAMPLE(c >> 16), row[x * 3 + 1] = JSAMPLE(c >> 8), row[x * 3 + 2] = JSAMPLE(c);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<Byte> bytes(out, out + outSize);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// An uncompressed 24-bit bottom-up BMP file.
inline std::vector<Byte> BmpBytes(int w, int h, const std::function<unsigned(int, int)>& color) {
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    std::vector<Byte> b(54 + std::size_t(rowBytes) * h, 0);
    auto put32 = [&](std::size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i) b[at + i] = Byte(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, unsigned(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, unsigned(w));
    put32(22, unsigned(h));
    b[26] = 1, b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned c = color(x, y);
            const std::size_t at = 54 + std::size_t(h - 1 - y) * rowBytes + std::size_t(x) * 3;
            b[at] = Byte(c), b[at + 1] = Byte(c >> 8), b[at + 2] = Byte(c >> 16);
        }
    return b;
}

// An icon file of one square 32-bit picture, every pixel opaque.
inline std::vector<Byte> IcoBytes(int side, const std::function<unsigned(int, int)>& color) {
    const std::size_t pixels = std::size_t(side) * side * 4, mask = std::size_t((side + 31) / 32 * 4) * side;
    std::vector<Byte> b(6 + 16 + 40 + pixels + mask, 0);
    auto put32 = [&](std::size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i) b[at + i] = Byte(v >> (8 * i));
    };
    b[2] = 1, b[4] = 1;
    b[6] = b[7] = Byte(side);
    b[10] = 1, b[12] = 32;
    put32(14, unsigned(40 + pixels + mask));
    put32(18, 22);
    put32(22, 40);
    put32(26, unsigned(side));
    put32(30, unsigned(2 * side));
    b[34] = 1, b[36] = 32;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            put32(62 + (std::size_t(side - 1 - y) * side + std::size_t(x)) * 4, 0xFF000000u | (color(x, y) & 0xFFFFFF));
    return b;
}

// An icon file of the pictures (PNG files or bitmaps as icons hold them),
// each listed as a 32-bit square of its side.
inline std::vector<Byte> IconFileOf(const std::vector<std::vector<Byte>>& pictures, const std::vector<int>& sides) {
    std::vector<Byte> file(6 + 16 * pictures.size(), 0);
    auto put = [&](std::size_t at, unsigned v, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + std::size_t(i)] = Byte(v >> (8 * i));
    };
    put(2, 1, 2);
    put(4, unsigned(pictures.size()), 2);
    std::size_t at = file.size();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        file[entry] = file[entry + 1] = Byte(sides[i] & 0xFF);
        put(entry + 4, 1, 2);
        put(entry + 6, 32, 2);
        put(entry + 8, unsigned(pictures[i].size()), 4);
        put(entry + 12, unsigned(at), 4);
        at += pictures[i].size();
    }
    for (const auto& p : pictures) file.insert(file.end(), p.begin(), p.end());
    return file;
}

inline std::string WriteSandboxFile(const std::string& name, const std::vector<Byte>& bytes) {
    const std::string path = SandboxFile(name);
    TFileStream out(path, fmCreate);
    if (!bytes.empty()) out.WriteBuffer(bytes.data(), Integer(bytes.size()));
    return path;
}

// The bytes of a file (the save tests' ReadWholeFile gives a file as a string).
inline std::vector<Byte> ReadFileBytes(const std::string& path) {
    TFileStream in(path, fmOpenRead | fmShareDenyNone);
    std::vector<Byte> bytes(std::size_t(in.Size()));
    if (!bytes.empty()) in.ReadBuffer(bytes.data(), Integer(bytes.size()));
    return bytes;
}

// An enhanced metafile one inch square (96 reference pixels) that fills
// its left half with red through a brush and a rectangle record.
inline std::vector<Byte> RedHalfMetafile() {
    std::vector<Byte> b;
    auto ints = [&](std::initializer_list<Integer> values) {
        for (const Integer v : values)
            for (int k = 0; k < 4; ++k) b.push_back(Byte(Cardinal(v) >> (8 * k)));
    };
    ints({1, 88, 0, 0, 95, 95, 0, 0, 2540, 2540, 0x464D4520, 0x10000, 0, 5, 2, 0, 0, 0, 96, 96, 25, 25});
    ints({39, 24, 1, 0, 0x0000FF, 0});                  // a red solid brush
    ints({37, 12, 1, 37, 12, Integer(0x80000008u)});  // selected, no pen
    ints({43, 24, 0, 0, 48, 96});                       // the left half
    ints({14, 20, 0, 16, 20});
    return b;
}

// A Windows metafile without the placeable header, as documents store
// metafiles: a window of 96 x 96 units whose left half a red brush fills.
inline std::vector<Byte> RedHalfWinMetafile() {
    std::vector<Byte> b;
    auto words = [&](std::initializer_list<int> values) {
        for (const int v : values) b.push_back(Byte(v)), b.push_back(Byte(v >> 8));
    };
    words({1, 9, 0x300, 0, 0, 1, 7, 0, 0});  // memory metafile, sizes below
    words({5, 0, 0x020B, 0, 0});            // window origin 0, 0
    words({5, 0, 0x020C, 96, 96});          // window extent (y, x)
    words({7, 0, 0x02FC, 0, 0x00FF, 0, 0});  // a solid red brush
    words({4, 0, 0x012D, 0});               // selected
    words({7, 0, 0x041B, 96, 48, 0, 0});    // the left half (bottom, right, top, left)
    words({3, 0, 0});                       // end
    const std::size_t total = b.size() / 2;
    b[6] = Byte(total), b[7] = Byte(total >> 8);
    return b;
}

// The share of a bitmap's pixels that are red (0xFF0000 give or take).
inline double RedShare(TBitmap& bitmap) {
    Int64 red = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const unsigned c = PixelAt(bitmap, x, y);
            red += (c & 0xFF) < 40 && ((c >> 8) & 0xFF) < 40 && (c >> 16) > 215;
        }
    return double(red) / (double(bitmap.Width()) * bitmap.Height());
}

// Four quadrants of red, green, blue and white.
inline unsigned Quadrants(int x, int y, int w, int h) {
    if (y < h / 2) return x < w / 2 ? 0xFF0000u : 0x00FF00u;
    return x < w / 2 ? 0x0000FFu : 0xFFFFFFu;
}

}  // namespace qrv::test
