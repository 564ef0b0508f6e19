/*
 * Keeps a shape's picture in a file and decodes it only when it is needed, for painting, colour
 * counting or tracing a wrap contour. SetSource must come first, because loading reads through the
 * handle it opens. SetUnloaded does both the loading and the freeing, and keeps the running total
 * and the list of loaded pictures in step. Paint loads, draws, counts the painting and then
 * unloads the least painted pictures until the total fits the budget again. A picture that was
 * unloaded comes back from its file at the next use.
 */
#include "document/model/shapes/DocGraphic.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/graphics/ScreenScaling.h"
#include "pictures/ColorReduction.h"
#include "pictures/JPEG.h"
#include "pictures/PNG.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/MetafilePlayer.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Files.h"
#include "platform/sys/SystemInfo.h"

// When set, SetSource uses the named file itself instead of a temporary copy, and the destructor
// then deletes that very file.
bool DocGraphicTakesSourceFile = false;

namespace {

// Loaded pictures of all documents, in loading order.
std::vector<TDocGraphic*>& LoadedPictures() {
    // The pointers are observed. SetUnloaded enters and removes them, and the destructor unloads
    // first, so that no entry outlives its graphic.
    static std::vector<TDocGraphic*> list;
    return list;
}

// Sum of MemorySize over the loaded pictures. Unloading subtracts the value that loading added, so
// MemorySize must not change while a picture is loaded.
Int64 pictureTotal = 0;
Int64 pictureBudget = 0;  // 0: 1/16 of physical memory

bool SameRectSize(const TBitmap& bitmap, Integer w, Integer h) {
    return bitmap.Width() == w && bitmap.Height() == h;
}

// Copies raw rows without conversion: both bitmaps need the same pixel format, and the target at
// least the height of the source.
void CopyRows(TBitmap& source, TBitmap& target) {
    const int bytes = std::min(source.RowBytes(), target.RowBytes());
    for (int y = 0; y < source.Height(); ++y) std::memcpy(target.ScanLine(y), source.ScanLine(y), static_cast<std::size_t>(bytes));
}

// Draws the bitmap 1:1 or stretched into rect.
void DrawBitmap(HDC dc, const RECT& rect, TBitmap& bitmap, bool halftone) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    HDC src = bitmap.Canvas().Handle();
    if (bitmap.Width() == w && bitmap.Height() == h) {
        BitBlt(dc, rect.left, rect.top, w, h, src, 0, 0, SRCCOPY);
        return;
    }
    // HALFTONE averages source pixels and looks better when shrinking, COLORONCOLOR drops them and
    // is faster. The old mode is put back because the device context belongs to the caller.
    const int old = SetStretchBltMode(dc, halftone ? HALFTONE : COLORONCOLOR);
    StretchBlt(dc, rect.left, rect.top, w, h, src, 0, 0, bitmap.Width(), bitmap.Height(), SRCCOPY);
    SetStretchBltMode(dc, old);
}

// Mirrors a 24-bit bitmap left to right, top to bottom or both.
void MirrorBitmap(TBitmap& bitmap, bool horizontal, bool vertical) {
    // Both directions swap in place from the edges to the middle, so a middle column or row of an
    // odd size stays where it is.
    const int w = bitmap.Width(), h = bitmap.Height();
    if (horizontal)
        for (int y = 0; y < h; ++y) {
            Byte* row = static_cast<Byte*>(bitmap.ScanLine(y));
            for (int a = 0, b = w - 1; a < b; ++a, --b)
                for (int k = 0; k < 3; ++k) std::swap(row[a * 3 + k], row[b * 3 + k]);
        }
    if (vertical) {
        const std::size_t bytes = static_cast<std::size_t>(w) * 3;
        for (int a = 0, b = h - 1; a < b; ++a, --b)
            std::swap_ranges(static_cast<Byte*>(bitmap.ScanLine(a)), static_cast<Byte*>(bitmap.ScanLine(a)) + bytes,
                             static_cast<Byte*>(bitmap.ScanLine(b)));
    }
}

// --- Wrap contour tracing ----------------------------------------------------

class TContourTracer {
public:
    // Works on a grid of cells two pixels wide and high, which start as unknown. r_ is both the
    // size of the sampling window and the tolerance of the simplification: 800 x 600 pixels give
    // 400 x 300 cells and r_ = 1400 / 200 = 7.
    TContourTracer(TBitmap& bitmap) : bitmap_(bitmap) {
        w_ = bitmap.Width();
        h_ = bitmap.Height();
        gw_ = (w_ + 1) / 2;
        gh_ = (h_ + 1) / 2;
        r_ = std::min(8, std::max(2, (w_ + h_) / 200));
        cells_.assign(static_cast<std::size_t>(gw_) * static_cast<std::size_t>(gh_), kUnknown);
    }

    // Starts with the picture's border as a loop of grid corners, down the left side, along the
    // bottom, up the right side and back along the top. Neighbouring points are one cell apart,
    // which Erode relies on. The loop is then shrunk onto the picture, cleaned and simplified.
    void Trace(TMemory& target) {
        std::vector<POINT> v;
        for (int y = 0; y < gh_; ++y) v.push_back({0, y});
        for (int x = 0; x < gw_; ++x) v.push_back({x, gh_});
        for (int y = gh_; y >= 1; --y) v.push_back({gw_, y});
        for (int x = gw_; x >= 1; --x) v.push_back({x, 0});
        Erode(v);
        RemoveSpikes(v);
        if (v.size() >= 3) {
            // Simplify works on an open line, so the first point is repeated at the end to close
            // the loop. The second RemoveSpikes takes the repeated point out again.
            v.push_back(v.front());
            std::vector<bool> keep(v.size(), false);
            keep.front() = keep.back() = true;
            Simplify(v, 0, v.size() - 1, keep);
            std::vector<POINT> kept;
            for (std::size_t i = 0; i < v.size(); ++i)
                if (keep[i]) kept.push_back(v[i]);
            v.swap(kept);
            RemoveSpikes(v);
        }
        target.Clear();
        if (v.size() > 2) {
            for (const POINT& p : v) {
                // The polygon is stored as x, y pairs from 0 to 21600 on each axis, independent of
                // the picture's size: corner 100 of 400 cells becomes 5400.
                target.AppendInteger(static_cast<LongWord>(std::clamp(MulDiv(p.x, 21600, gw_), 0, 21600)));
                target.AppendInteger(static_cast<LongWord>(std::clamp(MulDiv(p.y, 21600, gh_), 0, 21600)));
            }
        } else {
            // Fewer than three points enclose no area, as with a blank picture, so the default
            // polygon is used.
            target.AppendData(DefaultWrapPolygon, DefaultWrapPolygonSize);
        }
    }

private:
    // A cell is classified when it is first asked for. kRemoved marks one the contour has already
    // passed over.
    enum : Byte { kUnknown, kFilled, kEmpty, kRemoved };

    static bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

    bool IsEmpty(int cx, int cy) {
        // Cells beyond the edge count as not empty, which keeps the contour from moving out of the
        // picture.
        if (cx < 0 || cy < 0 || cx >= gw_ || cy >= gh_) return false;
        Byte& cell = cells_[static_cast<std::size_t>(cy) * static_cast<std::size_t>(gw_) + static_cast<std::size_t>(cx)];
        if (cell == kUnknown) cell = Classify(cx, cy);
        return cell == kEmpty;
    }

    void MarkRemoved(int cx, int cy) {
        cells_[static_cast<std::size_t>(cy) * static_cast<std::size_t>(gw_) + static_cast<std::size_t>(cx)] = kRemoved;
    }

    // Averages a window around the cell, so that a faint speck does not stop the contour. With r_
    // = 8 the window is 10 x 10 pixels: two black pixels on white average 749 and leave the cell
    // empty, three average 742 and fill it.
    Byte Classify(int cx, int cy) {
        const int x0 = std::max(0, 2 * cx - r_ / 2), x1 = std::min(w_, 2 * cx + r_ / 2 + 2);
        const int y0 = std::max(0, 2 * cy - r_ / 2), y1 = std::min(h_, 2 * cy + r_ / 2 + 2);
        Int64 sum = 0;
        Int64 count = 0;
        for (int y = y0; y < y1; ++y) {
            const Byte* row = static_cast<const Byte*>(bitmap_.ScanLine(y));
            for (int x = x0; x < x1; ++x, ++count) sum += row[x * 3] + row[x * 3 + 1] + row[x * 3 + 2];
        }
        if (count == 0) return kEmpty;
        // The sum covers three channels, so 744 of at most 765 means an average of 248 per
        // channel.
        return sum / count < 744 ? kFilled : kEmpty;
    }

    // Pushes each edge that borders an empty cell across that cell until none is left to cross.
    // Each move marks one cell as removed, so the loop must end. Cells outside the contour are
    // removed or off the picture, hence an empty neighbour lies inside and both sides can be
    // tested without knowing the direction of the loop.
    void Erode(std::vector<POINT>& v) {
        bool moved = true;
        while (moved) {
            moved = false;
            // The closing edge from the last point to the first is not visited, and both end
            // points stay in place; RemoveSpikes treats the list as closed and trims what this
            // leaves.
            for (std::size_t i = 0; i + 1 < v.size(); ++i) {
                const POINT a = v[i], b = v[i + 1];
                int dx = 0, dy = 0;
                if (a.x == b.x && a.y != b.y) {
                    // The edge is one cell long, so its smaller y names the row of the cells to
                    // its left, a.x - 1, and to its right, a.x.
                    const int m = std::min(a.y, b.y);
                    if (IsEmpty(a.x - 1, m)) {
                        dx = -1;
                        MarkRemoved(a.x - 1, m);
                    } else if (IsEmpty(a.x, m)) {
                        dx = 1;
                        MarkRemoved(a.x, m);
                    }
                } else if (a.y == b.y && a.x != b.x) {
                    const int m = std::min(a.x, b.x);
                    if (IsEmpty(m, a.y - 1)) {
                        dy = -1;
                        MarkRemoved(m, a.y - 1);
                    } else if (IsEmpty(m, a.y)) {
                        dy = 1;
                        MarkRemoved(m, a.y);
                    }
                }
                if (dx == 0 && dy == 0) continue;
                moved = true;
                // The edge becomes three: (5,3)-(5,4) pushed to the right turns into (5,3), (6,3),
                // (6,4), (5,4).
                const POINT a2{a.x + dx, a.y + dy}, b2{b.x + dx, b.y + dy};
                // If the neighbour already lies at the moved end, the old corner would only be a
                // step out and back, so it is dropped. The equal points left side by side form an
                // edge without length, which this loop passes over and RemoveSpikes deletes.
                const bool dropA = i > 0 && Same(v[i - 1], a2);
                const bool dropB = i + 2 < v.size() && Same(v[i + 2], b2);
                std::vector<POINT> part;
                if (!dropA) part.push_back(a);
                part.push_back(a2);
                part.push_back(b2);
                if (!dropB) part.push_back(b);
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i), v.begin() + static_cast<std::ptrdiff_t>(i + 2));
                v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), part.begin(), part.end());
                if (dropA) --i;  // the new edge a'-b' starts one place earlier
            }
        }
    }

    // Treats the list as a closed loop and removes a point that equals its predecessor or whose
    // two neighbours coincide. A removal gives other points new neighbours, so the search starts
    // again: A, B, A first loses B, then one of the two A.
    static void RemoveSpikes(std::vector<POINT>& v) {
        bool removed = true;
        while (removed && v.size() > 2) {
            removed = false;
            for (std::size_t i = 0; i < v.size() && v.size() > 2; ++i) {
                const POINT& prev = v[(i + v.size() - 1) % v.size()];
                const POINT& next = v[(i + 1) % v.size()];
                if (Same(prev, next) || Same(v[i], prev)) {
                    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                    removed = true;
                    break;
                }
            }
        }
    }

    // Squared distance from p to the segment, not to the endless line: t is clamped to the two
    // ends. When a and b coincide, as in the first call for a closed loop, it is the distance to
    // that point.
    static Int64 SegmentDistance2(const POINT& p, const POINT& a, const POINT& b) {
        const double ax = a.x, ay = a.y, bx = b.x - ax, by = b.y - ay;
        const double px = p.x - ax, py = p.y - ay;
        const double len2 = bx * bx + by * by;
        double t = len2 > 0 ? (px * bx + py * by) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = px - t * bx, ey = py - t * by;
        return static_cast<Int64>(ex * ex + ey * ey);
    }

    // Douglas-Peucker: keeps the point farthest from the chord and repeats on both halves, or
    // drops all points in between when none is far enough.
    void Simplify(const std::vector<POINT>& v, std::size_t first, std::size_t last, std::vector<bool>& keep) const {
        if (last <= first + 1) return;
        Int64 best = -1;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const Int64 d = SegmentDistance2(v[i], v[first], v[last]);
            if (d > best) best = d, at = i;
        }
        // best is a squared distance in cells: with r_ = 4 a point 2 cells off is dropped and one
        // 3 cells off is kept.
        if (best <= r_) return;
        keep[at] = true;
        Simplify(v, first, at, keep);
        Simplify(v, at, last, keep);
    }

    TBitmap& bitmap_;
    int w_, h_, gw_, gh_, r_;
    std::vector<Byte> cells_;
};

// A drawing shape over its rectangle: a line from corner to corner (top
// left to bottom right unless flipped one way), or the outline of its type
// filled in its fill colour; the line (0.75 pt unless stored) in its line
// colour, at least one pixel wide.
void PaintDrawingShape(const TShape& shape, const TPictureRequest& request) {
    const TShapeProps& props = *shape.Props;
    const RECT& r = request.Rect;
    const Integer zoom = shape.Doc != nullptr ? shape.Doc->ZoomPercent : 100;
    const Integer type = props.GetProp(spShapeType);
    const bool line = props.GetProp(spLine) != 0;
    const Integer lineWidth = props.HasProp(spLineWidth) ? props.GetProp(spLineWidth) : 9525;
    COLORREF lineColor = props.HasProp(spLineColor) ? static_cast<COLORREF>(props.GetProp(spLineColor)) : 0;
    COLORREF fillColor = static_cast<COLORREF>(props.GetProp(spFillColor));
    if (request.Flags & prDimmed) {
        lineColor = LightenColor(lineColor);
        fillColor = LightenColor(fillColor);
    }
    // The width is stored in EMU: the default 9525 is 15 twips, one pixel at 100 % and 96 pixels
    // per inch.
    const int penWidth = static_cast<int>(std::max<Integer>(1, TwipsToPixelsZoomed(std::max<Integer>(0, lineWidth) / EmuPerTwip, zoom)));
    HPEN pen = line ? CreatePen(PS_SOLID, penWidth, lineColor) : 0;
    // GDI draws outlines with whatever pen is selected, so a shape without a line needs the null
    // pen; the null brush below does the same for an unfilled shape.
    HGDIOBJ oldPen = SelectObject(request.DC, pen != 0 ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
    if (type == LineShapeType) {
        // Flipped one way, the line runs between the other two corners.
        const bool rising = props.FlipH != props.FlipV;
        MoveToEx(request.DC, r.left, rising ? r.bottom : r.top, nullptr);
        LineTo(request.DC, r.right, rising ? r.top : r.bottom);
    } else {
        HBRUSH brush = props.GetProp(spFilled) != 0 ? CreateSolidBrush(fillColor) : 0;
        HGDIOBJ oldBrush = SelectObject(request.DC, brush != 0 ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
        if (type == EllipseShapeType) Ellipse(request.DC, r.left, r.top, r.right, r.bottom);
        else Rectangle(request.DC, r.left, r.top, r.right, r.bottom);
        SelectObject(request.DC, oldBrush);
        if (brush != 0) DeleteObject(brush);
    }
    // A pen must not be deleted while it is selected, so the old one goes back first. Stock
    // objects are not deleted.
    SelectObject(request.DC, oldPen);
    if (pen != 0) DeleteObject(pen);
}

}  // namespace

// --- The picture memory budget ------------------------------------------------

Int64 GetPictureMemoryTotal() { return pictureTotal; }

// A budget that was set wins; otherwise it is a sixteenth of physical memory, 1 GB for 16 GB, or
// 256 MB when the memory size is not known.
Int64 GetPictureMemoryBudget() {
    if (pictureBudget > 0) return pictureBudget;
    const Int64 physical = GetTotalPhysicalMemory();
    return physical > 0 ? physical / 16 : Int64(256) << 20;
}

// Zero or a negative value goes back to the automatic budget.
void SetPictureMemoryBudget(Int64 bytes) { pictureBudget = bytes > 0 ? bytes : 0; }

bool IsPictureMemoryOverBudget() { return pictureTotal > GetPictureMemoryBudget(); }

// Unloads the least painted picture, the earliest loaded among equals, until the total fits.
// Returns false if only current is left and the total is still too high; the painting methods then
// unload current themselves.
bool UnloadLeastUsedPicture(const TDocGraphic* current) {
    while (IsPictureMemoryOverBudget()) {
        TDocGraphic* least = nullptr;
        for (TDocGraphic* g : LoadedPictures())
            if (g != current && (least == nullptr || g->PaintCount < least->PaintCount)) least = g;
        // Unloading waits until the search is over, because SetUnloaded erases from the list being
        // walked.
        if (least == nullptr) return false;
        least->SetUnloaded(true);
    }
    return true;
}

// For callers that needed the picture just once: it gives up its own memory instead of pushing out
// pictures that are being painted.
void UnloadIfOverBudget(TDocGraphic& graphic) {
    if (IsPictureMemoryOverBudget()) graphic.SetUnloaded(true);
}

// --- Helpers ----------------------------------------------------------------------

std::unique_ptr<TPNGImage> LoadPngFromMemory(const void* data, Integer length) {
    auto png = std::make_unique<TPNGImage>();
    TMemoryStream stream;
    if (length > 0) stream.WriteBuffer(data, length);
    // Writing leaves the position at the end, and loading reads from the current position.
    stream.SetPosition(0);
    png->LoadFromStream(stream);  // a failure frees png on the way out
    return png;
}

// Copies the rows in the source's own format and lets the copy convert itself, so the source stays
// as it is. Callers can then count on three bytes per pixel.
std::unique_ptr<TBitmap> CopyBitmapAs24Bit(TBitmap& source) {
    auto copy = std::make_unique<TBitmap>();
    copy->SetPixelFormat(source.PixelFormat());
    copy->SetSize(source.Width(), source.Height());
    // The palette must be in place before the conversion, which looks up the indexed pixels in it.
    if (source.PixelFormat() != TPixelFormat::pf24bit && source.PixelFormat() != TPixelFormat::pf32bit)
        copy->SetPalette(source.Palette());
    CopyRows(source, *copy);
    copy->SetPixelFormat(TPixelFormat::pf24bit);
    return copy;
}

namespace {

// Twips per logical unit times 1000 of a Windows metafile's mapping mode:
// the metric and English modes by their unit; the text mode and the two
// scaled ones, whose units the metafile does not tie to a length, as
// pixels at 96 per inch.
Integer MilliTwipsPerUnit(Integer mapMode) {
    // An inch has 1440 twips: 0.1 mm is 1440 / 254 = 5.669 twips, a pixel 1440 / 96 = 15.
    switch (mapMode) {
    case 2: return 5669;    // 0.1 mm
    case 3: return 567;     // 0.01 mm
    case 4: return 14400;   // 0.01 inch
    case 5: return 1440;    // 0.001 inch
    case 6: return 1000;    // twips
    default: return 15000;  // pixels
    }
}

// A Windows metafile without the placeable header (as RTF, DOC and Write
// documents store them): the window extent its records set, in the units
// of the mapping mode set before it; one inch square when no record sets
// an extent. False when the bytes do not start with a Windows metafile
// header (memory or disk type, 9 words, version 1 or 3).
bool GetPlainWinMetafileSize(TByteReader& reader, Integer& width, Integer& height) {
    const std::uint32_t type = reader.U16At(0), words = reader.U16At(2), version = reader.U16At(4);
    if (!reader.Has(0, 18) || (type != 1 && type != 2) || words != 9 || (version != 0x100 && version != 0x300))
        return false;
    width = height = 1440;
    Integer mapMode = 1;
    for (std::size_t at = 18; reader.Has(at, 6);) {
        const std::uint32_t size = reader.U32At(at);
        const std::uint32_t function = reader.U16At(at + 4);
        // Sizes count 16-bit words and include the three of the record head. Stopping at the end
        // record, at a smaller size or at one that runs past the data keeps the walk moving
        // forward and inside the bytes.
        if (function == 0 || size < 3 || size > (reader.Size() - at) / 2) break;
        if (function == 0x0103 && size >= 4) mapMode = static_cast<Integer>(reader.U16At(at + 6));
        if (function == 0x020C && size >= 5) {
            // META_SETWINDOWEXT: y, then x.
            const Int64 unit = MilliTwipsPerUnit(mapMode);
            // Extents can be negative when an axis is reversed, hence the absolute value. In the
            // default mode an extent of 192 gives 192 * 15000 / 1000 = 2880 twips, two inches.
            width = static_cast<Integer>(std::min<Int64>(std::abs(reader.S16At(at + 8)) * unit / 1000, 0x7FFFFFFF));
            height = static_cast<Integer>(std::min<Int64>(std::abs(reader.S16At(at + 6)) * unit / 1000, 0x7FFFFFFF));
            break;
        }
        at += std::size_t(size) * 2;
    }
    return true;
}

}  // namespace

// Sizes come out in twips. The two forms with a signature are tested before the plain header,
// which has none. After a false result the outputs must not be used.
bool GetMetafileSize(const std::vector<Byte>& b, Integer& width, Integer& height, bool& isWinMetafile) {
    TByteReader reader(b);
    // Enhanced metafile: EMR_HEADER (type 1) with the " EMF" signature at
    // 40; the frame at 24 is in hundredths of a millimetre.
    if (reader.Has(0, 88) && reader.U32At(0) == 1 && reader.U32At(40) == 0x464D4520) {
        const Int64 fw = Int64(reader.S32At(32)) - reader.S32At(24);
        const Int64 fh = Int64(reader.S32At(36)) - reader.S32At(28);
        // 2540 hundredths of a millimetre make an inch, so a frame 5080 wide gives 2880 twips; a
        // reversed frame gives 0.
        width = static_cast<Integer>(std::clamp<Int64>(fw * 1440 / 2540, 0, 0x7FFFFFFF));
        height = static_cast<Integer>(std::clamp<Int64>(fh * 1440 / 2540, 0, 0x7FFFFFFF));
        isWinMetafile = false;
        return true;
    }
    // Placeable Windows metafile: key, handle, box (16-bit), units per inch.
    if (reader.Has(0, 22) && reader.U32At(0) == 0x9AC6CDD7u) {
        const Integer inch = static_cast<Integer>(reader.U16At(14));
        // The units per inch are the divisor below. A box 1000 wide at 500 units per inch comes to
        // 2880 twips.
        if (inch == 0) return false;
        width = std::abs(reader.S16At(10) - reader.S16At(6)) * 1440 / inch;
        height = std::abs(reader.S16At(12) - reader.S16At(8)) * 1440 / inch;
        isWinMetafile = true;
        return true;
    }
    if (GetPlainWinMetafileSize(reader, width, height)) {
        isWinMetafile = true;
        return true;
    }
    return false;
}

// --- TDocGraphic ----------------------------------------------------------------------

TDocGraphic::TDocGraphic(TShape* shape) : Shape(shape) {}

// Unloading takes the picture out of the shared list and total. The handle is closed before the
// deletion, because Windows does not remove a file while such a handle is open.
TDocGraphic::~TDocGraphic() {
    SetUnloaded(true);
    FileHandle.reset();
    if (!FileName.empty()) DeleteFile(FileName);
}

// The picture comes from the named file, taken over or copied, or, when no name is given, from the
// bytes written to a temporary file.
void TDocGraphic::SetSource(const AnsiString& source, const void* bytes, Integer length) {
    FileHandle.reset();
    if (DocGraphicTakesSourceFile && !source.empty()) {
        FileName = source;
    } else {
        FileName = MakeTempFileNameForFormat(0);
        if (!source.empty()) {
            if (!CopyFile(source, FileName, false)) throw EFCreateError("Cannot create file \"" + FileName + "\".");
        } else {
            // The block closes the writer before the file is opened for reading below.
            TFileStream out(FileName, fmCreate);
            if (length > 0) out.WriteBuffer(bytes, length);
        }
    }
    try {
        // If opening fails, the handle stays null, ReadSourceBytes returns nothing and the picture
        // simply remains unloaded.
        FileHandle = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyNone);
    } catch (const EFOpenError&) {
        // The destructor skips a handle that never opened.
    }
}

// An empty result stands for a missing handle, an empty file or one too large for an Integer
// length.
std::vector<Byte> TDocGraphic::ReadSourceBytes() const {
    std::vector<Byte> bytes;
    if (!FileHandle) return bytes;
    const Int64 size = FileHandle->Size();
    if (size <= 0 || size > 0x7FFFFFFF) return bytes;
    bytes.resize(static_cast<std::size_t>(size));
    FileHandle->SetPosition(0);
    // The second resize cuts the buffer to the bytes that were really read.
    bytes.resize(static_cast<std::size_t>(FileHandle->Read(bytes.data(), static_cast<Integer>(size))));
    return bytes;
}

// The graphic keeps ownership. The result is null for a metafile and while nothing is loaded.
TBitmap* TDocGraphic::Raster() const {
    if (Png) return Png.get();
    if (Jpeg) return Jpeg.get();
    return nullptr;
}

// A metafile counts with its bytes, a raster with three bytes per pixel: 1000 x 800 gives 2400000.
// The scaled cache and the PNG data are not included.
void TDocGraphic::UpdateMemorySize() {
    if (Kind == dgMetafile) {
        MemorySize = static_cast<Integer>(Metafile.size());
    } else if (TBitmap* bitmap = Raster()) {
        MemorySize = static_cast<Integer>(std::min<Int64>(Int64(bitmap->Width()) * bitmap->Height() * 3, 0x7FFFFFFF));
    } else {
        MemorySize = 0;
    }
}

// True frees everything decoded, false loads from the file. Loading reports a bad or missing file
// by staying unloaded, not by throwing, so callers test Unloaded afterwards.
void TDocGraphic::SetUnloaded(bool value) {
    if (value == Unloaded) return;
    if (value) {
        Metafile.clear();
        Metafile.shrink_to_fit();
        PngData.clear();
        PngData.shrink_to_fit();
        Png.reset();
        Jpeg.reset();
        ScaledCache.reset();
        pictureTotal -= MemorySize;
        auto& list = LoadedPictures();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        Unloaded = true;
        return;
    }
    try {
        std::vector<Byte> bytes = ReadSourceBytes();
        if (bytes.empty()) return;
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
        stream.SetPosition(0);
        switch (Kind) {
        case dgMetafile: {
            Integer w = 0, h = 0;
            bool win = false;
            // The size is not used here; the call only checks that the bytes are a metafile.
            if (!GetMetafileSize(bytes, w, h, win)) return;
            Metafile = std::move(bytes);
            break;
        }
        case dgPng: {
            auto png = std::make_unique<TPNGImage>();
            png->LoadFromStream(stream);
            if (png->Width() <= 0) return;
            // The member is set only after loading has succeeded, so a failure leaves no half-read
            // picture behind.
            Png = std::move(png);
            break;
        }
        case dgJpeg: {
            auto jpeg = std::make_unique<TJPEGImage>();
            jpeg->LoadFromStream(stream);
            Jpeg = std::move(jpeg);
            break;
        }
        default:
            return;
        }
    } catch (const Exception&) {
        return;  // stays unloaded
    }
    // Reached only after a complete load. The size must be known before it is added, and the early
    // returns above leave total and list untouched.
    UpdateMemorySize();
    pictureTotal += MemorySize;
    LoadedPictures().push_back(this);
    Unloaded = false;
}

// Returns a 24-bit copy that the caller owns and may change, or nullptr if loading fails. The
// picture itself stays loaded, so it is the caller who must look after the budget.
std::unique_ptr<TBitmap> TDocGraphic::GetBitmap() {
    SetUnloaded(false);
    if (Unloaded) return nullptr;
    if (TBitmap* raster = Raster()) return CopyBitmapAs24Bit(*raster);
    // A metafile is drawn on white at its render size.
    Integer w = 1, h = 1;
    if (Shape != nullptr) Shape->GetRenderSize(w, h);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap->SetSize(std::max(1, w), std::max(1, h));
    for (int y = 0; y < bitmap->Height(); ++y) std::memset(bitmap->ScanLine(y), 0xFF, static_cast<std::size_t>(bitmap->RowBytes()));
    PlayMetafile(bitmap->Canvas().Handle(), RECT{0, 0, bitmap->Width(), bitmap->Height()}, Metafile);
    return bitmap;
}

// Only a metafile is converted, and the result is kept until the next unloading, which empties the
// vector behind the returned reference.
const std::vector<Byte>& TDocGraphic::BuildPngData() {
    if (!PngData.empty() || Kind != dgMetafile) return PngData;
    std::unique_ptr<TBitmap> bitmap = GetBitmap();
    if (!bitmap) return PngData;
    TMemoryStream stream;
    WritePng(*bitmap, stream);
    PngData.assign(stream.Memory(), stream.Memory() + stream.Size());
    return PngData;
}

// Zero means not counted yet, so a failed load is tried again at the next call.
Integer TDocGraphic::GetColorCount() {
    if (ColorCount == 0) {
        if (std::unique_ptr<TBitmap> bitmap = GetBitmap()) {
            std::vector<bool> seen(1u << 24, false);
            Integer count = 0;
            // The count stops after the row in which it passes 256; a higher result only says that
            // there are more than 256 colours.
            for (int y = 0; y < bitmap->Height() && count <= 256; ++y) {
                const Byte* row = static_cast<const Byte*>(bitmap->ScanLine(y));
                for (int x = 0; x < bitmap->Width(); ++x) {
                    const LongWord c = row[x * 3] | (LongWord(row[x * 3 + 1]) << 8) | (LongWord(row[x * 3 + 2]) << 16);
                    if (!seen[c]) seen[c] = true, ++count;
                }
            }
            ColorCount = count;
        }
        UnloadIfOverBudget(*this);
    }
    return ColorCount;
}

void TDocGraphic::TraceWrapPolygon(TMemory& target) {
    target.Clear();
    std::unique_ptr<TBitmap> bitmap = GetBitmap();
    if (!bitmap || bitmap->Width() == 0 || bitmap->Height() == 0) {
        target.AppendData(DefaultWrapPolygon, DefaultWrapPolygonSize);
    } else {
        TContourTracer(*bitmap).Trace(target);
    }
    // The copy is not part of the counted total, so it is freed here directly.
    bitmap.reset();
    UnloadIfOverBudget(*this);
}

// Returns true when ScaledCache holds the picture at w x h in the requested dimming. The picture
// must be loaded before. Dimmed pictures always go through the cache, others only when a raster is
// painted repeatedly at one size.
bool TDocGraphic::UpdateScaledCache(const TPictureRequest& request, Integer w, Integer h) {
    if (w == LastWidth && h == LastHeight) {
        ++SameSizeCount;
    } else {
        LastWidth = w;
        LastHeight = h;
        SameSizeCount = 0;
    }
    const bool dimmed = (request.Flags & prDimmed) != 0;
    TBitmap* raster = Raster();
    bool wanted = dimmed;
    // The counter is 0 at the first painting with a new size, so the cache starts with the tenth
    // in a row.
    if (!wanted && Kind != dgMetafile && raster != nullptr && SameSizeCount > 8) {
        const Int64 area = Int64(w) * h;
        Integer sx = 100, sy = 100;
        if (Shape != nullptr) Shape->GetScalePercent(sx, sy);
        const Integer zoom = Shape != nullptr && Shape->Doc != nullptr ? Shape->Doc->ZoomPercent : 100;
        const bool scaled = sx != 100 || sy != 100 || zoom != 100 || !SameRectSize(*raster, w, h);
        // The limits correspond to 128 x 128 and 2048 x 1536 pixels. An unscaled picture gains
        // nothing, as it is copied 1:1 anyway.
        wanted = area >= 16384 && area <= 3145728 && scaled;
    }
    if (!wanted || w <= 0 || h <= 0) return false;
    if (ScaledCache && SameRectSize(*ScaledCache, w, h) && CacheDimmed == dimmed) return true;
    ScaledCache = std::make_unique<TBitmap>();
    ScaledCache->SetPixelFormat(TPixelFormat::pf24bit);
    ScaledCache->SetSize(w, h);
    const RECT all{0, 0, w, h};
    if (raster != nullptr) {
        // The slower halftone mode is affordable here because the result is reused; direct
        // painting passes false.
        DrawBitmap(ScaledCache->Canvas().Handle(), all, *raster, true);
    } else {
        // A metafile may leave parts of its area unpainted, so the new bitmap gets a white ground
        // first.
        FillRectColor(ScaledCache->Canvas().Handle(), all, 0xFFFFFF);
        PlayMetafile(ScaledCache->Canvas().Handle(), all, Metafile);
    }
    if (dimmed) LightenBitmap(*ScaledCache, 7);
    CacheDimmed = dimmed;
    return true;
}

// Rules and drawing shapes are drawn from their properties without loading a picture. Flipped
// pictures take a path of their own, and the selection frame comes last, on top of whatever was
// drawn.
void TDocGraphic::Paint(const TPictureRequest& request) {
    const RECT& r = request.Rect;
    if (Shape != nullptr && Shape->IsHorizontalRule()) {
        const Integer zoom = Shape->Doc != nullptr ? Shape->Doc->ZoomPercent : 100;
        RECT bar = r;
        bar.top += TwipsToPixelsZoomed(50, zoom);
        // The bar is 100 twips lower than the shape, 50 of them above it, but at least one pixel
        // high: a height of 400 leaves 300 twips, 20 pixels at 100 % and 96 per inch.
        bar.bottom = bar.top + std::max(1, TwipsToPixelsZoomed(Shape->Props->Height - 100, zoom));
        COLORREF color = Shape->Props->HasProp(spFillColor) ? static_cast<COLORREF>(Shape->Props->GetProp(spFillColor)) : 0;
        if (request.Flags & prDimmed) color = LightenColor(color);
        FillRectColor(request.DC, bar, color);
    } else if (Shape != nullptr && Shape->IsDrawingShape()) {
        PaintDrawingShape(*Shape, request);
    } else if (Shape != nullptr && (Shape->Props->FlipH || Shape->Props->FlipV)) {
        PaintFlipped(request);
    } else {
        SetUnloaded(false);
        if (!Unloaded) {
            const Integer w = r.right - r.left, h = r.bottom - r.top;
            // Printing goes around the cache, so the printer gets the full raster or the
            // metafile's own records.
            if (!(request.Flags & prPrinting) && UpdateScaledCache(request, w, h)) {
                BitBlt(request.DC, r.left, r.top, w, h, ScaledCache->Canvas().Handle(), 0, 0, SRCCOPY);
            } else if (TBitmap* raster = Raster()) {
                DrawBitmap(request.DC, r, *raster, false);
            } else if (Kind == dgMetafile) {
                PlayMetafile(request.DC, r, Metafile);
            }
            // Counted before the budget check, and kept through unloading, so it ranks the picture
            // over its whole life. A picture too large for the budget on its own is unloaded after
            // being drawn.
            ++PaintCount;
            if (!UnloadLeastUsedPicture(this)) SetUnloaded(true);
        }
    }
    if (request.Flags & prSelected) DrawSelectionFrame(request);
}

// A flipped picture: a copy of it mirrored, stretched into the rectangle.
void TDocGraphic::PaintFlipped(const TPictureRequest& request) {
    // Mirroring works in place, so it needs a copy of its own; the loaded picture stays unflipped.
    std::unique_ptr<TBitmap> picture = GetBitmap();
    if (!picture) return;
    if (request.Flags & prDimmed) LightenBitmap(*picture, 7);
    MirrorBitmap(*picture, Shape->Props->FlipH, Shape->Props->FlipV);
    DrawBitmap(request.DC, request.Rect, *picture, false);
    picture.reset();
    ++PaintCount;
    if (!UnloadLeastUsedPicture(this)) SetUnloaded(true);
}

// Inverts pixels, so the marks show on light and dark pictures alike.
void TDocGraphic::DrawSelectionFrame(const TPictureRequest& request) {
    const RECT& r = request.Rect;
    const bool fit = Shape != nullptr && Shape->Props->ZoomToFit;
    if ((Shape != nullptr && Shape->IsHorizontalRule()) || fit) {
        const int t = fit ? 2 : 1;
        InvertRect(request.DC, RECT{r.left, r.top, r.right, r.top + t});
        InvertRect(request.DC, RECT{r.left, r.bottom - t, r.right, r.bottom});
        // The side strips leave out the rows of the top and bottom strips, because inverting a
        // corner twice would make it vanish.
        InvertRect(request.DC, RECT{r.left, r.top + t, r.left + t, r.bottom - t});
        InvertRect(request.DC, RECT{r.right - t, r.top + t, r.right, r.bottom - t});
        return;
    }
    const int s = SizingHandleSize;
    const int cx = (r.left + r.right - s) / 2, cy = (r.top + r.bottom - s) / 2;
    // The handles lie inside the rectangle: from 0 to 100 with s = 6 they start at 0, 47 and 94.
    // The loop leaves out the one in the centre.
    const int xs[3] = {r.left, cx, r.right - s};
    const int ys[3] = {r.top, cy, r.bottom - s};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (i != 1 || j != 1) InvertRect(request.DC, RECT{xs[i], ys[j], xs[i] + s, ys[j] + s});
    InvertRect(request.DC, RECT{r.left, r.top, r.right, r.top + 1});
    InvertRect(request.DC, RECT{r.left, r.bottom - 1, r.right, r.bottom});
    InvertRect(request.DC, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1});
    InvertRect(request.DC, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1});
}
