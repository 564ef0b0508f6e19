// Windows bitmap files: the reader of the picture factory and the writer
// of picture export.

#include "pictures/BMP.h"

#include <algorithm>
#include <cstring>

#include "pictures/PictureLimits.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/Exceptions.h"

namespace {

void PutLE16(std::vector<Byte>& out, Cardinal value) {
    out.push_back(static_cast<Byte>(value));
    out.push_back(static_cast<Byte>(value >> 8));
}

// Low half first, so 0x12345678 goes out as 78 56 34 12.
void PutLE32(std::vector<Byte>& out, Cardinal value) {
    PutLE16(out, value & 0xFFFF);
    PutLE16(out, value >> 16);
}

}  // namespace

// Reads the fields at their fixed offsets, the 14-byte file header first and the info header after
// it, and checks every size against the data before touching pixels. Whatever it cannot take ends
// in Abort, so a returned bitmap is complete.
std::unique_ptr<TBitmap> ReadBmp(const std::vector<Byte>& b) {
    TByteReader reader(b);
    const std::uint32_t signature = reader.U16At(0);
    const std::size_t offBits = reader.U32At(10);
    const std::size_t headerSize = reader.U32At(14);
    const Int64 width = reader.S32At(18);
    Int64 height = reader.S32At(22);
    const std::uint32_t bits = reader.U16At(28);
    const LongWord compression = reader.U32At(30);
    LongWord colors = reader.U32At(46);
    // One test covers all the reads above, since the reader remembers a failed one.
    if (reader.Failed() || signature != ('B' | 'M' << 8)) Abort();
    // Refuses the older 12-byte header, whose fields lie elsewhere.
    if (headerSize < 40 || !reader.Has(14, headerSize)) Abort();
    // A negative height means that the top row is stored first.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || (compression != 0 && compression != 3)) Abort();
    TPixelFormat format;
    switch (bits) {
    case 1: format = TPixelFormat::pf1bit; break;
    case 4: format = TPixelFormat::pf4bit; break;
    case 8: format = TPixelFormat::pf8bit; break;
    case 24: format = TPixelFormat::pf24bit; break;
    case 32: format = TPixelFormat::pf32bit; break;
    default: Abort();
    }
    // Bit fields (3) are accepted for 32-bit pixels alone.
    if (compression == 3 && bits != 32) Abort();
    // Checked by division: a damaged width and height multiply past the
    // range of the numbers.
    const Int64 rowBytes = PaddedRowBytes(width, bits);
    // Rows are padded to four bytes, so 10 pixels of 24 bits take 32 bytes and not 30.
    if (height > MaxPictureBytes / rowBytes) Abort();
    const auto pixelBytes = static_cast<std::size_t>(rowBytes * height);
    if (!reader.Has(offBits, pixelBytes)) Abort();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    // The colour table goes into the picture once it has its size (a
    // bitmap without pixels keeps no colours).
    bitmap->SetSize(static_cast<int>(width), static_cast<int>(height));
    if (bits <= 8) {
        // A count of 0 stands for the full table, 16 colours at 4 bits for instance, and a larger
        // count is cut to that.
        if (colors == 0 || colors > (1u << bits)) colors = 1u << bits;
        // The table follows the info header whatever its length: at 54 for a header of 40 bytes,
        // at 138 for one of 124.
        const std::size_t at = 14 + headerSize;
        if (!reader.Has(at, colors * 4)) Abort();
        std::vector<RGBQUAD> palette(colors);
        for (LongWord i = 0; i < colors; ++i) {
            const Byte* entry = reader.DataAt(at + i * 4);
            palette[i].rgbBlue = entry[0];
            palette[i].rgbGreen = entry[1];
            palette[i].rgbRed = entry[2];
            palette[i].rgbReserved = 0;
        }
        bitmap->SetPalette(palette);
    }
    // The smaller of the two row lengths, so neither the file's row nor the bitmap's is overrun.
    const std::size_t copy = static_cast<std::size_t>(std::min<Int64>(rowBytes, bitmap->RowBytes()));
    const Byte* pixels = reader.DataAt(offBits);
    for (Int64 y = 0; y < height; ++y) {
        // With three rows stored bottom-up, row 0 of the bitmap comes from row 2 of the file.
        const Int64 fileRow = topDown ? y : height - 1 - y;
        std::memcpy(bitmap->ScanLine(static_cast<int>(y)), pixels + rowBytes * fileRow, copy);
    }
    return bitmap;
}

// Builds the info header, the colour table and the pixels in one block, without the file header
// that WriteBmp puts in front.
std::vector<Byte> PackedDib(TBitmap& bitmap) {
    const std::vector<RGBQUAD> palette = bitmap.Palette();
    const Integer rowBytes = bitmap.RowBytes();
    const Int64 imageSize = Int64(rowBytes) * bitmap.Height();
    // The 2048 bytes leave room for what surrounds the pixels, at most 14 + 40 + 256 * 4 = 1078
    // for a table of 256 colours, so the whole size still fits the signed 32-bit lengths WriteBmp
    // passes on.
    if (imageSize > 0x7FFFFFFF - 2048) throw Exception("The picture is too large to be written.");
    std::vector<Byte> out;
    out.reserve(static_cast<std::size_t>(40 + palette.size() * 4 + static_cast<std::size_t>(imageSize)));
    PutLE32(out, 40);
    PutLE32(out, static_cast<Cardinal>(bitmap.Width()));
    PutLE32(out, static_cast<Cardinal>(bitmap.Height()));  // rows bottom-up
    PutLE16(out, 1);
    PutLE16(out, static_cast<Cardinal>(bitmap.BitsPerPixel()));
    PutLE32(out, 0);  // no compression
    PutLE32(out, static_cast<Cardinal>(imageSize));
    PutLE32(out, 3780);  // 96 pixels per inch, in pixels per metre
    PutLE32(out, 3780);
    // Must match the number of entries written below, or a reader would look for the pixels in the
    // wrong place.
    PutLE32(out, static_cast<Cardinal>(palette.size()));
    PutLE32(out, 0);
    for (const RGBQUAD& c : palette) {
        out.push_back(c.rgbBlue);
        out.push_back(c.rgbGreen);
        out.push_back(c.rgbRed);
        out.push_back(0);
    }
    // Starts with the last row, as the positive height in the header promises.
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        const auto* row = static_cast<const Byte*>(bitmap.ScanLine(y));
        out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

void WriteBmp(TBitmap& bitmap, TStream& stream) {
    const std::vector<Byte> dib = PackedDib(bitmap);
    const Cardinal colors = static_cast<Cardinal>(bitmap.Palette().size());
    std::vector<Byte> header;
    header.push_back('B');
    header.push_back('M');
    PutLE32(header, static_cast<Cardinal>(14 + dib.size()));
    PutLE32(header, 0);
    // Where the pixels start: 54 without a colour table, 1078 with 256 colours. It counts the same
    // palette PackedDib has written.
    PutLE32(header, 14 + 40 + colors * 4);
    stream.WriteBuffer(header.data(), static_cast<Integer>(header.size()));
    stream.WriteBuffer(dib.data(), static_cast<Integer>(dib.size()));
}
