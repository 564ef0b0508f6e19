// Enhanced and placeable Windows metafiles that draw one bitmap.

#include "pictures/Metafile.h"

#include <algorithm>
#include <cstring>

#include "pictures/BMP.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/MetafilePlayer.h"
#include "platform/rtl/Exceptions.h"

namespace {

constexpr Cardinal kSrcCopy = 0x00CC0020;

// Values go out low byte first, the byte order of both metafile kinds. Bits above the sixteenth
// are dropped, so callers must check the range first.
void Put16(std::vector<Byte>& out, Cardinal value) {
    out.push_back(static_cast<Byte>(value));
    out.push_back(static_cast<Byte>(value >> 8));
}

void Put32(std::vector<Byte>& out, Cardinal value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutInts(std::vector<Byte>& out, std::initializer_list<Integer> values) {
    for (const Integer v : values) Put32(out, static_cast<Cardinal>(v));
}

// Overwrites four bytes already present in out, low byte first, for sizes known only after later
// records are written. Nothing is checked here: at + 4 must not exceed out.size().
void Patch32(std::vector<Byte>& out, std::size_t at, Cardinal value) {
    for (int k = 0; k < 4; ++k) out[at + static_cast<std::size_t>(k)] = static_cast<Byte>(value >> (8 * k));
}

// The largest picture drawn, each way, in pixels.
constexpr Int64 MaxRenderedSide = 4000;

// Twips to hundredths of a millimetre, rounded.
Integer TwipsToHundredthsMm(Integer twips) { return static_cast<Integer>((Int64(twips) * 2540 + 720) / 1440); }

}  // namespace

// Appends the three records to one buffer and then patches totals by fixed byte offset, so adding
// or removing a header field would also mean changing those offsets and the header's own size of
// 108.
std::vector<Byte> BitmapToMetafile(TBitmap& bitmap, Integer widthTwips, Integer heightTwips) {
    const Integer w = bitmap.Width(), h = bitmap.Height();
    if (w <= 0 || h <= 0) throw Exception("An empty picture cannot be written as a metafile.");
    widthTwips = std::max<Integer>(widthTwips, 1);
    heightTwips = std::max<Integer>(heightTwips, 1);
    const std::vector<Byte> dib = PackedDib(bitmap);
    // The distance from the start of dib to its pixels. It must agree with the layout PackedDib
    // produces: with 256 colours it is 40 + 1024 = 1064, and the pixels then start at byte 80 +
    // 1064 = 1144 of the record.
    const Cardinal infoBytes = 40 + static_cast<Cardinal>(bitmap.Palette().size()) * 4;
    std::vector<Byte> out;
    // EMR_HEADER: bounds in device pixels, frame in 0.01 mm, the signature,
    // version, sizes patched at the end, one handle slot, and a 96 dpi
    // reference device of 1920 x 1080 pixels.
    PutInts(out, {1, 108, 0, 0, w - 1, h - 1, 0, 0, TwipsToHundredthsMm(widthTwips) - 1, TwipsToHundredthsMm(heightTwips) - 1});
    PutInts(out, {0x464D4520, 0x10000, 0, 3});
    Put16(out, 1);  // handles
    Put16(out, 0);
    PutInts(out, {0, 0, 0, 1920, 1080, 508, 286, 0, 0, 0, 508000, 285750});
    // EMR_STRETCHDIBITS: the whole bitmap onto the bounds.
    const std::size_t record = out.size();
    // These twelve integers and the eight after them form the record's fixed 80 bytes, which is
    // why the bitmap header's offset is 80. Bounds are inclusive, hence w - 1, while the source
    // and target sizes are plain counts.
    PutInts(out, {81, static_cast<Integer>(80 + dib.size()), 0, 0, w - 1, h - 1, 0, 0, 0, 0, w, h});
    PutInts(out, {80, static_cast<Integer>(infoBytes), static_cast<Integer>(80 + infoBytes),
                  static_cast<Integer>(dib.size() - infoBytes), 0, static_cast<Integer>(kSrcCopy), w, h});
    out.insert(out.end(), dib.begin(), dib.end());
    Patch32(out, record + 4, static_cast<Cardinal>(out.size() - record));
    // EMR_EOF without palette entries.
    PutInts(out, {14, 20, 0, 16, 20});
    // Byte 48 is the header's total file length, put in as 0 until the end record was appended.
    Patch32(out, 48, static_cast<Cardinal>(out.size()));
    return out;
}

std::vector<Byte> BitmapToWinMetafile(TBitmap& bitmap, Integer widthTwips, Integer heightTwips) {
    const Integer w = bitmap.Width(), h = bitmap.Height();
    // Box and bitmap sizes are stored as signed 16-bit numbers, whose largest value is 32767.
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767)
        throw Exception("This picture cannot be written as a Windows metafile.");
    widthTwips = std::max<Integer>(widthTwips, 1);
    heightTwips = std::max<Integer>(heightTwips, 1);
    Integer inch = 1440;
    const Integer largest = std::max(widthTwips, heightTwips);
    // Shrinking the units per inch keeps the physical size while the box fits 16 bits: 65534 twips
    // give 1440 * 32767 / 65534 = 720 units per inch and a box of 65534 * 720 / 1440 = 32767
    // units.
    if (largest > 32767) inch = std::max<Integer>(1, static_cast<Integer>(Int64(1440) * 32767 / largest));
    const Integer boxW = std::max<Integer>(1, static_cast<Integer>(Int64(widthTwips) * inch / 1440));
    const Integer boxH = std::max<Integer>(1, static_cast<Integer>(Int64(heightTwips) * inch / 1440));

    std::vector<Byte> out;
    Put32(out, 0x9AC6CDD7u);
    Put16(out, 0);
    for (const Integer v : {0, 0, boxW, boxH}) Put16(out, static_cast<Cardinal>(v));
    Put16(out, static_cast<Cardinal>(inch));
    Put32(out, 0);
    Cardinal checksum = 0;
    // The checksum is the XOR of the ten 16-bit words written so far, so it has to be computed
    // after the box and units and before anything else is appended.
    for (std::size_t k = 0; k < 20; k += 2) checksum ^= Cardinal(out[k]) | (Cardinal(out[k + 1]) << 8);
    Put16(out, checksum);

    const std::vector<Byte> dib = PackedDib(bitmap);
    // Windows metafiles count sizes in 16-bit words. The 28 bytes are the record's own fields:
    // size 4, function 2, raster operation 4, colour usage 2 and eight coordinates 16.
    const Cardinal stretchWords = static_cast<Cardinal>((28 + dib.size()) / 2);
    const std::size_t header = out.size();
    // META_HEADER: memory metafile, 9 words, version 3; sizes patched below.
    for (const Cardinal v : {1u, 9u, 0x0300u}) Put16(out, v);
    Put32(out, 0);
    Put16(out, 0);
    // The header names the longest record, which is the bitmap's; the others take 5 or 3 words.
    Put32(out, stretchWords);
    Put16(out, 0);
    // META_SETWINDOWORG and META_SETWINDOWEXT (y before x).
    Put32(out, 5);
    Put16(out, 0x020B);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 5);
    Put16(out, 0x020C);
    Put16(out, static_cast<Cardinal>(boxH));
    Put16(out, static_cast<Cardinal>(boxW));
    // META_STRETCHDIB: raster operation, colour usage, the source rectangle
    // (height, width, y, x) and the destination (height, width, y, x).
    Put32(out, stretchWords);
    Put16(out, 0x0F43);
    Put32(out, kSrcCopy);
    Put16(out, 0);
    for (const Integer v : {h, w, 0, 0, boxH, boxW, 0, 0}) Put16(out, static_cast<Cardinal>(v));
    out.insert(out.end(), dib.begin(), dib.end());
    // META_EOF.
    Put32(out, 3);
    Put16(out, 0);
    // The size field lies 6 bytes into the metafile header and excludes the 22-byte placeable
    // header, hence the subtraction.
    Patch32(out, header + 6, static_cast<Cardinal>((out.size() - header) / 2));
    return out;
}

std::unique_ptr<TBitmap> MetafileToBitmap(const std::vector<Byte>& bytes) {
    RECT bounds, frame;
    if (!GetEnhMetafileBoxes(bytes, bounds, frame)) return nullptr;
    // Subtracted in 64 bits, because bounds from a damaged file may lie so far apart that a 32-bit
    // difference would overflow.
    const Int64 width = Int64(bounds.right) - bounds.left, height = Int64(bounds.bottom) - bounds.top;
    // Checked before the bitmap is allocated: at the limit it takes 4000 * 4000 * 3 = 48,000,000
    // bytes.
    if (width <= 0 || height <= 0 || width > MaxRenderedSide || height > MaxRenderedSide) return nullptr;
    auto canvas = std::make_unique<TBitmap>();
    canvas->SetPixelFormat(TPixelFormat::pf24bit);
    canvas->SetSize(static_cast<int>(width), static_cast<int>(height));
    for (int y = 0; y < canvas->Height(); ++y)
        std::memset(canvas->ScanLine(y), 0xFF, static_cast<std::size_t>(canvas->RowBytes()));
    // The frame placed so that the bounds fill the bitmap.
    const RECT place{frame.left - bounds.left, frame.top - bounds.top, frame.right - bounds.left, frame.bottom - bounds.top};
    // With bounds starting at 100 and a frame starting at 90, place starts at -10, so the
    // drawing's pixel 100 lands in column 0. On failure the partly drawn canvas is released with
    // its pointer.
    if (!PlayMetafile(canvas->Canvas().Handle(), place, bytes)) return nullptr;
    return canvas;
}
