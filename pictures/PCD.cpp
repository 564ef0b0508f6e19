/*
 * Reads one orientation byte and a block of uncompressed luma and chroma rows at fixed offsets
 * from the stream's starting position, then converts each pixel to blue, green and red. The stored
 * picture is 768 pixels wide whatever its orientation; portrait ones are turned a quarter
 * anticlockwise while being written. Both reads finish before the old picture is cleared.
 */
#include "pictures/PCD.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qrv {
namespace {

constexpr Int64 kOrientationOffset = 72;
constexpr Int64 kBaseImageOffset = 0x30000;
constexpr int kLongSide = 768;
constexpr int kShortSide = 512;

// Reads count bytes at offset from the start; what the stream lacks is zero.
std::vector<Byte> ReadAt(TStream& stream, Int64 start, Int64 offset, std::size_t count) {
    std::vector<Byte> bytes(count, 0);
    stream.SetPosition(start + offset);
    std::size_t done = 0;
    // A read may deliver less than asked, so it repeats until the count is reached or nothing more
    // comes.
    while (done < count) {
        const Integer n = stream.Read(bytes.data() + done, Integer(count - done));
        if (n <= 0) break;
        done += std::size_t(n);
    }
    return bytes;
}

Byte Channel(double v) { return Byte(std::clamp<long>(std::lround(v), 0, 255)); }

}  // namespace
}  // namespace qrv

void TPCDImage::LoadFromStream(TStream& stream) {
    using namespace qrv;
    // Kept because ReadAt moves the position.
    const Int64 start = stream.Position();
    const bool landscape = (ReadAt(stream, start, kOrientationOffset, 1)[0] & 0x3F) == 8;
    // Per pair of rows: two rows of luma, then 384 bytes of C1 and 384 of C2.
    const std::size_t pairBytes = 3 * kLongSide;
    const std::vector<Byte> data = ReadAt(stream, start, kBaseImageOffset, pairBytes * kShortSide / 2);

    SetSize(0, 0);
    SetPixelFormat(TPixelFormat::pf24bit);
    if (landscape)
        SetSize(kLongSide, kShortSide);
    else
        SetSize(kShortSide, kLongSide);
    for (int pair = 0; pair < kShortSide / 2; ++pair) {
        const Byte* base = data.data() + std::size_t(pair) * pairBytes;
        const Byte* c1 = base + 2 * kLongSide;
        const Byte* c2 = c1 + kLongSide / 2;
        for (int half = 0; half < 2; ++half) {
            const int r = 2 * pair + half;
            const Byte* luma = base + half * kLongSide;
            for (int x = 0; x < kLongSide; ++x) {
                const double y = 1.407488 * luma[x];
                // One chroma sample serves a block of 2 x 2 pixels. At 156 and 137 both
                // differences are zero and the pixel is grey: luma 100 gives 140.7, stored as 141.
                const int u = c1[x / 2] - 156, v = c2[x / 2] - 137;
                Byte* px = landscape ? static_cast<Byte*>(ScanLine(r)) + 3 * x
                                     : static_cast<Byte*>(ScanLine(kLongSide - 1 - x)) + 3 * r;
                px[0] = Channel(y + 2.0360448 * u);
                px[1] = Channel(y - 0.3954176 * u - 0.67392 * v);
                px[2] = Channel(y + 1.3230336 * v);
            }
        }
    }
}
