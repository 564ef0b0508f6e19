// Enhanced and placeable Windows metafiles that draw one bitmap.

#include "pictures/Metafile.h"

#include <algorithm>
#include <cstring>

#include "pictures/BMP.h"
#include "platform/rtl/Exceptions.h"

namespace {

constexpr Cardinal kSrcCopy = 0x00CC0020;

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

void Patch32(std::vector<Byte>& out, std::size_t at, Cardinal value) {
    for (int k = 0; k < 4; ++k) out[at + static_cast<std::size_t>(k)] = static_cast<Byte>(value >> (8 * k));
}

// Twips to hundredths of a millimetre, rounded.
Integer TwipsToHundredthsMm(Integer twips) { return static_cast<Integer>((Int64(twips) * 2540 + 720) / 1440); }

}  // namespace

std::vector<Byte> BitmapToMetafile(TBitmap& bitmap, Integer widthTwips, Integer heightTwips) {
    const Integer w = bitmap.Width(), h = bitmap.Height();
    if (w <= 0 || h <= 0) throw Exception("An empty picture cannot be written as a metafile.");
    widthTwips = std::max<Integer>(widthTwips, 1);
    heightTwips = std::max<Integer>(heightTwips, 1);
    const std::vector<Byte> dib = PackedDib(bitmap);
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
    PutInts(out, {81, static_cast<Integer>(80 + dib.size()), 0, 0, w - 1, h - 1, 0, 0, 0, 0, w, h});
    PutInts(out, {80, static_cast<Integer>(infoBytes), static_cast<Integer>(80 + infoBytes),
                  static_cast<Integer>(dib.size() - infoBytes), 0, static_cast<Integer>(kSrcCopy), w, h});
    out.insert(out.end(), dib.begin(), dib.end());
    Patch32(out, record + 4, static_cast<Cardinal>(out.size() - record));
    // EMR_EOF without palette entries.
    PutInts(out, {14, 20, 0, 16, 20});
    Patch32(out, 48, static_cast<Cardinal>(out.size()));
    return out;
}

std::vector<Byte> BitmapToWinMetafile(TBitmap& bitmap, Integer widthTwips, Integer heightTwips) {
    const Integer w = bitmap.Width(), h = bitmap.Height();
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767)
        throw Exception("This picture cannot be written as a Windows metafile.");
    widthTwips = std::max<Integer>(widthTwips, 1);
    heightTwips = std::max<Integer>(heightTwips, 1);
    Integer inch = 1440;
    const Integer largest = std::max(widthTwips, heightTwips);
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
    for (std::size_t k = 0; k < 20; k += 2) checksum ^= Cardinal(out[k]) | (Cardinal(out[k + 1]) << 8);
    Put16(out, checksum);

    const std::vector<Byte> dib = PackedDib(bitmap);
    const Cardinal stretchWords = static_cast<Cardinal>((28 + dib.size()) / 2);
    const std::size_t header = out.size();
    // META_HEADER: memory metafile, 9 words, version 3; sizes patched below.
    for (const Cardinal v : {1u, 9u, 0x0300u}) Put16(out, v);
    Put32(out, 0);
    Put16(out, 0);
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
    Patch32(out, header + 6, static_cast<Cardinal>((out.size() - header) / 2));
    return out;
}

namespace {

constexpr Cardinal EmrHeader = 1;
constexpr Cardinal EmrEof = 14;
constexpr Cardinal EmrStretchDibits = 81;
// The largest picture drawn, each way, in pixels.
constexpr Int64 MaxRenderedSide = 4000;

// Little-endian reads that answer 0 outside the bytes and remember it.
class TRecordReader {
public:
    explicit TRecordReader(const std::vector<Byte>& bytes) : bytes_(bytes) {}
    Cardinal U32(std::size_t at) {
        if (at > bytes_.size() || bytes_.size() - at < 4) {
            bad_ = true;
            return 0;
        }
        return Cardinal(bytes_[at]) | (Cardinal(bytes_[at + 1]) << 8) | (Cardinal(bytes_[at + 2]) << 16) |
               (Cardinal(bytes_[at + 3]) << 24);
    }
    Integer S32(std::size_t at) { return static_cast<Integer>(U32(at)); }
    bool Bad() const { return bad_; }

private:
    const std::vector<Byte>& bytes_;
    bool bad_ = false;
};

// The bitmap of an EMR_STRETCHDIBITS record at, read as a BMP file; nullptr
// when its parts lie outside the record or do not make a bitmap.
std::unique_ptr<TBitmap> RecordBitmap(const std::vector<Byte>& bytes, std::size_t at, Cardinal size,
                                      TRecordReader& read) {
    const Cardinal infoAt = read.U32(at + 48), infoBytes = read.U32(at + 52);
    const Cardinal bitsAt = read.U32(at + 56), bitsBytes = read.U32(at + 60);
    if (read.Bad() || infoBytes < 40 || infoAt > size || infoBytes > size - infoAt || bitsAt > size ||
        bitsBytes > size - bitsAt)
        return nullptr;
    std::vector<Byte> file{'B', 'M'};
    for (const Cardinal v : {14 + infoBytes + bitsBytes, 0u, 14 + infoBytes})
        for (int k = 0; k < 4; ++k) file.push_back(static_cast<Byte>(v >> (8 * k)));
    file.insert(file.end(), bytes.begin() + std::ptrdiff_t(at + infoAt),
                bytes.begin() + std::ptrdiff_t(at + infoAt + infoBytes));
    file.insert(file.end(), bytes.begin() + std::ptrdiff_t(at + bitsAt),
                bytes.begin() + std::ptrdiff_t(at + bitsAt + bitsBytes));
    try {
        std::unique_ptr<TBitmap> bitmap = ReadBmp(file);
        bitmap->SetPixelFormat(TPixelFormat::pf24bit);
        return bitmap;
    } catch (const Exception&) {
        return nullptr;
    }
}

// Draws the record's source rectangle stretched over its destination on
// the canvas whose top left is (originX, originY); false for what this
// drawing does not do (another raster operation or colour use, mirrored
// rectangles).
bool DrawStretchDibits(const std::vector<Byte>& bytes, std::size_t at, Cardinal size, Integer originX, Integer originY,
                       TBitmap& canvas, TRecordReader& read) {
    constexpr Cardinal SrcCopy = 0x00CC0020;
    const Integer xDest = read.S32(at + 24), yDest = read.S32(at + 28);
    const Integer xSrc = read.S32(at + 32), ySrc = read.S32(at + 36);
    const Integer cxSrc = read.S32(at + 40), cySrc = read.S32(at + 44);
    const Cardinal usage = read.U32(at + 64), rop = read.U32(at + 68);
    const Integer cxDest = read.S32(at + 72), cyDest = read.S32(at + 76);
    if (read.Bad() || usage != 0 || rop != SrcCopy || cxSrc <= 0 || cySrc <= 0 || cxDest <= 0 || cyDest <= 0)
        return false;
    std::unique_ptr<TBitmap> source = RecordBitmap(bytes, at, size, read);
    if (!source || xSrc < 0 || ySrc < 0 || xSrc > source->Width() - cxSrc || ySrc > source->Height() - cySrc)
        return false;
    // The source's y counts from the bottom of a bottom-up bitmap.
    const bool bottomUp = read.S32(at + read.U32(at + 48) + 8) > 0;
    const Integer top = bottomUp ? source->Height() - ySrc - cySrc : ySrc;
    for (Integer y = 0; y < cyDest; ++y) {
        const Int64 cy = Int64(yDest) + y - originY;
        if (cy < 0 || cy >= canvas.Height()) continue;
        Byte* row = static_cast<Byte*>(canvas.ScanLine(static_cast<int>(cy)));
        const Byte* from = static_cast<const Byte*>(source->ScanLine(static_cast<int>(top + Int64(y) * cySrc / cyDest)));
        for (Integer x = 0; x < cxDest; ++x) {
            const Int64 cx = Int64(xDest) + x - originX;
            if (cx < 0 || cx >= canvas.Width()) continue;
            const Integer sx = static_cast<Integer>(xSrc + Int64(x) * cxSrc / cxDest);
            std::memcpy(row + cx * 3, from + sx * 3, 3);
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<TBitmap> MetafileToBitmap(const std::vector<Byte>& bytes) {
    TRecordReader read(bytes);
    if (read.U32(0) != EmrHeader || read.U32(40) != 0x464D4520) return nullptr;
    const Integer left = read.S32(8), topEdge = read.S32(12), right = read.S32(16), bottom = read.S32(20);
    const Int64 width = Int64(right) - left + 1, height = Int64(bottom) - topEdge + 1;
    if (read.Bad() || width <= 0 || height <= 0 || width > MaxRenderedSide || height > MaxRenderedSide) return nullptr;
    auto canvas = std::make_unique<TBitmap>();
    canvas->SetPixelFormat(TPixelFormat::pf24bit);
    canvas->SetSize(static_cast<int>(width), static_cast<int>(height));
    for (int y = 0; y < canvas->Height(); ++y)
        std::memset(canvas->ScanLine(y), 0xFF, static_cast<std::size_t>(canvas->RowBytes()));
    std::size_t at = 0;
    bool drew = false;
    while (at < bytes.size()) {
        const Cardinal type = read.U32(at), size = read.U32(at + 4);
        if (read.Bad() || size < 8 || size % 4 != 0 || size > bytes.size() - at) return nullptr;
        if (type == EmrEof) return drew ? std::move(canvas) : nullptr;
        if (type == EmrStretchDibits) {
            if (!DrawStretchDibits(bytes, at, size, left, topEdge, *canvas, read)) return nullptr;
            drew = true;
        } else if (type != EmrHeader || at != 0) {
            return nullptr;
        }
        at += size;
    }
    return nullptr;
}
