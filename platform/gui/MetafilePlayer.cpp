// Metafile playback through QPainter: one drawing state (objects, pens,
// brushes, fonts, mapping, clip, path) driven by the enhanced and the
// Windows metafile record loops.

#include "platform/gui/MetafilePlayer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "platform/gui/GuiState.h"
#include "platform/rtl/ByteReader.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"

namespace {

// A little-endian single with not-a-number and infinities read as 0, so
// that a damaged transform cannot poison the drawing.
float FiniteF32(TByteReader& read, std::size_t at) {
    const float value = read.F32At(at);
    return std::isfinite(value) ? value : 0.0f;
}

// A COLORREF holds red in its low byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
QColor ColorOf(Cardinal colorref) { return QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF); }

// The largest bitmap a record may describe, in pixels.
constexpr Int64 MaxDibPixels = Int64(1) << 26;

// Run-length coded bitmap rows (bottom row first): pixels the runs skip
// or leave out stay transparent, so that what is below shows through.
QImage DecodeRleDib(TByteReader& read, std::size_t bits, std::size_t bitsBytes, int width, int height, bool fourBits,
                    const std::vector<QRgb>& palette) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Skips and runs may carry the position far past the picture; 64 bits keep the sums from
    // overflowing.
    Int64 x = 0, y = 0;
    // Counts rows from the bottom, so y 0 lands on the last scan line. A pixel outside the picture
    // is dropped but still moves x on. The palette must not be empty; DecodeDib fills it to its
    // full size first.
    const auto put = [&](Cardinal index) {
        if (x < width && y < height)
            reinterpret_cast<QRgb*>(image.scanLine(height - 1 - int(y)))[x] = palette[index % palette.size()];
        ++x;
    };
    const std::size_t end = bits + bitsBytes;
    for (std::size_t at = bits; at + 1 < end && y < height;) {
        const Cardinal count = read.U8At(at), value = read.U8At(at + 1);
        at += 2;
        if (count > 0) {  // a run of one value (two alternating ones with 4 bits)
            // With 4 bits, count 5 and value 0x12 write the indices 1, 2, 1, 2, 1. The run stops
            // at the right edge, since put would drop the rest.
            for (Cardinal k = 0; k < count && x < width; ++k) put(fourBits ? (k % 2 == 0 ? value >> 4 : value & 15) : value);
        } else if (value == 0) {  // end of line
            x = 0, ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // move right and up
            if (at + 1 >= end) break;
            x += read.U8At(at), y += read.U8At(at + 1);
            at += 2;
        } else {  // value pixels as they are, padded to a 16-bit boundary
            // Five pixels of 4 bits take 3 bytes, and at then moves on by 4 to stay on a 16-bit
            // boundary.
            const std::size_t bytes = fourBits ? (value + 1) / 2 : value;
            // Pixels cut off by the end of the data end the decoding; the rows drawn so far are
            // kept.
            if (at + bytes > end) break;
            for (Cardinal k = 0; k < value; ++k) {
                const Cardinal b = read.U8At(at + (fourBits ? k / 2 : k));
                put(fourBits ? (k % 2 == 0 ? b >> 4 : b & 15) : b);
            }
            at += (bytes + 1) / 2 * 2;
        }
    }
    return image;
}

// A device-independent bitmap (information header, colours, then the rows
// in bits) as an image; a null image when the header is not one this
// reads. Rows the bits lack stay black.
QImage DecodeDib(TByteReader& read, std::size_t info, std::size_t infoBytes, std::size_t bits, std::size_t bitsBytes) {
    // The smallest header takes 12 bytes, so nothing shorter can be a bitmap. Both blocks must lie
    // inside the data, as the rows are later read through a plain pointer.
    if (!read.Has(info, infoBytes) || !read.Has(bits, bitsBytes) || infoBytes < 12) return QImage();
    const Cardinal headerSize = read.U32At(info);
    Int64 width, height;
    int bpp;
    Cardinal compression = 0, used = 0;
    std::size_t colours;
    int colourSize = 4;
    // The old 12-byte header has 16-bit sizes, no compression field and colours of three bytes
    // rather than four.
    if (headerSize == 12) {
        width = read.U16At(info + 4), height = read.S16At(info + 6), bpp = read.U16At(info + 10);
        colours = info + 12, colourSize = 3;
    } else if (headerSize >= 40 && headerSize <= infoBytes) {
        width = read.S32At(info + 4), height = read.S32At(info + 8), bpp = read.U16At(info + 14);
        compression = read.U32At(info + 16), used = read.U32At(info + 32);
        colours = info + headerSize;
    } else {
        return QImage();
    }
    // A negative height means the top row comes first. The sign must be noted before it is removed
    // on the next line.
    const bool topDown = height < 0;
    height = std::abs(height);
    // Both sides are below or at 2^31, so their product fits in 64 bits before it is compared with
    // the limit.
    if (read.Failed() || width <= 0 || height <= 0 || width * height > MaxDibPixels) return QImage();
    // Without masks of its own, a 16-bit pixel has five bits each of red, green and blue, and a
    // 32-bit pixel a byte each.
    Cardinal masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (compression == 3 && (bpp == 16 || bpp == 32)) {
        // The masks start 40 bytes into the block either way. After a 40-byte header they stand
        // between header and colours and push the colours back by 12; a longer header holds them
        // itself.
        const std::size_t at = headerSize == 40 ? colours : info + 40;
        if (!read.Has(at, 12) || at + 12 > info + infoBytes) return QImage();
        for (int k = 0; k < 3; ++k) masks[k] = read.U32At(at + std::size_t(k) * 4);
        if (headerSize == 40) colours += 12;
    } else if (compression == 1 || compression == 2) {
        // Run-length coded: 8 bits a pixel (1) or 4 (2).
        if (bpp != (compression == 1 ? 8 : 4)) return QImage();
    } else if (compression != 0) {
        return QImage();
    }
    std::vector<QRgb> palette;
    if (bpp <= 8) {
        if (bpp != 1 && bpp != 4 && bpp != 8) return QImage();
        // A count of 0, or one as large as the depth allows or larger, means the full table: 16
        // colours at 4 bits, 256 at 8.
        const Cardinal count = used != 0 && used < (1u << bpp) ? used : (1u << bpp);
        for (Cardinal k = 0; k < count; ++k) {
            const std::size_t at = colours + std::size_t(k) * std::size_t(colourSize);
            // A table cut short is read as far as it goes. The resize below fills the rest with
            // black, so any index a pixel can hold has an entry.
            if (at + 3 > info + infoBytes) break;
            palette.push_back(qRgb(read.U8At(at + 2), read.U8At(at + 1), read.U8At(at)));
        }
        palette.resize(std::size_t(1) << bpp, qRgb(0, 0, 0));
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return QImage();
    }
    // Moves a masked field down to bit 0 and stretches it to 0..255. With mask 0x7C00 the shift is
    // 10 and the top value 31, so a field of 31 gives 255 and one of 16 gives 131. An empty mask
    // returns early, since the shift loop would find no set bit to stop at.
    auto channel = [](Cardinal value, Cardinal mask) -> int {
        if (mask == 0) return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0) ++shift;
        const Cardinal top = mask >> shift;
        return static_cast<int>(Int64((value & mask) >> shift) * 255 / top);
    };
    if (compression == 1 || compression == 2) {
        // Two bytes may skip up to 255 rows: the size is bounded by the
        // pixels alone.
        if (width * height > Int64(bitsBytes) * 32768 + 65536) return QImage();
        return DecodeRleDib(read, bits, bitsBytes, int(width), int(height), compression == 2, palette);
    }
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, or 30 bytes, and take 32.
    const std::size_t stride = static_cast<std::size_t>((width * bpp + 31) / 32 * 4);
    // Bits cut short still draw, but a header may not claim a bitmap far
    // larger than the bytes that came with it.
    if (Int64(stride) * height > Int64(bitsBytes) * 4 + 65536) return QImage();
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    image.fill(qRgb(0, 0, 0));
    for (Int64 row = 0; row < height; ++row) {
        const std::size_t offset = static_cast<std::size_t>(row) * stride;
        // Rows that start past the data keep the black fill, and a row cut short is drawn up to
        // its last whole pixel.
        if (offset >= bitsBytes) break;
        const Byte* src = read.DataAt(bits + offset);
        const std::size_t have = std::min(stride, bitsBytes - offset);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(topDown ? row : height - 1 - row)));
        for (Int64 x = 0; x < width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x * bpp);
            // The bytes the row needs up to and including this pixel: pixel 2 of 24 bits ends at
            // bit 72 and needs 9.
            if ((bit + std::size_t(bpp) + 7) / 8 > have) break;
            const Byte* p = src + bit / 8;
            switch (bpp) {
                // The leftmost pixel is the highest bit. Pixel 10 is in byte 1, shifted down by 7
                // - 2 = 5.
                case 1: line[x] = palette[(p[0] >> (7 - bit % 8)) & 1]; break;
                case 4: line[x] = palette[(p[0] >> (bit % 8 == 0 ? 4 : 0)) & 15]; break;
                case 8: line[x] = palette[p[0]]; break;
                case 16: {
                    const Cardinal v = Cardinal(p[0]) | (Cardinal(p[1]) << 8);
                    line[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
                    break;
                }
                case 24: line[x] = qRgb(p[2], p[1], p[0]); break;
                default: {
                    const Cardinal v = Cardinal(p[0]) | (Cardinal(p[1]) << 8) | (Cardinal(p[2]) << 16) | (Cardinal(p[3]) << 24);
                    // The fourth byte is kept as alpha for the alpha blend record. The other
                    // bitmap records drop it through OpaqueUnlessRunLength, since there it may be
                    // 0 in every pixel and the picture would vanish.
                    const int a = compression == 0 ? p[3] : 255;
                    line[x] = qRgba(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]), a);
                    break;
                }
            }
        }
    }
    return image;
}

// The picture of a bitmap record as drawn: opaque, except that a
// run-length coded bitmap leaves the pixels it skips as they were.
QImage OpaqueUnlessRunLength(const QImage& image, TByteReader& read, std::size_t info) {
    // The 12-byte header has no compression field, so it counts as uncompressed and offset 16 is
    // not read.
    const Cardinal compression = read.U32At(info) >= 40 ? read.U32At(info + 16) : 0;
    return compression == 1 || compression == 2 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Clip regions of more rectangles than this clip to their bounding box.
constexpr Cardinal MaxRegionRects = 1024;
// Saved drawing states kept at most (deeper saves are ignored).
constexpr std::size_t MaxSavedStates = 4096;

// Raster operations of bitmap records.
constexpr Cardinal RopSrcCopy = 0x00CC0020, RopSrcPaint = 0x00EE0086, RopSrcAnd = 0x008800C6,
                   RopSrcInvert = 0x00660046, RopNotSrcCopy = 0x00330008, RopPatCopy = 0x00F00021,
                   RopBlackness = 0x00000042, RopWhiteness = 0x00FF0062, RopDstInvert = 0x00550009,
                   RopNop = 0x00AA0029, RopMergeCopy = 0x00C000CA;

// Text alignment and output options.
constexpr Cardinal TaUpdateCp = 1, TaRight = 2, TaCenter = 6, TaBottom = 8, TaBaseline = 24;
constexpr Cardinal EtoOpaque = 2, EtoClipped = 4, EtoGlyphIndex = 0x10, EtoPdy = 0x2000;

// A pen as either kind of metafile describes it. MakePen turns it into a Qt pen at each stroke, so
// the raster mode in force at that moment counts.
struct TMetaPen {
    int Style = 0;      // PS_ style in the low nibble; caps and joins above
    double Width = 0;   // logical units; 0 is one device pixel
    Cardinal Color = 0;
    bool Geometric = false;
};

// Hatch matters for style 2 and Pattern for style 3. A pattern that could not be decoded stays
// null, and MakeBrush then paints Color.
struct TMetaBrush {
    int Style = 0;  // 0 solid, 1 none, 2 hatched, 3 pattern
    int Hatch = 0;
    Cardinal Color = 0xFFFFFF;
    QImage Pattern;
};

// A negative Height is the em size and a positive one the whole cell, both in logical units; 0
// stands for 12. Escapement is in tenths of a degree, counter-clockwise. The defaults also serve
// as every stock font.
struct TMetaFont {
    double Height = -12;
    double Width = 0;
    double Escapement = 0;
    int Weight = 400;
    bool Italic = false, Underline = false, StrikeOut = false;
    int Charset = 0;
    QString Face = QStringLiteral("Arial");
};

// An entry of the object table. Only the value that Kind names is used; Other holds a place in the
// table and selects nothing.
struct TMetaObject {
    enum { Pen, Brush, Font, Other } Kind = Other;
    TMetaPen PenValue;
    TMetaBrush BrushValue;
    TMetaFont FontValue;
};

// What a save record keeps and a restore record brings back, copied as a whole. The object table,
// the path being recorded and device_ are outside it, so a restore leaves them alone; a Windows
// metafile has to work out device_ again afterwards.
struct TMetaState {
    TMetaPen Pen;
    TMetaBrush Brush;
    TMetaFont Font;
    Cardinal TextColor = 0, BkColor = 0xFFFFFF;
    int BkMode = 2;  // opaque
    Qt::FillRule FillRule = Qt::OddEvenFill;
    Cardinal TextAlign = 0;
    int MapMode = 1;
    QPointF WindowOrg, ViewportOrg;
    QSizeF WindowExt{1, 1}, ViewportExt{1, 1};
    bool WindowExtSet = false;
    QTransform World;
    QPointF Position;
    QPainterPath Clip;  // device coordinates of the target
    int Rop2 = 13;
};

// Plays one metafile onto a painter. PlayEnhanced or PlayWindows walks the records and hands each
// to its record method, which changes st_ or draws through Emit, DrawImage or DrawText. Those map
// logical units through Full and then base_. Nothing resets the state between runs, so each
// playback takes a new player.
class TMetafilePlayer {
public:
    // The painter is held by reference and must outlive the player. The vector flag makes thin
    // pens as thin as the target allows and leaves out raster operations.
    TMetafilePlayer(QPainter& painter, bool vector, const QRectF& dest, const std::vector<Byte>& bytes)
        : p_(painter), vector_(vector), dest_(dest), read_(bytes) {}
    void PlayEnhanced();
    // The start is the offset of the Windows header: 0, or 22 after a placeable header.
    void PlayWindows(std::size_t start);
    // Set by Emit, DrawImage and DrawText. Adding to a path that is being recorded does not count
    // until the path is filled or stroked.
    bool Drew() const { return drew_; }

private:
    // Mapping.
    QTransform PageTransform() const;
    // The leftmost factor applies first: world, then page, then device. The result is in the
    // caller's coordinates; drawing code adds base_ after it to reach the painter's own.
    QTransform Full() const { return st_.World * PageTransform() * device_; }
    void ApplyClip();
    void ClipWith(const QPainterPath& devicePath, int mode);
    // Drawing.
    QPen MakePen() const;
    QBrush MakeBrush() const;
    void Emit(const QPainterPath& path, bool fill, bool stroke, bool connect = false);
    void DrawImage(const QImage& image, const QRectF& src, const QRectF& dst, Cardinal rop);
    void FillRect(const QRectF& r, const QBrush& brush);
    // Text of characters, or (glyphs not empty) of the font's glyphs by
    // their indices.
    void DrawText(QPointF ref, const QString& text, const std::vector<double>& dx, Cardinal options, const QRectF* rect,
                  const QList<quint32>& glyphs = {});
    QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, int kind) const;
    // Objects.
    void Select(const TMetaObject& object);
    void SelectStock(Cardinal index);
    // Records.
    bool EnhancedRecord(Cardinal type, std::size_t at, std::size_t size);
    bool WindowsRecord(Word function, std::size_t at, std::size_t size);
    void EnhancedPolys(Cardinal type, std::size_t at, std::size_t size);
    void EnhancedBitmap(Cardinal type, std::size_t at, std::size_t size);
    void EnhancedText(std::size_t at, std::size_t size);
    void WindowsBitmap(Word function, std::size_t at, std::size_t size);
    void WindowsText(Word function, std::size_t at, std::size_t size);
    void WindowsGlyphText(QPointF ref, std::size_t end, std::size_t text, std::size_t count, Cardinal options,
                          const QRectF* box);
    void AddWindowsObject(TMetaObject object);
    void DeleteWindowsObject(Cardinal slot);
    void MapWindow();
    QImage DecodePackedDib(std::size_t at, std::size_t bytes);
    void BeginPlay();

    QPainter& p_;
    bool vector_;
    QRectF dest_;
    TByteReader read_;
    // The painter's transform when playback starts. Each transform set later ends in it, so a
    // scale or offset of the caller's stays in force.
    QTransform base_;
    bool baseClipped_ = false;
    // The caller's clip at the start, valid when baseClipped_ is set. ApplyClip intersects the
    // picture's clip with it.
    QPainterPath baseClip_;
    QTransform device_;  // reference device (EMF) or the WMF's unit space onto the target
    // The starting value is about 96 pixels an inch (3.78 * 25.4); PlayEnhanced replaces it when
    // the header gives usable device sizes.
    QSizeF pixelsPerMm_{3.78, 3.78};
    TMetaState st_;
    std::vector<TMetaState> saved_;
    // Keyed by the index that the creating record names in an enhanced metafile, and by slot
    // number in a Windows one.
    std::map<Cardinal, TMetaObject> objects_;
    std::set<Cardinal> freeSlots_;  // Windows metafiles: deleted slots below nextSlot_
    Cardinal nextSlot_ = 0;
    bool windows_ = false;
    bool drew_ = false;
    // While it is set, Emit adds outlines to path_ instead of drawing them.
    bool inPath_ = false;
    QPainterPath path_;   // device coordinates
    QPainterPath figure_; // the path as last ended
};

QTransform TMetafilePlayer::PageTransform() const {
    if (windows_) return QTransform();  // the window mapping is the device's
    double sx = 1, sy = 1;
    switch (st_.MapMode) {
        case 1: return QTransform();  // text: logical units are device pixels
        case 2: sx = sy = 0.1; break;        // 0.1 mm
        case 3: sx = sy = 0.01; break;       // 0.01 mm
        case 4: sx = sy = 0.254; break;      // 0.01 inch
        case 5: sx = sy = 0.0254; break;     // 0.001 inch
        case 6: sx = sy = 25.4 / 1440; break;  // twips
        default: {
            // Isotropic and anisotropic: window extent onto viewport extent.
            if (st_.WindowExt.width() == 0 || st_.WindowExt.height() == 0) return QTransform();
            // A window 1000 wide on a viewport 200 wide gives 0.2. With the window origin at 100
            // the offset is -20, so logical 100 lands on the viewport origin.
            double kx = st_.ViewportExt.width() / st_.WindowExt.width();
            double ky = st_.ViewportExt.height() / st_.WindowExt.height();
            if (st_.MapMode == 7) {
                // The isotropic mode uses the smaller scale on both axes and keeps each sign: 0.2
                // and -0.5 become 0.2 and -0.2.
                const double k = std::min(std::abs(kx), std::abs(ky));
                kx = std::copysign(k, kx), ky = std::copysign(k, ky);
            }
            return QTransform(kx, 0, 0, ky, st_.ViewportOrg.x() - st_.WindowOrg.x() * kx,
                              st_.ViewportOrg.y() - st_.WindowOrg.y() * ky);
        }
    }
    // Metric and English modes: y grows upwards.
    const double kx = sx * pixelsPerMm_.width(), ky = -sy * pixelsPerMm_.height();
    return QTransform(kx, 0, 0, ky, st_.ViewportOrg.x() - st_.WindowOrg.x() * kx,
                      st_.ViewportOrg.y() - st_.WindowOrg.y() * ky);
}

// Qt reads a clip path in the transform set at that moment, and both paths are in the coordinates
// of base_, so that comes first. The caller's clip goes in before the picture's own is intersected
// with it, which keeps the drawing inside both. The painter is left at base_, so each drawing
// method sets its own transform.
void TMetafilePlayer::ApplyClip() {
    p_.setTransform(base_);
    if (baseClipped_) {
        p_.setClipPath(baseClip_, Qt::ReplaceClip);
        p_.setClipPath(st_.Clip, Qt::IntersectClip);
    } else {
        p_.setClipPath(st_.Clip, Qt::ReplaceClip);
    }
}

// Region modes: 1 and, 2 or, 3 xor, 4 difference, 5 copy.
void TMetafilePlayer::ClipWith(const QPainterPath& devicePath, int mode) {
    QPainterPath whole;
    whole.addRect(dest_);
    // Modes 2, 3 and 5 can add area, so their result is cut to the target rectangle; 1 and 4 can
    // only take area away. An unknown mode leaves the clip as it was.
    switch (mode) {
        case 1: st_.Clip = st_.Clip.intersected(devicePath); break;
        case 2: st_.Clip = st_.Clip.united(devicePath).intersected(whole); break;
        case 3: st_.Clip = st_.Clip.subtracted(devicePath).united(devicePath.subtracted(st_.Clip)).intersected(whole); break;
        case 4: st_.Clip = st_.Clip.subtracted(devicePath); break;
        case 5: st_.Clip = devicePath.intersected(whole); break;
        default: return;
    }
    ApplyClip();
}

QPen TMetafilePlayer::MakePen() const {
    const TMetaPen& pen = st_.Pen;
    const int style = pen.Style & 0x0F;
    // Style 5 is the empty pen, and raster mode 11 leaves the target unchanged; in both cases no
    // stroke is wanted.
    if (style == 5 || st_.Rop2 == 11) return QPen(Qt::NoPen);
    QPen q(ColorOf(pen.Color));
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine,       Qt::DotLine,  Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen,     Qt::SolidLine, Qt::SolidLine};
    q.setStyle(styles[std::clamp(style, 0, 7)]);
    // A plain pen up to one unit wide stays one device pixel at any scale. A geometric pen scales
    // with the drawing unless its width is 0.
    const bool hairline = pen.Width <= 1 && !pen.Geometric;
    if (hairline || pen.Width <= 0) {
        q.setCosmetic(true);
        q.setWidthF(vector_ ? 0 : 1);
    } else {
        q.setWidthF(pen.Width);
    }
    // Caps and joins sit in separate bits above the style; with none of them set both are round.
    const int cap = pen.Style & 0x0F00, join = pen.Style & 0xF000;
    q.setCapStyle(cap == 0x100 ? Qt::SquareCap : cap == 0x200 ? Qt::FlatCap : Qt::RoundCap);
    q.setJoinStyle(join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin);
    // Raster modes 1 and 16 paint black and white whatever the pen's colour, so they are applied
    // after it.
    if (st_.Rop2 == 1) q.setColor(Qt::black);
    if (st_.Rop2 == 16) q.setColor(Qt::white);
    return q;
}

QBrush TMetafilePlayer::MakeBrush() const {
    const TMetaBrush& b = st_.Brush;
    switch (b.Style) {
        case 1: return QBrush(Qt::NoBrush);
        case 2: {
            // In the order of the hatch numbers 0 to 5; a number outside that range takes the
            // nearest entry.
            static const Qt::BrushStyle styles[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                    Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            return QBrush(ColorOf(b.Color), styles[std::clamp(b.Hatch, 0, 5)]);
        }
        case 3:
            if (!b.Pattern.isNull()) return QBrush(b.Pattern);
            return QBrush(ColorOf(b.Color));
        default: return QBrush(ColorOf(b.Color));
    }
}

// Draws a path given in logical units with the current transform, or adds
// it to the path being recorded (connect: it continues the open figure).
void TMetafilePlayer::Emit(const QPainterPath& path, bool fill, bool stroke, bool connect) {
    const QTransform full = Full();
    // The outline is mapped now, because later records may change the transform before the path is
    // used. With connect, a line joins it to the end of the open figure; otherwise it starts a
    // figure of its own.
    if (inPath_) {
        QPainterPath device = full.map(path);
        if (connect && !path_.isEmpty()) path_.connectPath(device);
        else path_.addPath(device);
        return;
    }
    drew_ = true;
    p_.setTransform(full * base_);
    if (fill) {
        QPainterPath filled = path;
        filled.setFillRule(st_.FillRule);
        // A hatch brush paints just its lines. In opaque mode the gaps show the background colour,
        // which has to go down first.
        if (st_.Brush.Style == 2 && st_.BkMode == 2) p_.fillPath(filled, ColorOf(st_.BkColor));
        p_.fillPath(filled, MakeBrush());
    }
    // The outline goes on after the fill, which would otherwise cover its inner half.
    if (stroke) p_.strokePath(path, MakePen());
}

void TMetafilePlayer::FillRect(const QRectF& r, const QBrush& brush) {
    p_.setTransform(Full() * base_);
    p_.fillRect(r, brush);
}

void TMetafilePlayer::DrawImage(const QImage& image, const QRectF& src, const QRectF& dst, Cardinal rop) {
    if (rop == RopNop) return;
    drew_ = true;
    p_.setTransform(Full() * base_);
    // These two need neither picture nor brush, so they are settled before the test for a missing
    // picture.
    if (rop == RopBlackness || rop == RopWhiteness) {
        p_.fillRect(dst, rop == RopBlackness ? Qt::black : Qt::white);
        return;
    }
    // Without a picture, the pattern copy and the merge copy fill the target with the brush and
    // the other codes leave it alone.
    if (rop == RopPatCopy || image.isNull()) {
        if (rop == RopPatCopy || rop == RopMergeCopy) p_.fillRect(dst, MakeBrush());
        return;
    }
    // Combining source and target bits needs a target made of pixels, so the raster modes are set
    // for that case alone.
    if (!vector_) {
        switch (rop) {
            case RopSrcAnd: p_.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
            case RopSrcPaint: p_.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
            case RopSrcInvert: p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
            case RopNotSrcCopy: p_.setCompositionMode(QPainter::RasterOp_NotSource); break;
            case RopDstInvert: p_.setCompositionMode(QPainter::RasterOp_NotDestination); break;
            default: break;
        }
    } else if (rop == RopSrcAnd || rop == RopDstInvert) {
        return;  // white paper: a mask ANDed onto it is what the next copy draws anyway
    }
    QRectF from = src;
    QImage picture = image;
    // Mirrored rectangles mirror the picture.
    QRectF to = dst;
    // A negative size means a mirrored side. Mirroring on both source and target cancels out:
    // source width -10 onto target width -20 draws unflipped, while 10 onto -20 flips.
    const bool flipX = (from.width() < 0) != (to.width() < 0), flipY = (from.height() < 0) != (to.height() < 0);
    from = from.normalized(), to = to.normalized();
    if (flipX || flipY) {
        // Only the part of the source inside the picture is copied: a file's
        // source rectangle can name any size, and a copy allocates all of it.
        const QRect inside = from.toAlignedRect().intersected(picture.rect());
        if (inside.isEmpty()) return;
        picture = picture.copy(inside).mirrored(flipX, flipY);
        // The copy starts at 0, 0, so the source rectangle has to be restated for it.
        from = QRectF(QPointF(0, 0), QSizeF(picture.size()));
    }
    // A picture shown at its own size is copied pixel for pixel.
    const QTransform full = Full();
    const QRectF device = full.mapRect(to);
    // Taken without rotation or shear when the mapped size is within half a unit of the source's:
    // 100 pixels shown at 100.3 are copied, not scaled. The corner is rounded to a whole position
    // so that the pixels are not smeared over their neighbours.
    if (full.isScaling() == full.isAffine() && full.m12() == 0 && full.m21() == 0 &&
        std::abs(device.width() - from.width()) < 0.5 && std::abs(device.height() - from.height()) < 0.5) {
        p_.setTransform(base_);
        p_.drawImage(QPointF(std::round(device.left()), std::round(device.top())), picture, from);
    } else {
        p_.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p_.drawImage(to, picture, from);
    }
    // The raster mode would otherwise carry over to the fills, strokes and text that follow.
    p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Arcs run counter-clockwise from the ray through start to the ray through
// end; kind 0 arc, 1 chord, 2 pie.
QPainterPath TMetafilePlayer::ArcPath(const QRectF& box, QPointF start, QPointF end, int kind) const {
    const QRectF r = box.normalized();
    const QPointF c = r.center();
    auto angle = [&](QPointF q) {
        // Qt's arc angles belong to the circle that is squeezed into the box, so the offsets are
        // weighted with the box's sides. In a box 200 by 100 around 0, 0, the corner 100, -50
        // gives atan2(10000, 10000), or 45 degrees. The sign of y is turned because y grows
        // downwards.
        return std::atan2(-(q.y() - c.y()) * r.width(), (q.x() - c.x()) * r.height()) * 180 / M_PI;
    };
    const double a0 = angle(start);
    double span = angle(end) - a0;
    // Keeps the sweep counter-clockwise: from 90 to 0 degrees is 270, not -90. Equal start and end
    // rays give the whole ellipse.
    if (span <= 0) span += 360;
    QPainterPath path;
    if (kind == 2) {
        path.moveTo(c);
        path.arcTo(r, a0, span);
        path.closeSubpath();
    } else {
        // Moves to the start of the arc first; a bare arcTo would draw a line there from 0, 0.
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, span);
        if (kind == 1) path.closeSubpath();
    }
    return path;
}

// Draws text as filled outlines. The reference point goes through the full mapping, while the
// glyphs are laid out in target units, turned by the escapement and placed at that point. The
// advances in dx are in logical units; when there are none the font's own widths are used.
void TMetafilePlayer::DrawText(QPointF ref, const QString& text, const std::vector<double>& dx, Cardinal options,
                               const QRectF* rect, const QList<quint32>& glyphIds) {
    const QTransform full = Full();
    const TMetaFont& f = st_.Font;
    // Comes before the test for empty text, since a record may use an empty string just to fill
    // its rectangle.
    if (rect != nullptr && (options & EtoOpaque)) FillRect(*rect, ColorOf(st_.BkColor));
    if (text.isEmpty() && glyphIds.isEmpty()) return;
    drew_ = true;
    // In this alignment mode the current position stands in for the record's point, and the last
    // line of the method moves it on.
    if (st_.TextAlign & TaUpdateCp) ref = st_.Position;
    // Shape the text in the target's own units, so that tiny logical units
    // keep their glyph sizes.
    const double sx = std::hypot(full.m11(), full.m12()), sy = std::hypot(full.m21(), full.m22());
    // An axis squeezed to nothing gives glyphs no size, and sx is a divisor further down.
    if (sx <= 0 || sy <= 0) return;
    QFont font(f.Face.isEmpty() ? QStringLiteral("Arial") : f.Face);
    font.setWeight(QFont::Weight(std::clamp(f.Weight == 0 ? 400 : f.Weight, 100, 900)));
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    double em = std::abs(f.Height) * sy;
    if (em == 0) em = 12 * sy;
    if (f.Height > 0) {
        // A positive height is the cell (ascent plus descent), not the em.
        QFont probe = font;
        // Measures the ratio of cell to em at a large size, where rounding hardly counts. If an em
        // of 1000 has a cell of 1150, a height of 23 becomes an em of 20.
        probe.setPixelSize(1000);
        const double cell = QFontMetricsF(probe).height();
        if (cell > 0) em = em * 1000 / cell;
    }
    // Text too small to see or absurdly large is left out, before a font of that size is made.
    if (em < 0.5 || em > 100000) return;
    // Glyphs are made at least 64 pixels high and scaled down.
    const double k = em < 64 ? 64 / em : 1;
    // Pixel sizes are whole numbers, so a small em would be rounded badly: 10.4 would become 10.
    // Enlarged by k it becomes 64, and the scale of 1 / k below brings it back to 10.4.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(em * k))));
    const QFontMetricsF metrics(font);
    const QRawFont raw = glyphIds.isEmpty() ? QRawFont() : QRawFont::fromFont(font);
    double total = 0;
    std::vector<double> advances;
    if (!dx.empty()) {
        // From logical units to the enlarged ones the glyphs are laid out in. The advances the
        // font itself gives, in the next branch, are already in those units.
        for (const double d : dx) advances.push_back(d * sx * k), total += d * sx * k;
    } else if (!glyphIds.isEmpty()) {
        for (const QPointF& advance : raw.advancesForGlyphIndexes(glyphIds)) advances.push_back(advance.x()), total += advance.x();
    } else {
        total = metrics.horizontalAdvance(text);
    }
    double x0 = 0, baseline = 0;
    // The centre value 6 contains the right bit 2, so it is tested first and with both bits;
    // otherwise centred text would be set flush right.
    if ((st_.TextAlign & TaCenter) == TaCenter) x0 = -total / 2;
    else if (st_.TextAlign & TaRight) x0 = -total;
    // The baseline value 24 likewise contains the bottom bit 8. With neither, the point is the top
    // of the text and the baseline lies one ascent below it.
    if ((st_.TextAlign & TaBaseline) == TaBaseline) baseline = 0;
    else if (st_.TextAlign & TaBottom) baseline = -metrics.descent();
    else baseline = metrics.ascent();
    // The clip and transform set for this text are undone by the restore at the end.
    p_.save();
    if (rect != nullptr && (options & EtoClipped)) {
        p_.setTransform(full * base_);
        p_.setClipRect(rect->normalized(), Qt::IntersectClip);
    }
    const QPointF at = full.map(ref);
    QTransform local;
    local.translate(at.x(), at.y());
    // Later calls apply to the glyphs first: they are shrunk, then turned, then moved. An
    // escapement of 900 is 90 degrees counter-clockwise, which is a negative angle for Qt.
    local.rotate(-f.Escapement / 10);
    local.scale(1 / k, 1 / k);
    p_.setTransform(local * base_);
    // Opaque text without an opaque rectangle gets a background the size of its own cell. Negative
    // advances can make the total negative, hence the smaller of the two ends as the left edge.
    if (st_.BkMode == 2 && (options & EtoOpaque) == 0)
        p_.fillRect(QRectF(std::min(x0, x0 + total), baseline - metrics.ascent(), std::abs(total), metrics.height()),
                    ColorOf(st_.BkColor));
    // Glyph outlines, which keep the font's pixel size whatever the
    // resolution of the target.
    QPainterPath glyphs;
    if (!glyphIds.isEmpty()) {
        double x = x0;
        for (qsizetype i = 0; i < glyphIds.size(); ++i) {
            glyphs.addPath(raw.pathForGlyph(glyphIds[i]).translated(x, baseline));
            if (std::size_t(i) < advances.size()) x += advances[std::size_t(i)];
        }
    } else if (advances.empty()) {
        // Without advances the string is set in one go, so Qt's own spacing and shaping hold.
        glyphs.addText(QPointF(x0, baseline), font, text);
    } else {
        double x = x0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const std::size_t n = static_cast<std::size_t>(i);
            // A surrogate pair is two units of the string but one character. It is drawn once and
            // takes the advances of both units.
            const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            glyphs.addText(QPointF(x, baseline), font, text.mid(i, len));
            if (n < advances.size()) x += advances[n];
            if (len == 2 && n + 1 < advances.size()) x += advances[n + 1];
            i += len - 1;
        }
    }
    p_.fillPath(glyphs, ColorOf(st_.TextColor));
    p_.restore();
    // Turns the width back into logical units: a total of 128 with k 4 and sx 2 moves the position
    // by 16.
    if (st_.TextAlign & TaUpdateCp) st_.Position = ref + QPointF(total / k / sx, 0);
}

// Copies the object's values into the state. Deleting the object, or reusing its index, does not
// disturb what is selected, and saved states keep their own copies.
void TMetafilePlayer::Select(const TMetaObject& object) {
    switch (object.Kind) {
        case TMetaObject::Pen: st_.Pen = object.PenValue; break;
        case TMetaObject::Brush: st_.Brush = object.BrushValue; break;
        case TMetaObject::Font: st_.Font = object.FontValue; break;
        default: break;
    }
}

// Stock objects: brushes 0-5, pens 6-8, fonts 10-17.
void TMetafilePlayer::SelectStock(Cardinal index) {
    // Brushes 0 to 4 run from white to black, brush 5 and pen 8 draw nothing, and all stock fonts
    // are the default TMetaFont. Any other index leaves the selection unchanged.
    static const Cardinal greys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    if (index <= 4) st_.Brush = TMetaBrush{0, 0, greys[index], {}};
    else if (index == 5) st_.Brush = TMetaBrush{1, 0, 0, {}};
    else if (index == 6) st_.Pen = TMetaPen{0, 0, 0xFFFFFF, false};
    else if (index == 7) st_.Pen = TMetaPen{0, 0, 0, false};
    else if (index == 8) st_.Pen = TMetaPen{5, 0, 0, false};
    else if (index >= 10 && index <= 17) st_.Font = TMetaFont{};
}

// --- Enhanced metafiles ---------------------------------------------------------------

void TMetafilePlayer::BeginPlay() {
    // Must run before any transform or clip is set, since it records what the caller's painter
    // had. The picture's clip starts as the whole target rectangle.
    base_ = p_.transform();
    baseClipped_ = p_.hasClipping();
    if (baseClipped_) baseClip_ = p_.clipPath();
    st_.Clip.addRect(dest_);
}

// Reads the header by fixed offsets, works out device_ from the frame and then walks the records
// from offset 0. The header is itself the first record, and EnhancedRecord passes over it.
void TMetafilePlayer::PlayEnhanced() {
    BeginPlay();
    TByteReader& r = read_;
    // The frame (0.01 mm) in reference-device pixels is what rect shows.
    const double devW = r.S32At(72), devH = r.S32At(76), mmW = r.S32At(80), mmH = r.S32At(84);
    // A device of 1920 pixels over 508 mm gives 3.78 pixels a millimetre. With any size missing,
    // the default stays.
    if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) pixelsPerMm_ = QSizeF(devW / mmW, devH / mmH);
    QRectF frame(QPointF(r.S32At(24) / 100.0 * pixelsPerMm_.width(), r.S32At(28) / 100.0 * pixelsPerMm_.height()),
                 QPointF(r.S32At(32) / 100.0 * pixelsPerMm_.width(), r.S32At(36) / 100.0 * pixelsPerMm_.height()));
    // Without a usable frame the bounds stand in. They are in pixels and include their last row
    // and column, hence the added 1.
    if (frame.width() <= 0 || frame.height() <= 0)
        frame = QRectF(QPointF(r.S32At(8), r.S32At(12)), QPointF(r.S32At(16) + 1.0, r.S32At(20) + 1.0));
    if (frame.width() <= 0 || frame.height() <= 0) return;
    // Moves the frame's corner to 0, stretches it to the target's size and moves it to the
    // target's corner. A frame 378 wide on a target 189 wide scales by 0.5.
    device_ = QTransform::fromTranslate(-frame.left(), -frame.top()) *
              QTransform::fromScale(dest_.width() / frame.width(), dest_.height() / frame.height()) *
              QTransform::fromTranslate(dest_.left(), dest_.top());
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
    ApplyClip();
    std::size_t at = 0;
    while (at < r.Size()) {
        // The limit is widened to all the bytes to read the next record's type and size, then
        // narrowed to the record's end before its fields are read.
        r.Limit(r.Size());
        const Cardinal type = r.U32At(at), size = r.U32At(at + 4);
        // Type and size alone take 8 bytes. That minimum also makes the loop move on, and
        // comparing with the bytes left avoids a sum that could wrap.
        if (r.Failed() || size < 8 || size % 4 != 0 || size > r.Size() - at) break;
        if (type == 14) break;  // EMR_EOF
        r.Limit(at + size);
        // A bad record ends playback, but what came before it stays drawn.
        if (!EnhancedRecord(type, at, size) || r.Failed()) break;
        at += size;
    }
    p_.restore();
}

// False for a record that contradicts itself: the picture ends there.
bool TMetafilePlayer::EnhancedRecord(Cardinal type, std::size_t at, std::size_t size) {
    TByteReader& r = read_;
    // Offsets count from the start of the record, whose first 8 bytes are its type and size.
    auto pt = [&](std::size_t o) { return QPointF(r.S32At(at + o), r.S32At(at + o + 4)); };
    auto rect = [&](std::size_t o) { return QRectF(pt(o), pt(o + 8)); };
    switch (type) {
        case 2: case 3: case 4: case 5: case 6: case 7: case 8:
        case 85: case 86: case 87: case 88: case 89: case 90: case 91:
            EnhancedPolys(type, at, size);
            break;
        case 9: st_.WindowExt = QSizeF(r.S32At(at + 8), r.S32At(at + 12)), st_.WindowExtSet = true; break;
        case 10: st_.WindowOrg = pt(8); break;
        case 11: st_.ViewportExt = QSizeF(r.S32At(at + 8), r.S32At(at + 12)); break;
        case 12: st_.ViewportOrg = pt(8); break;
        case 17: st_.MapMode = r.S32At(at + 8); break;
        case 18: st_.BkMode = r.S32At(at + 8); break;
        case 19: st_.FillRule = r.S32At(at + 8) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 20: st_.Rop2 = r.S32At(at + 8); break;
        case 22: st_.TextAlign = r.U32At(at + 8); break;
        case 24: st_.TextColor = r.U32At(at + 8); break;
        case 25: st_.BkColor = r.U32At(at + 8); break;
        case 27: st_.Position = pt(8); break;
        case 29: case 30: {  // EMR_EXCLUDECLIPRECT, EMR_INTERSECTCLIPRECT
            QPainterPath box;
            box.addRect(rect(8).normalized());
            // The box is mapped as a path, not as a rectangle, so that under a rotated world
            // transform the clip is slanted too.
            ClipWith(Full().map(box), type == 30 ? 1 : 4);
            break;
        }
        case 31: case 32: {  // EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX
            const double xn = r.S32At(at + 8), xd = r.S32At(at + 12), yn = r.S32At(at + 16), yd = r.S32At(at + 20);
            // A zero denominator has no meaning, and the picture ends there. Otherwise an extent
            // of 1000 scaled by 1 / 2 becomes 500.
            if (xd == 0 || yd == 0) return false;
            QSizeF& ext = type == 31 ? st_.ViewportExt : st_.WindowExt;
            ext = QSizeF(ext.width() * xn / xd, ext.height() * yn / yd);
            break;
        }
        case 33: if (saved_.size() < MaxSavedStates) saved_.push_back(st_); break;
        case 34: {
            const Integer n = r.S32At(at + 8);
            // The number counts back from the latest save. With three saved states, -2 restores
            // the second and leaves one. Numbers that are not negative, or that reach too far
            // back, change nothing. The negation is done in 64 bits because the lowest 32-bit
            // number has no positive counterpart.
            if (n >= 0 || std::size_t(-Int64(n)) > saved_.size()) break;
            saved_.resize(saved_.size() - std::size_t(-Int64(n)) + 1);
            st_ = saved_.back();
            saved_.pop_back();
            // The painter still has the clip from before the restore.
            ApplyClip();
            break;
        }
        case 35: case 36: {  // EMR_SETWORLDTRANSFORM, EMR_MODIFYWORLDTRANSFORM
            const QTransform x(FiniteF32(r, at + 8), FiniteF32(r, at + 12), FiniteF32(r, at + 16),
                               FiniteF32(r, at + 20), FiniteF32(r, at + 24), FiniteF32(r, at + 28));
            // A set record acts as mode 4, replace. Mode 1 resets, mode 2 applies the new
            // transform before the present one, and mode 3 applies it after.
            const Cardinal mode = type == 35 ? 4 : r.U32At(at + 32);
            if (mode == 1) st_.World = QTransform();
            else if (mode == 2) st_.World = x * st_.World;
            else if (mode == 3) st_.World = st_.World * x;
            else if (mode == 4) st_.World = x;
            break;
        }
        case 37: {
            const Cardinal index = r.U32At(at + 8);
            // The high bit marks a stock object, which has no entry in the table. An index with no
            // object behind it leaves the selection alone.
            if (index & 0x80000000u) SelectStock(index & 0x7FFFFFFF);
            else if (auto found = objects_.find(index); found != objects_.end()) Select(found->second);
            break;
        }
        case 38: {  // EMR_CREATEPEN
            TMetaObject o;
            o.Kind = TMetaObject::Pen;
            // The width is stored as a point whose x counts; the colour follows its y, at offset
            // 24.
            o.PenValue = TMetaPen{r.S32At(at + 12), double(r.S32At(at + 16)), r.U32At(at + 24), false};
            objects_[r.U32At(at + 8)] = o;
            break;
        }
        case 95: {  // EMR_EXTCREATEPEN
            TMetaObject o;
            o.Kind = TMetaObject::Pen;
            const Cardinal style = r.U32At(at + 28);
            // The low 16 bits hold the line style, caps and joins, and bit 0x10000 marks a
            // geometric pen, whose width scales with the drawing.
            o.PenValue = TMetaPen{static_cast<int>(style & 0xFFFF), double(r.U32At(at + 32)), r.U32At(at + 40),
                                  (style & 0x10000) != 0};
            if (r.U32At(at + 36) == 1) o.PenValue.Style = 5;  // a hollow brush draws nothing
            objects_[r.U32At(at + 8)] = o;
            break;
        }
        case 39: {  // EMR_CREATEBRUSHINDIRECT
            TMetaObject o;
            o.Kind = TMetaObject::Brush;
            const Cardinal style = r.U32At(at + 12);
            // Any style other than hollow (1) and hatched (2) is treated as solid.
            o.BrushValue = TMetaBrush{style == 1 ? 1 : style == 2 ? 2 : 0, r.S32At(at + 20), r.U32At(at + 16), {}};
            objects_[r.U32At(at + 8)] = o;
            break;
        }
        case 93: case 94: {  // EMR_CREATEMONOBRUSH, EMR_CREATEDIBPATTERNBRUSHPT
            TMetaObject o;
            o.Kind = TMetaObject::Brush;
            o.BrushValue.Style = 3;
            const Cardinal bmi = r.U32At(at + 16), cbBmi = r.U32At(at + 20);
            const Cardinal bits = r.U32At(at + 24), cbBits = r.U32At(at + 28);
            // Offsets count from the start of the record. Each is checked before it is subtracted,
            // so no sum can wrap. When a block does not fit, the brush is still stored, without a
            // pattern, and paints its default white.
            if (bmi <= size && cbBmi <= size - bmi && bits <= size && cbBits <= size - bits)
                o.BrushValue.Pattern = DecodeDib(r, at + bmi, cbBmi, at + bits, cbBits);
            objects_[r.U32At(at + 8)] = o;
            break;
        }
        case 82: {  // EMR_EXTCREATEFONTINDIRECTW
            // The font description of 92 bytes follows the type, size and index. Its face name is
            // up to 32 UTF-16 units, ended early by a zero.
            if (size < 12 + 92) return false;
            TMetaObject o;
            o.Kind = TMetaObject::Font;
            TMetaFont& f = o.FontValue;
            f.Height = r.S32At(at + 12), f.Width = r.S32At(at + 16), f.Escapement = r.S32At(at + 20);
            f.Weight = r.S32At(at + 28), f.Italic = r.U8At(at + 32) != 0, f.Underline = r.U8At(at + 33) != 0;
            f.StrikeOut = r.U8At(at + 34) != 0, f.Charset = r.U8At(at + 35);
            QString face;
            for (std::size_t k = 0; k < 32; ++k) {
                const Word c = r.U16At(at + 40 + 2 * k);
                if (c == 0) break;
                face += QChar(c);
            }
            f.Face = face;
            objects_[r.U32At(at + 8)] = o;
            break;
        }
        case 40: objects_.erase(r.U32At(at + 8)); break;
        case 42: case 43: case 44: {  // EMR_ELLIPSE, EMR_RECTANGLE, EMR_ROUNDRECT
            QPainterPath path;
            const QRectF box = rect(8).normalized();
            // For the rounded rectangle the record gives the full width and height of the corner
            // ellipse, and Qt wants radii, so both are halved.
            if (type == 42) path.addEllipse(box);
            else if (type == 43) path.addRect(box);
            else path.addRoundedRect(box, r.S32At(at + 24) / 2.0, r.S32At(at + 28) / 2.0);
            Emit(path, true, true);
            break;
        }
        case 45: case 46: case 47: case 55: {  // EMR_ARC, EMR_CHORD, EMR_PIE, EMR_ARCTO
            const QPainterPath path = ArcPath(rect(8), pt(24), pt(32), type == 46 ? 1 : type == 47 ? 2 : 0);
            // Chords and pies are closed and get filled; the two arcs are just stroked. The last
            // type also continues an open figure and leaves the current position at its end.
            Emit(path, type == 46 || type == 47, true, type == 55);
            if (type == 55) st_.Position = path.currentPosition();
            break;
        }
        case 54: {  // EMR_LINETO
            QPainterPath path(st_.Position);
            path.lineTo(pt(8));
            Emit(path, false, true, true);
            // The position moves even while a path is being recorded, so that the next line starts
            // at the right place.
            st_.Position = pt(8);
            break;
        }
        case 58: break;  // miter limit: Qt's default serves
        case 59: inPath_ = true, path_ = QPainterPath(); break;
        // The finished path waits in figure_ until a fill, stroke or clip record uses it up, while
        // a record that begins a path clears path_ alone. Type 68 throws both away.
        case 60: inPath_ = false, figure_ = path_; break;
        case 61: if (inPath_) path_.closeSubpath(); break;
        case 68: inPath_ = false, path_ = figure_ = QPainterPath(); break;
        case 62: case 63: case 64: {  // EMR_FILLPATH, EMR_STROKEANDFILLPATH, EMR_STROKEPATH
            const QTransform full = Full();
            // The figure is in device coordinates but Emit expects logical ones, so it is mapped
            // back here and forward again there. This keeps pen widths and brushes in logical
            // units, and it needs a transform that can be inverted.
            if (!full.isInvertible()) break;
            // Emit would otherwise add the outline to the recorded path instead of drawing it.
            inPath_ = false;
            Emit(full.inverted().map(figure_), type != 64, type != 62);
            figure_ = QPainterPath();
            break;
        }
        case 67: {  // EMR_SELECTCLIPPATH
            QPainterPath clip = figure_;
            // The fill rule decides which parts of a self-crossing path count as inside. The
            // figure is already in device coordinates and is not mapped again.
            clip.setFillRule(st_.FillRule);
            ClipWith(clip, r.S32At(at + 8));
            figure_ = QPainterPath();
            break;
        }
        case 75: {  // EMR_EXTSELECTCLIPRGN: rectangles in device units
            const Cardinal bytes = r.U32At(at + 8);
            const int mode = r.S32At(at + 12);
            // No region data with the copy mode means no clip of the picture's own, so the whole
            // target is open again; with other modes the record changes nothing.
            if (bytes == 0) {
                if (mode == 5) {
                    st_.Clip = QPainterPath();
                    st_.Clip.addRect(dest_);
                    ApplyClip();
                }
                break;
            }
            const Cardinal count = r.U32At(at + 16 + 8);
            // The region data starts at offset 16 with a header of 32 bytes, followed by 16 bytes
            // a rectangle: 64 bytes hold two. A count that claims more ends the picture.
            if (bytes > size - 16 || bytes < 32 || count > (bytes - 32) / 16) return false;
            QPainterPath region;
            if (count > MaxRegionRects) {
                region.addRect(rect(32).normalized());  // the region's bounding box
            } else {
                for (Cardinal k = 0; k < count; ++k) region.addRect(rect(48 + std::size_t(k) * 16).normalized());
                // Counts overlapping rectangles as one area; with the odd-even rule the overlap
                // would be a hole.
                region.setFillRule(Qt::WindingFill);
                region = region.simplified();
            }
            // Regions are in device units, so the world and page transforms are left out.
            ClipWith(device_.map(region), mode);
            break;
        }
        case 76: case 77: case 80: case 81: case 114: EnhancedBitmap(type, at, size); break;
        case 83: case 84: EnhancedText(at, size); break;
        default: break;  // palettes, colour management, comments and the rest draw nothing
    }
    return true;
}

// EMR_POLY* records: bounds, then a count and 32-bit points, or 16-bit
// points (types 85-91); the POLYPOLY forms carry a count per figure first.
void TMetafilePlayer::EnhancedPolys(Cardinal type, std::size_t at, std::size_t size) {
    TByteReader& r = read_;
    const bool small = type >= 85;
    // Folds the 16-bit types onto the 32-bit ones: 85 becomes 2 and 91 becomes 8. The values are 2
    // curves, 3 polygon, 4 lines, 5 curves and 6 lines from the current position, 7 several lines
    // and 8 several polygons.
    const Cardinal base = small ? type - 83 : type;  // 2..8
    const std::size_t pointSize = small ? 4 : 8;
    std::vector<Cardinal> counts;
    std::size_t points;
    Cardinal total;
    if (base == 7 || base == 8) {
        const Cardinal figures = r.U32At(at + 24);
        total = r.U32At(at + 28);
        if (figures > (size - 32) / 4) return r.SetFailed();
        for (Cardinal k = 0; k < figures; ++k) counts.push_back(r.U32At(at + 32 + std::size_t(k) * 4));
        points = 32 + std::size_t(figures) * 4;
    } else {
        total = r.U32At(at + 24);
        counts.push_back(total);
        points = 28;
    }
    // Checked before any point is read. A 16-bit record of 44 bytes with its points at 28 has room
    // for (44 - 28) / 4 = 4.
    if (points > size || total > (size - points) / pointSize) return r.SetFailed();
    auto point = [&](std::size_t k) {
        const std::size_t o = at + points + k * pointSize;
        return small ? QPointF(r.S16At(o), r.S16At(o + 2)) : QPointF(r.S32At(o), r.S32At(o + 4));
    };
    QPainterPath path;
    std::size_t next = 0;
    for (const Cardinal count : counts) {
        // The figures share one list of points, so their counts together may not exceed the total.
        if (count > total - next) return r.SetFailed();
        if (count == 0) continue;
        const bool to = base == 5 || base == 6;  // continue from the current position
        std::size_t k = next;
        // Here every stored point is a target. The other forms spend their first point on the
        // start.
        if (to) path.moveTo(st_.Position);
        else path.moveTo(point(k++));
        if (base == 2 || base == 5) {
            // Each curve takes two control points and an end point. With seven points, one is the
            // start and six make two curves; one or two left over are ignored.
            for (; k + 2 < next + count; k += 3) path.cubicTo(point(k), point(k + 1), point(k + 2));
        } else {
            for (; k < next + count; ++k) path.lineTo(point(k));
        }
        if (base == 3 || base == 8) path.closeSubpath();
        next += count;
    }
    const bool filled = base == 3 || base == 8;
    // The figures go out as one path, so the fill rule works across them and an inner polygon can
    // cut a hole.
    Emit(path, filled, true, base == 5 || base == 6);
    if (base == 5 || base == 6) st_.Position = path.currentPosition();
}

void TMetafilePlayer::EnhancedBitmap(Cardinal type, std::size_t at, std::size_t size) {
    TByteReader& r = read_;
    QRectF dst, src;
    Cardinal rop, bmi, cbBmi, bits, cbBits;
    // The two groups of records keep their bitmap offsets and rectangles in different places; this
    // part brings them to one form for the shared steps below.
    if (type == 80 || type == 81) {  // EMR_SETDIBITSTODEVICE, EMR_STRETCHDIBITS
        bmi = r.U32At(at + 48), cbBmi = r.U32At(at + 52), bits = r.U32At(at + 56), cbBits = r.U32At(at + 60);
        src = QRectF(r.S32At(at + 32), r.S32At(at + 36), r.S32At(at + 40), r.S32At(at + 44));
        if (type == 81) {
            rop = r.U32At(at + 68);
            dst = QRectF(r.S32At(at + 24), r.S32At(at + 28), r.S32At(at + 72), r.S32At(at + 76));
        } else {
            rop = RopSrcCopy;
            // This record has no target size, so the source size serves, in logical units.
            dst = QRectF(r.S32At(at + 24), r.S32At(at + 28), src.width(), src.height());
        }
    } else {  // EMR_BITBLT, EMR_STRETCHBLT, EMR_ALPHABLEND
        dst = QRectF(r.S32At(at + 24), r.S32At(at + 28), r.S32At(at + 32), r.S32At(at + 36));
        // In the alpha blend record these four bytes hold the blend settings, not a raster
        // operation.
        rop = type == 114 ? RopSrcCopy : r.U32At(at + 40);
        bmi = r.U32At(at + 84), cbBmi = r.U32At(at + 88), bits = r.U32At(at + 92), cbBits = r.U32At(at + 96);
        src = QRectF(r.S32At(at + 44), r.S32At(at + 48), dst.width(), dst.height());
        // The plain copy has no source size and uses the target's. The stretching and blending
        // records carry one after the bitmap offsets.
        if (type != 76) src.setSize(QSizeF(r.S32At(at + 100), r.S32At(at + 104)));
        if (cbBmi == 0) {  // no source: a pattern fill
            DrawImage(QImage(), src, dst, rop);
            return;
        }
    }
    // The bitmap's offsets count from the start of the record; both blocks must lie within it
    // before the decoder sees them.
    if (r.Failed() || bmi > size || cbBmi > size - bmi || bits > size || cbBits > size - bits) return r.SetFailed();
    QImage image = DecodeDib(r, at + bmi, cbBmi, at + bits, cbBits);
    if (image.isNull()) return;
    if (type == 80 || type == 81) {
        // Source rows count from the bottom of a bottom-up bitmap.
        const bool bottomUp = r.S32At(at + bmi + 8) > 0 && r.U32At(at + bmi) != 12;
        // For a picture 100 high, a source with top 10 and height 30 counted from the bottom
        // starts at 100 - 10 - 30 = 60 from the top.
        if (bottomUp) src.moveTop(image.height() - src.top() - src.height());
    }
    if (type == 114) {
        const Byte constant = r.U8At(at + 42), format = r.U8At(at + 43);
        // Without the per-pixel flag the fourth byte means nothing; going through a format without
        // alpha makes each pixel opaque.
        if (!(format & 1)) image = image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
        else image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_ARGB32);
        // The constant scales the whole picture: 128 gives about half. It is set back to 1 after
        // the draw, or later records would be faded too.
        p_.setOpacity(constant / 255.0);
        DrawImage(image, src, dst, rop);
        p_.setOpacity(1);
        return;
    }
    DrawImage(OpaqueUnlessRunLength(image, r, at + bmi), src, dst, rop);
}

void TMetafilePlayer::EnhancedText(std::size_t at, std::size_t size) {
    TByteReader& r = read_;
    // The fixed fields end at 76, after the offset of the advances.
    if (size < 76) return r.SetFailed();
    const QPointF ref(r.S32At(at + 36), r.S32At(at + 40));
    const Cardinal chars = r.U32At(at + 44), offString = r.U32At(at + 48), options = r.U32At(at + 52);
    const QRectF box(QPointF(r.S32At(at + 56), r.S32At(at + 60)), QPointF(r.S32At(at + 64), r.S32At(at + 68)));
    const Cardinal offDx = r.U32At(at + 72);
    const bool wide = r.U32At(at) == 84;
    const std::size_t unit = wide ? 2 : 1;
    // The string must lie inside the record. The count is compared first, and a wide character
    // takes two bytes.
    if (chars > size || offString > size || chars * unit > size - offString) return r.SetFailed();
    QString text;
    if (wide) {
        for (Cardinal k = 0; k < chars; ++k) text += QChar(r.U16At(at + offString + std::size_t(k) * 2));
    } else {
        // Narrow text is read in the code page of the selected font's character set, so the font
        // must have been selected before this record.
        const std::string bytes(reinterpret_cast<const char*>(r.DataAt(at + offString)), chars);
        const WideString w = qrv::ToWide(bytes, static_cast<unsigned>(CharsetToCodePage(st_.Font.Charset)));
        text = QString::fromUtf16(w.data(), static_cast<qsizetype>(w.size()));
    }
    // Glyph indices name glyphs of the font rather than characters.
    QList<quint32> glyphs;
    // Each 16-bit unit is passed on as a glyph number and the text is emptied, so DrawText looks
    // up outlines directly. A narrow string with this option draws no glyphs.
    if ((options & EtoGlyphIndex) && wide) {
        for (const QChar c : std::as_const(text)) glyphs.push_back(c.unicode());
        text.clear();
    } else if (options & EtoGlyphIndex) {
        text.clear();
    }
    std::vector<double> dx;
    // With this option each advance is a pair of x and y, and only x is used. Advances that are
    // absent or do not fit in the record leave dx empty, and the font's own widths apply.
    const std::size_t step = (options & EtoPdy) ? 8 : 4;
    if (offDx != 0 && offDx <= size && chars <= (size - offDx) / step)
        for (Cardinal k = 0; k < chars; ++k) dx.push_back(r.S32At(at + offDx + std::size_t(k) * step));
    // A rectangle without width or height is treated as none, so it neither fills nor clips.
    const bool hasRect = (options & (EtoOpaque | EtoClipped)) != 0 && box.width() != 0 && box.height() != 0;
    DrawText(ref, text, dx, options, hasRect ? &box : nullptr, glyphs);
}

// --- Windows metafiles ---------------------------------------------------------------

void TMetafilePlayer::PlayWindows(std::size_t start) {
    BeginPlay();
    // Makes PageTransform return the identity, since MapWindow puts the whole window mapping into
    // device_.
    windows_ = true;
    TByteReader& r = read_;
    // Logical units map onto rect from the window, which starts as the
    // placeable box.
    if (start == 22) {
        // The placeable box stands at offsets 6 to 12 as left, top, right and bottom.
        st_.WindowOrg = QPointF(r.S16At(6), r.S16At(8));
        st_.WindowExt = QSizeF(double(r.S16At(10)) - r.S16At(6), double(r.S16At(12)) - r.S16At(8));
    } else {
        // Without a box, one logical unit is one unit of the target until a window record says
        // otherwise.
        st_.WindowExt = dest_.size();
    }
    MapWindow();
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
    ApplyClip();
    // The header gives its own length in 16-bit words: 9 words are 18 bytes, so after a placeable
    // header the records start at 22 + 18 = 40.
    std::size_t at = start + std::size_t(r.U16At(start + 2)) * 2;
    while (at < r.Size()) {
        r.Limit(r.Size());
        const Cardinal words = r.U32At(at);
        const Word function = r.U16At(at + 4);
        // Sizes count 16-bit words and include the three of the size and function fields, so a
        // smaller number is damaged and could keep the loop in place.
        if (r.Failed() || words < 3 || words > (r.Size() - at) / 2) break;
        if (function == 0) break;  // META_EOF
        r.Limit(at + std::size_t(words) * 2);
        if (!WindowsRecord(function, at, std::size_t(words) * 2) || r.Failed()) break;
        at += std::size_t(words) * 2;
    }
    p_.restore();
}

// The lowest free slot takes every object a record creates.
void TMetafilePlayer::AddWindowsObject(TMetaObject object) {
    // Later records name objects by slot, so the numbering must match that of the program that
    // wrote them. After objects 0, 1 and 2, deleting 1 gives the next object slot 1 and the one
    // after it slot 3. The set is ordered, so its first entry is the lowest.
    Cardinal slot = nextSlot_;
    if (!freeSlots_.empty()) {
        slot = *freeSlots_.begin();
        freeSlots_.erase(freeSlots_.begin());
    } else {
        ++nextSlot_;
    }
    objects_[slot] = std::move(object);
}

void TMetafilePlayer::DeleteWindowsObject(Cardinal slot) {
    // A slot is freed only if it held an object; a stray number would otherwise be handed out
    // later.
    if (objects_.erase(slot) != 0) freeSlots_.insert(slot);
}

// The device of a Windows metafile is its window stretched over rect.
void TMetafilePlayer::MapWindow() {
    const QSizeF ext = st_.WindowExt;
    // An empty window cannot be stretched, so the mapping before it stays. Call this after any
    // change of the window origin or extent, a restore included. A window 1000 wide on a target
    // 200 wide scales by 0.2.
    if (ext.width() == 0 || ext.height() == 0) return;
    device_ = QTransform::fromTranslate(-st_.WindowOrg.x(), -st_.WindowOrg.y()) *
              QTransform::fromScale(dest_.width() / ext.width(), dest_.height() / ext.height()) *
              QTransform::fromTranslate(dest_.left(), dest_.top());
}

// Carries out one record of a Windows metafile and returns false where it contradicts itself,
// which ends playback. Parameters mostly stand in reverse order of the drawing call, so y comes
// before x and the last argument first. Path recording belongs to the enhanced records, so Emit
// draws at once here.
bool TMetafilePlayer::WindowsRecord(Word function, std::size_t at, std::size_t size) {
    TByteReader& r = read_;
    const std::size_t a = at + 6;  // parameters
    auto s = [&](std::size_t k) { return double(r.S16At(a + 2 * k)); };
    // Whether the record holds this many parameter words after its 6 bytes of size and function.
    auto needs = [&](std::size_t words) { return size >= 6 + words * 2; };
    switch (function) {
        case 0x001E: if (saved_.size() < MaxSavedStates) saved_.push_back(st_); break;
        case 0x0127: {
            if (!needs(1)) return false;
            const int n = r.S16At(a);
            if (n >= 0 || std::size_t(-n) > saved_.size()) break;
            // Drops the newer saves and keeps the wanted one on top, as the enhanced restore does.
            saved_.resize(saved_.size() - std::size_t(-n) + 1);
            st_ = saved_.back();
            saved_.pop_back();
            // device_ is not part of the saved state and must be worked out from the restored
            // window.
            MapWindow();
            ApplyClip();
            break;
        }
        case 0x0102: st_.BkMode = r.S16At(a); break;
        case 0x0104: st_.Rop2 = r.S16At(a); break;
        case 0x0106: st_.FillRule = r.S16At(a) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 0x012E: st_.TextAlign = r.U16At(a); break;
        case 0x0201: st_.BkColor = r.U32At(a); break;
        case 0x0209: st_.TextColor = r.U32At(a); break;
        case 0x020B: st_.WindowOrg = QPointF(s(1), s(0)), MapWindow(); break;
        case 0x020C: st_.WindowExt = QSizeF(s(1), s(0)), MapWindow(); break;
        case 0x020F: st_.WindowOrg += QPointF(s(1), s(0)), MapWindow(); break;
        case 0x0410:  // META_SCALEWINDOWEXT: y denominator, y numerator, x denominator, x numerator
            if (s(0) == 0 || s(2) == 0) return false;
            // Width takes the words 3 and 2, height the words 1 and 0, numerator over denominator
            // each time.
            st_.WindowExt = QSizeF(st_.WindowExt.width() * s(3) / s(2), st_.WindowExt.height() * s(1) / s(0));
            MapWindow();
            break;
        case 0x0214: st_.Position = QPointF(s(1), s(0)); break;
        case 0x0213: {
            QPainterPath path(st_.Position);
            path.lineTo(s(1), s(0));
            Emit(path, false, true);
            st_.Position = QPointF(s(1), s(0));
            break;
        }
        case 0x0415: case 0x0416: {  // META_EXCLUDECLIPRECT, META_INTERSECTCLIPRECT
            if (!needs(4)) return false;
            QPainterPath box;
            // The words are bottom, right, top and left.
            box.addRect(QRectF(QPointF(s(3), s(2)), QPointF(s(1), s(0))).normalized());
            ClipWith(Full().map(box), function == 0x0416 ? 1 : 4);
            break;
        }
        case 0x012C: {  // META_SELECTCLIPREGION: region 0 restores the whole picture
            st_.Clip = QPainterPath();
            st_.Clip.addRect(dest_);
            ApplyClip();
            break;
        }
        case 0x0418: case 0x041B: case 0x061C: {  // ellipse, rectangle, rounded rectangle
            // The rounded rectangle has its corner height and width first, which shifts the box by
            // two words.
            const std::size_t first = function == 0x061C ? 2 : 0;
            if (!needs(first + 4)) return false;
            const QRectF box = QRectF(QPointF(s(first + 3), s(first + 2)), QPointF(s(first + 1), s(first))).normalized();
            QPainterPath path;
            if (function == 0x0418) path.addEllipse(box);
            else if (function == 0x041B) path.addRect(box);
            else path.addRoundedRect(box, s(1) / 2, s(0) / 2);
            Emit(path, true, true);
            break;
        }
        case 0x0817: case 0x081A: case 0x0830: {  // arc, pie, chord
            if (!needs(8)) return false;
            // The words run from the end ray through the start ray to the box, each as y before x.
            const QRectF box(QPointF(s(7), s(6)), QPointF(s(5), s(4)));
            const int kind = function == 0x0817 ? 0 : function == 0x081A ? 2 : 1;
            Emit(ArcPath(box, QPointF(s(3), s(2)), QPointF(s(1), s(0)), kind), kind != 0, true);
            break;
        }
        case 0x0324: case 0x0325: {  // META_POLYGON, META_POLYLINE
            const std::size_t count = r.U16At(a);
            // One word for the count and two a point: four points need nine. Here points are
            // stored as x, then y.
            if (!needs(1 + count * 2)) return false;
            if (count == 0) break;
            QPainterPath path(QPointF(s(1), s(2)));
            for (std::size_t k = 1; k < count; ++k) path.lineTo(s(1 + 2 * k), s(2 + 2 * k));
            if (function == 0x0324) path.closeSubpath();
            Emit(path, function == 0x0324, true);
            break;
        }
        case 0x0538: {  // META_POLYPOLYGON
            const std::size_t figures = r.U16At(a);
            if (!needs(1 + figures)) return false;
            // All the counts come first, then the points of all figures in one run. With two
            // figures the points start at word 3, and after a figure of three points the next
            // starts at word 9.
            std::size_t k = 1 + figures;
            QPainterPath path;
            for (std::size_t f = 0; f < figures; ++f) {
                const std::size_t count = r.U16At(a + 2 + 2 * f);
                if (!needs(k + count * 2)) return false;
                if (count == 0) continue;
                path.moveTo(s(k), s(k + 1));
                for (std::size_t n = 1; n < count; ++n) path.lineTo(s(k + 2 * n), s(k + 2 * n + 1));
                path.closeSubpath();
                k += count * 2;
            }
            // One path for all polygons, so that the fill rule can leave holes between them.
            Emit(path, true, true);
            break;
        }
        case 0x02FA: {  // META_CREATEPENINDIRECT
            if (!needs(5)) return false;
            TMetaObject o;
            o.Kind = TMetaObject::Pen;
            // The width is a point whose y, in word 2, is passed over; the colour follows at byte
            // 6.
            o.PenValue = TMetaPen{static_cast<int>(r.U16At(a)), s(1), r.U32At(a + 6), false};
            AddWindowsObject(std::move(o));
            break;
        }
        case 0x02FC: {  // META_CREATEBRUSHINDIRECT
            if (!needs(4)) return false;
            TMetaObject o;
            o.Kind = TMetaObject::Brush;
            const Word style = r.U16At(a);
            o.BrushValue = TMetaBrush{style == 1 ? 1 : style == 2 ? 2 : 0, r.S16At(a + 6), r.U32At(a + 2), {}};
            AddWindowsObject(std::move(o));
            break;
        }
        case 0x0142: {  // META_DIBCREATEPATTERNBRUSH
            TMetaObject o;
            o.Kind = TMetaObject::Brush;
            o.BrushValue.Style = 3;
            // Two words, the style and the colour usage, come before the bitmap, which so starts 6
            // + 4 bytes into the record. A brush that cannot be decoded still takes its slot.
            if (size > 10) o.BrushValue.Pattern = DecodePackedDib(at + 10, size - 10);
            AddWindowsObject(std::move(o));
            break;
        }
        case 0x02FB: {  // META_CREATEFONTINDIRECT
            if (!needs(9)) return false;
            TMetaObject o;
            o.Kind = TMetaObject::Font;
            TMetaFont& f = o.FontValue;
            // The weight is the fifth word; the fourth is not read.
            f.Height = s(0), f.Width = s(1), f.Escapement = s(2), f.Weight = r.S16At(a + 8);
            f.Italic = r.U8At(a + 10) != 0, f.Underline = r.U8At(a + 11) != 0, f.StrikeOut = r.U8At(a + 12) != 0;
            f.Charset = r.U8At(a + 13);
            std::string face;
            // The name has up to 32 bytes, and a record may end before that; a zero byte ends it
            // too.
            for (std::size_t k = 18; k < 18 + 32 && a + k < at + size; ++k) {
                const Byte c = r.U8At(a + k);
                if (c == 0) break;
                face += static_cast<char>(c);
            }
            const WideString w = qrv::ToWide(face, 1252);
            f.Face = QString::fromUtf16(w.data(), static_cast<qsizetype>(w.size()));
            AddWindowsObject(std::move(o));
            break;
        }
        case 0x00F7: case 0x01F9: case 0x06FF:  // palette, pattern brush, region: slots only
            AddWindowsObject(TMetaObject{});
            break;
        case 0x012D: {
            if (auto found = objects_.find(r.U16At(a)); found != objects_.end()) Select(found->second);
            break;
        }
        case 0x01F0: DeleteWindowsObject(r.U16At(a)); break;
        case 0x061D: {  // META_PATBLT
            if (!needs(6)) return false;
            // The operation takes two words, then come height, width, top and left.
            DrawImage(QImage(), QRectF(), QRectF(s(5), s(4), s(3), s(2)), r.U32At(a));
            break;
        }
        case 0x0940: case 0x0B41: case 0x0F43: WindowsBitmap(function, at, size); break;
        case 0x0521: case 0x0A32: WindowsText(function, at, size); break;
        default: break;  // escapes, palettes, mapper flags and the rest draw nothing
    }
    return true;
}

// A packed bitmap: information header, colours (or masks), then the rows.
QImage TMetafilePlayer::DecodePackedDib(std::size_t at, std::size_t bytes) {
    // Works out how long the header and colours are, since the rows follow them directly and no
    // offset is stored. DecodeDib then gets the two parts separately.
    TByteReader& r = read_;
    const Cardinal header = r.U32At(at);
    std::size_t info;
    if (header == 12) {
        const int bpp = r.U16At(at + 10);
        // Three bytes a colour: an 8-bit bitmap has its rows at 12 + 256 * 3 = 780. Above 8 bits
        // there is no table.
        info = 12 + (bpp <= 8 ? (std::size_t(1) << std::clamp(bpp, 0, 8)) * 3 : 0);
    } else {
        const int bpp = r.U16At(at + 14);
        const Cardinal compression = r.U32At(at + 16), used = r.U32At(at + 32);
        if (header < 40 || header > bytes || used > 256) return QImage();
        // Four bytes a colour: a 4-bit bitmap that names no count has its rows at 40 + 16 * 4 =
        // 104. A named count shortens the table.
        info = header + (bpp <= 8 ? (used != 0 ? used : (std::size_t(1) << std::clamp(bpp, 0, 8))) * 4 : 0);
        // The three colour masks stand between a 40-byte header and the rows.
        if (compression == 3 && header == 40) info += 12;
    }
    if (r.Failed() || info > bytes) return QImage();
    return DecodeDib(r, at, info, at + info, bytes - info);
}

void TMetafilePlayer::WindowsBitmap(Word function, std::size_t at, std::size_t size) {
    TByteReader& r = read_;
    const std::size_t a = at + 6;
    auto s = [&](std::size_t k) { return double(r.S16At(a + 2 * k)); };
    const Cardinal rop = r.U32At(a);
    QRectF src, dst;
    std::size_t dib;
    if (function == 0x0940) {  // META_DIBBITBLT
        // The size tells the two forms apart: 6 bytes and nine words leave no room for a bitmap.
        // This form has one more word before the rectangle, so its fields lie one further on than
        // below.
        if (size == 24) {  // no bitmap: a pattern operation
            DrawImage(QImage(), QRectF(), QRectF(s(8), s(7), s(6), s(5)), rop);
            return;
        }
        src = QRectF(s(3), s(2), s(5), s(4)), dst = QRectF(s(7), s(6), s(5), s(4)), dib = a + 16;
    } else if (function == 0x0B41) {  // META_DIBSTRETCHBLT
        // The same difference here: eleven words without a bitmap, and the target rectangle one
        // word further on.
        if (size == 28) {
            DrawImage(QImage(), QRectF(), QRectF(s(10), s(9), s(8), s(7)), rop);
            return;
        }
        src = QRectF(s(5), s(4), s(3), s(2)), dst = QRectF(s(9), s(8), s(7), s(6)), dib = a + 20;
    } else {  // META_STRETCHDIB
        // This record has a colour usage word after the operation, which moves every field on by
        // one.
        src = QRectF(s(6), s(5), s(4), s(3)), dst = QRectF(s(10), s(9), s(8), s(7)), dib = a + 22;
    }
    if (r.Failed() || dib >= at + size) return r.SetFailed();
    QImage image = DecodePackedDib(dib, at + size - dib);
    if (image.isNull()) return;
    // In this record the source rows of a bottom-up bitmap count from the bottom, so the top is
    // turned over as in EnhancedBitmap.
    if (function == 0x0F43 && r.S32At(dib + 8) > 0 && r.U32At(dib) != 12)
        src.moveTop(image.height() - src.top() - src.height());
    DrawImage(OpaqueUnlessRunLength(image, r, dib), src, dst, rop);
}

void TMetafilePlayer::WindowsText(Word function, std::size_t at, std::size_t size) {
    TByteReader& r = read_;
    const std::size_t a = at + 6;
    auto s = [&](std::size_t k) { return double(r.S16At(a + 2 * k)); };
    QPointF ref;
    std::size_t count, text;
    Cardinal options = 0;
    QRectF box;
    bool hasRect = false;
    if (function == 0x0521) {  // META_TEXTOUT: count, string, y, x
        count = r.U16At(a);
        text = a + 2;
        // The string is padded to whole words: 5 characters take 6 bytes, and y and x follow.
        const std::size_t after = text + (count + 1) / 2 * 2;
        ref = QPointF(r.S16At(after + 2), r.S16At(after));
    } else {  // META_EXTTEXTOUT: y, x, count, options, [rectangle], string, [advances]
        ref = QPointF(s(1), s(0));
        count = r.U16At(a + 4);
        options = r.U16At(a + 6);
        text = a + 8;
        // The rectangle is present only with one of these options. It takes 8 bytes before the
        // string, as left, top, right and bottom.
        if (options & (EtoOpaque | EtoClipped)) {
            box = QRectF(QPointF(s(4), s(5)), QPointF(s(6), s(7)));
            hasRect = box.width() != 0 && box.height() != 0;
            text += 8;
        }
    }
    // The string must be inside the record before its bytes are taken through a pointer.
    if (r.Failed() || !r.Has(text, count)) return r.SetFailed();
    if (function == 0x0A32 && (options & EtoGlyphIndex)) return WindowsGlyphText(ref, at + size, text, count, options,
                                                                                hasRect ? &box : nullptr);
    const std::string bytes(reinterpret_cast<const char*>(r.DataAt(text)), count);
    // Character set 2, symbols, is read as code page 1252, so each byte keeps a character of its
    // own.
    int codePage = st_.Font.Charset == 2 ? 1252 : CharsetToCodePage(st_.Font.Charset);
    const WideString wide = qrv::ToWide(bytes, static_cast<unsigned>(codePage));
    const QString string = QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
    std::vector<double> dx;
    const std::size_t advances = text + (count + 1) / 2 * 2;
    // Advances are per byte; a double-byte character takes the sum of its two.
    if (function == 0x0A32 && r.Has(advances, count * 2) && static_cast<std::size_t>(string.size()) <= count) {
        // With a first character of two bytes and a second of one, the advances 6, 6, 5 become 12
        // and 5.
        std::size_t byte = 0;
        for (qsizetype i = 0; i < string.size() && byte < count; ++i) {
            // Turning each character back into bytes shows how many it took in the string.
            const std::string one = qrv::FromWide(std::u16string_view(wide).substr(static_cast<std::size_t>(i), 1),
                                             static_cast<unsigned>(codePage));
            double sum = 0;
            // At least one advance is used up for each character, even if it converts back to
            // nothing, so that the rest stay in step.
            for (std::size_t k = 0; k < std::max<std::size_t>(1, one.size()) && byte < count; ++k, ++byte)
                sum += r.S16At(advances + byte * 2);
            dx.push_back(sum);
        }
    }
    DrawText(ref, string, dx, options, hasRect ? &box : nullptr);
}

// Glyph indices are 16-bit words, one for each of count glyphs, each
// with its advance after them; a record too short for that counts its
// string in bytes, two of them a glyph.
void TMetafilePlayer::WindowsGlyphText(QPointF ref, std::size_t end, std::size_t text, std::size_t count,
                                       Cardinal options, const QRectF* box) {
    TByteReader& r = read_;
    const std::size_t room = end > text ? end - text : 0;
    // For a count of 6, 12 bytes or more mean six glyphs; with just 8 bytes left the count is
    // taken as bytes and gives three.
    const std::size_t glyphCount = room >= count * 2 ? count : count / 2;
    QList<quint32> glyphs;
    for (std::size_t k = 0; k < glyphCount; ++k) glyphs.push_back(r.U16At(text + k * 2));
    std::vector<double> dx;
    const std::size_t advances = text + glyphCount * 2;
    // Advances are used only when there is one for each glyph; otherwise the font's own widths
    // serve.
    if (end >= advances && (end - advances) / 2 >= glyphCount)
        for (std::size_t k = 0; k < glyphCount; ++k) dx.push_back(r.S16At(advances + k * 2));
    DrawText(ref, QString(), dx, options, box, glyphs);
}

}  // namespace

// Reads the two boxes of an enhanced metafile's header, both in pixels of its reference device.
// Returns false when the record type or signature does not match, the header is cut short or a
// bound does not fit; the two rectangles are then left as they were.
bool GetEnhMetafileBoxes(const std::vector<Byte>& bytes, RECT& bounds, RECT& frame) {
    TByteReader r(bytes);
    if (r.U32At(0) != 1 || r.U32At(40) != 0x464D4520) return false;
    // The stored bounds include their last row and column, so 1 is added, in 64 bits because the
    // stored value may be the largest there is.
    const Int64 box[4] = {r.S32At(8), r.S32At(12), Int64(r.S32At(16)) + 1, Int64(r.S32At(20)) + 1};
    const double devW = r.S32At(72), devH = r.S32At(76), mmW = r.S32At(80), mmH = r.S32At(84);
    if (r.Failed() || box[2] > 0x7FFFFFFF || box[3] > 0x7FFFFFFF) return false;
    bounds = RECT{static_cast<Integer>(box[0]), static_cast<Integer>(box[1]), static_cast<Integer>(box[2]),
                  static_cast<Integer>(box[3])};
    // The frame is in hundredths of a millimetre. At 3.78 pixels a millimetre, 10000 units become
    // 378 pixels.
    const double kx = devW > 0 && mmW > 0 ? devW / mmW / 100 : 0, ky = devH > 0 && mmH > 0 ? devH / mmH / 100 : 0;
    auto scaled = [](double v) { return static_cast<Integer>(std::clamp(std::lround(v), -0x7FFFFFFFl, 0x7FFFFFFFl)); };
    frame = RECT{scaled(r.S32At(24) * kx), scaled(r.S32At(28) * ky), scaled(r.S32At(32) * kx),
                 scaled(r.S32At(36) * ky)};
    // Unknown device sizes make the factors 0 and the frame empty; the bounds then take its place.
    if (frame.right <= frame.left || frame.bottom <= frame.top) frame = bounds;
    return true;
}

// Plays either kind of metafile into the rectangle, choosing by its first bytes. Returns false for
// an empty rectangle, for data with neither header, and when no record drew anything, so a caller
// can tell that there is no picture.
bool PlayMetafile(HDC dc, const RECT& rect, const std::vector<Byte>& bytes) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
    TByteReader r(bytes);
    std::size_t windows = 0;
    const bool enhanced = r.U32At(0) == 1 && r.U32At(40) == 0x464D4520;
    if (!enhanced) {
        // A placeable header (22 bytes) may come before the Windows header.
        const std::size_t at = r.U32At(0) == 0x9AC6CDD7u ? 22 : 0;
        const Word type = r.U16At(at), words = r.U16At(at + 2);
        // The Windows header has type 1 or 2 and is nine words long; anything else is not taken
        // for a metafile.
        if (r.Failed() || (type != 1 && type != 2) || words != 9) return false;
        // A placeable box without width or height cannot be stretched over the target.
        if (at == 22 && (r.S16At(10) == r.S16At(6) || r.S16At(12) == r.S16At(8))) return false;
        // Kept as the offset plus one, which is taken off again where PlayWindows is called.
        windows = at + 1;
    }
    // The sides are taken as width and height, so the rectangle's right and bottom edges lie
    // outside the picture.
    const QRectF dest(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    qrv::gui::EnsureApplication();  // fonts need the toolkit's application object
    bool drew = false;
    qrv::gui::PaintOnDC(dc, [&](QPainter& painter, bool vector) {
        TMetafilePlayer player(painter, vector, dest, bytes);
        if (enhanced) player.PlayEnhanced();
        else player.PlayWindows(windows - 1);
        drew = player.Drew();
    });
    return drew;
}
