/*
 * Decodes a PCX picture in two stages. LoadFromStream reads the fixed header, rejects what it
 * cannot handle and picks the bitmap format; Decode then reads the rest of the stream, expands the
 * runs into one flat buffer of plane rows, builds the palette and merges the planes into pixels.
 * Decode relies on the header checks for its array indexes and sizes, so they must come first.
 */
#include "pictures/PCX.h"

#include <cstring>
#include <new>
#include <vector>

#include "pictures/PictureLimits.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/Exceptions.h"

namespace qrv {
namespace {

// Reads from the current position, so the header must already be consumed. The result shrinks to
// what was really read and is empty at the end of the stream.
std::vector<Byte> ReadRest(TStream& stream) {
    const Int64 left = stream.Size() - stream.Position();
    std::vector<Byte> bytes(std::size_t(left > 0 ? left : 0));
    if (!bytes.empty()) bytes.resize(std::size_t(stream.Read(bytes.data(), Integer(bytes.size()))));
    return bytes;
}


}  // namespace
}  // namespace qrv

void TPCXImage::LoadFromStream(TStream& stream) {
    using namespace qrv;
    Byte h[128];
    if (stream.Read(h, 128) != 128) Abort();
    const int bpp = h[3], planes = h[65];
    const int xmin = ReadLE16(h + 4), ymin = ReadLE16(h + 6), xmax = ReadLE16(h + 8), ymax = ReadLE16(h + 10);
    const int bytesPerLine = ReadLE16(h + 66);
    if (h[0] != 10 || (h[1] != 0 && h[1] != 2 && h[1] != 5) || (planes != 1 && planes != 3 && planes != 4)) Abort();
    if ((bpp != 1 && bpp != 4 && bpp != 8) || xmax < xmin || ymax < ymin) Abort();
    // The corners are inclusive: xmin 0 and xmax 639 make 640 pixels.
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    const int total = planes * bpp;
    // One-bit pictures also become 4-bit ones, using only the first two of the sixteen header
    // colours.
    const TPixelFormat format = total == 1 || total == 4 ? TPixelFormat::pf4bit
                                : total == 8             ? TPixelFormat::pf8bit
                                                         : TPixelFormat::pf24bit;
    const int bits = format == TPixelFormat::pf4bit ? 4 : format == TPixelFormat::pf8bit ? 8 : 24;
    if (PaddedRowBytes(width, bits) * height > MaxPictureBytes) Abort();
    // Each plane row must hold the picture's width; the plane rows of all
    // lines are held at once, so they come under the same limit.
    const Int64 lineBytes = Int64(planes) * bytesPerLine;
    // Rounds up to whole bytes: 10 pixels of 1 bit need (10 + 7) / 8 = 2. Without this check
    // Decode would read past a plane's row.
    if (bytesPerLine < (Int64(width) * bpp + 7) / 8 || lineBytes * height > MaxPictureBytes) Abort();

    try {
        Decode(stream, h, width, height, bpp, planes, bytesPerLine, format);
    } catch (const std::bad_alloc&) {
        Abort();
    }
}

void TPCXImage::Decode(TStream& stream, const Byte* h, int width, int height, int bpp, int planes, int bytesPerLine,
                       TPixelFormat format) {
    using namespace qrv;
    const std::vector<Byte> file = ReadRest(stream);
    // A pair of bytes expands to at most 63: a picture more than its bytes
    // could ever describe is refused before anything is allocated for it.
    const std::size_t lineBytes = std::size_t(planes) * std::size_t(bytesPerLine);
    if (UInt64(lineBytes) * UInt64(height) > (UInt64(file.size()) / 2 + 1) * 63) Abort();

    // Expand the run-length coding; data the file lacks stays zero.
    std::vector<Byte> data(lineBytes * std::size_t(height), 0);
    std::size_t out = 0;
    // Runs may cross plane and line ends, since the output is one flat array. Stopping once it is
    // full keeps a palette behind the picture data from being expanded as pixels.
    for (std::size_t i = 0; i < file.size() && out < data.size();) {
        const Byte b = file[i++];
        // Bytes from 0xC0 up carry a count in their low six bits: 0xC5 0x10 gives five bytes of
        // 0x10. A count of zero writes nothing but still uses up its value byte.
        if (b < 0xC0) {
            data[out++] = b;
            continue;
        }
        if (i >= file.size()) break;
        const Byte v = file[i++];
        for (int n = b & 0x3F; n > 0 && out < data.size(); --n) data[out++] = v;
    }

    std::vector<RGBQUAD> palette;
    if (format == TPixelFormat::pf4bit) {
        for (int i = 0; i < 16; ++i) palette.push_back(RGBQUAD{h[16 + 3 * i + 2], h[16 + 3 * i + 1], h[16 + 3 * i], 0});
    } else if (format == TPixelFormat::pf8bit) {
        palette.assign(256, RGBQUAD{0, 0, 0, 0});
        // The 256 colours are the last 768 bytes of the data. With fewer bytes the loop's bound
        // leaves the remaining entries black.
        const std::size_t at = file.size() >= 768 ? file.size() - 768 : 0;
        for (std::size_t i = 0; i < 256 && at + 3 * i + 2 < file.size(); ++i)
            palette[i] = RGBQUAD{file[at + 3 * i + 2], file[at + 3 * i + 1], file[at + 3 * i], 0};
    }

    SetSize(0, 0);
    SetPixelFormat(format);
    SetSize(width, height);
    if (Width() != width || Height() != height) Abort();
    if (!palette.empty()) SetPalette(palette);
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<Byte*>(ScanLine(y));
        // Must be cleared because 4-bit pixels are merged in with OR, two to a byte.
        std::memset(row, 0, std::size_t(RowBytes()));
        const Byte* line = data.data() + std::size_t(y) * lineBytes;
        for (int x = 0; x < width; ++x) {
            LongWord value = 0;
            for (int p = 0; p < planes; ++p) {
                const Byte* plane = line + std::size_t(p) * std::size_t(bytesPerLine);
                const int at = bpp == 1 ? x / 8 : bpp == 4 ? x / 2 : x;
                const int v = bpp == 1 ? (plane[at] >> (7 - x % 8)) & 1 : bpp == 4 ? (x % 2 == 0 ? plane[at] >> 4 : plane[at] & 15)
                                                                                 : plane[at];
                // Plane 0 supplies the lowest bits. Four 1-bit planes holding 1, 0, 1, 0 give
                // colour 5; with three 8-bit planes red ends up lowest and blue highest, and a
                // fourth plane's bits 24 to 31 are not stored.
                value |= LongWord(v) << (p * bpp);
            }
            if (format == TPixelFormat::pf4bit)
                row[x / 2] |= Byte(x % 2 == 0 ? (value & 15) << 4 : value & 15);
            else if (format == TPixelFormat::pf8bit)
                row[x] = Byte(value);
            else
                row[3 * x] = Byte(value >> 16), row[3 * x + 1] = Byte(value >> 8), row[3 * x + 2] = Byte(value);
        }
    }
}
