/*
 * Decodes a TGA picture from a stream into the bitmap's own rows. The 18-byte header is checked
 * first; then the rest of the stream is pulled into memory as a Source, which hands out the image
 * ID, the colour map and the pixels in that file order. Size checks come before the bitmap is
 * allocated, and a decoded row is mirrored or flipped as the descriptor byte asks before it is
 * copied in.
 */
#include "pictures/Targa.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "pictures/PictureLimits.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/Exceptions.h"

namespace qrv {
namespace {

// The file after the header, bounds-checked; bytes it lacks read as zero.
class Source {
public:
    // Takes everything left after the header; the second resize cuts the buffer to the number of
    // bytes Read delivered.
    explicit Source(TStream& stream) {
        const Int64 left = stream.Size() - stream.Position();
        bytes_.resize(std::size_t(left > 0 ? left : 0));
        if (!bytes_.empty()) bytes_.resize(std::size_t(stream.Read(bytes_.data(), Integer(bytes_.size()))));
    }
    // The position moves on past the end too, so a read or skip beyond the data yields zeros
    // instead of failing.
    Byte Next() { return pos_ < bytes_.size() ? bytes_[pos_++] : (++pos_, Byte(0)); }
    std::size_t Size() const { return bytes_.size(); }
    void Skip(std::size_t n) { pos_ += n; }

private:
    std::vector<Byte> bytes_;
    std::size_t pos_ = 0;
};


}  // namespace
}  // namespace qrv

void TTargaImage::LoadFromStream(TStream& stream) {
    using namespace qrv;
    Byte h[18];
    if (stream.Read(h, 18) != 18) Abort();
    const int type = h[2], depth = h[16], descriptor = h[17];
    const int width = ReadLE16(h + 12), height = ReadLE16(h + 14);
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) Abort();
    if (depth != 1 && depth != 8 && depth != 16 && depth != 24 && depth != 32) Abort();  // depth 4 is not decoded
    const TPixelFormat format = depth == 1 ? TPixelFormat::pf1bit : depth == 8 ? TPixelFormat::pf8bit : TPixelFormat::pf24bit;
    const int bits = depth == 1 ? 1 : depth == 8 ? 8 : 24;
    if (PaddedRowBytes(width, bits) * height > MaxPictureBytes) Abort();

    Source in(stream);
    in.Skip(h[0]);
    // A packet of 1 + value bytes gives at most 128 values: a picture more
    // than the data could describe even as runs is refused before its
    // memory is allocated. Shorter data leaves the missing tail zero.
    const int perRow = depth == 1 ? (width + 7) / 8 : width;
    const int fileValueBytes = depth <= 8 ? 1 : depth / 8;
    // For 1000 x 1000 pixels at depth 24 a packet takes at least 4 bytes, so fewer than 31248
    // bytes after the header are refused: 31248 / 4 + 1 = 7813 packets, times 128, just covers the
    // million pixels.
    if (UInt64(perRow) * UInt64(height) > (UInt64(in.Size()) / UInt64(1 + fileValueBytes) + 1) * 128) Abort();

    // The palette in 6-bit units, as the colour map gives it.
    std::array<std::array<int, 3>, 256> map{};
    // The map is consumed even when the depth is not 8, because its bytes lie before the pixels.
    if (h[1] != 0) {
        const int first = ReadLE16(h + 3), count = ReadLE16(h + 5), entryBits = h[7];
        for (int i = 0; i < count; ++i) {
            std::array<int, 3> rgb{};
            if (entryBits == 15 || entryBits == 16) {
                const int v = in.Next() | (in.Next() << 8);
                rgb = {((v >> 10) & 31) * 2, ((v >> 5) & 31) * 2, (v & 31) * 2};
            } else {
                const int b = in.Next(), g = in.Next(), r = in.Next();
                if (entryBits == 32) in.Next();
                rgb = {r / 4, g / 4, b / 4};
            }
            // Entries past index 255 are still read, to keep the position right, but dropped.
            if (first + i < 256) map[std::size_t(first + i)] = rgb;
        }
    } else if (depth == 8) {
        // Without a map, depth 8 is a grey ramp: value 255 becomes 63 here and 63 * 4 = 252 in the
        // palette.
        for (int i = 0; i < 256; ++i) map[std::size_t(i)] = {i * 63 / 255, i * 63 / 255, i * 63 / 255};
    }

    SetSize(0, 0);
    SetPixelFormat(format);
    try {
        SetSize(width, height);
    } catch (const std::bad_alloc&) {
        Abort();
    }
    // The rows are written through ScanLine below, so the size must really have been taken.
    if (Width() != width || Height() != height) Abort();
    if (depth == 1) {
        SetPalette({RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}});
    } else if (depth == 8) {
        std::vector<RGBQUAD> palette;
        for (const auto& e : map) palette.push_back(RGBQUAD{Byte(e[2] * 4), Byte(e[1] * 4), Byte(e[0] * 4), 0});
        SetPalette(palette);
    }

    // One value is a byte at depths 1 and 8, else a pixel turned into blue,
    // green and red. Run-length packets may run on into the next row.
    const int valueBytes = depth <= 8 ? 1 : 3;
    auto readValue = [&](Byte* out) {
        if (depth <= 8) {
            out[0] = in.Next();
        } else if (depth == 16) {
            const int v = in.Next() | (in.Next() << 8);
            out[0] = Byte((v & 31) * 8), out[1] = Byte(((v >> 5) & 31) * 8), out[2] = Byte(((v >> 10) & 31) * 8);
        } else {
            out[0] = in.Next(), out[1] = in.Next(), out[2] = in.Next();
            if (depth == 32) in.Next();
        }
    };
    const bool rle = type >= 9;
    // The packet state lives outside the row loop so that a packet can continue in the next row.
    int run = 0;
    bool repeat = false;
    Byte value[3] = {0, 0, 0};
    std::vector<Byte> row(std::size_t(perRow) * std::size_t(valueBytes));
    for (int r = 0; r < height; ++r) {
        for (int k = 0; k < perRow; ++k) {
            Byte* out = row.data() + std::size_t(k) * std::size_t(valueBytes);
            if (!rle) {
                readValue(out);
                continue;
            }
            if (run == 0) {
                const Byte c = in.Next();
                // Byte 0x83 means one value repeated 4 times; 0x03 means 4 separate values follow.
                run = (c & 0x7F) + 1;
                repeat = (c & 0x80) != 0;
                if (repeat) readValue(value);
            }
            if (repeat)
                std::memcpy(out, value, std::size_t(valueBytes));
            else
                readValue(out);
            --run;
        }
        // Bit 0x10 marks rows stored right to left. Depth 1 is left alone because a value there
        // holds eight pixels.
        if ((descriptor & 0x10) && depth != 1)
            for (int a = 0, b = perRow - 1; a < b; ++a, --b)
                std::swap_ranges(row.begin() + a * valueBytes, row.begin() + (a + 1) * valueBytes,
                                 row.begin() + b * valueBytes);
        // Without bit 0x20 the first stored row is the bottom one, so r = 0 goes to height - 1.
        const int y = (descriptor & 0x20) ? r : height - 1 - r;
        std::memcpy(ScanLine(y), row.data(), row.size());
    }
}
