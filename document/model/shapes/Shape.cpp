/*
 * Turns a shape's stored properties into geometry: its rectangle on the page, the area text must
 * avoid, and the outline and handles on screen. RelativeToPageRect leads from stored offsets to a
 * page rectangle, and PositionFromPage from a page rectangle to a stored position. The wrap,
 * handle and resize methods read PageRect, so it must be set before they run. Wrap decisions go
 * through GetEffectiveWrapType, which simplifies them in draft views. The wrap region is cached
 * behind shWrapRegionValid and handed out through the shared ShapeWrapScratch.
 */
#include "document/model/shapes/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/graphics/ScreenScaling.h"
#include "pictures/PNG.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Files.h"

Integer SizingHandleSize = DesignSizingHandleSize;
// Holds a copy of the region of whichever shape last ran GetWrapRegion.
TMemory* ShapeWrapScratch = nullptr;

namespace {

// Wrap polygons run 0..21600 across the rectangle; regions are built in
// units of 8 twips.
constexpr Integer RegionUnitScale = WrapPolygonExtent * 8;
// In twips, a twentieth of an inch; GetResizedRect computes neither side smaller.
constexpr Integer MinResizedExtent = 72;
// Region rows are scanned only this far from the shape's top: twice the
// tallest page, so that a polygon read with wild coordinates cannot make
// the scan run on for millions of rows.
constexpr Integer MaxRegionRows = 2 * 31680 / 8;

struct TVertex {
    Integer X;
    Integer Y;
};

// Returns a copy, so callers can scale or insert vertices without touching the stored polygon.
std::vector<TVertex> PolygonVertices(const TShapeProps& props) {
    std::vector<TVertex> vertices;
    for (const POINT& v : props.GetWrapVertices()) vertices.push_back({v.x, v.y});
    return vertices;
}

bool SameSpans(const std::vector<Integer>& a, const std::vector<Integer>& b) { return a == b; }

// The rectangles of the region a polygon fills by the winding rule, as a
// banded region: bands top to bottom, each a row of rectangles left to
// right, rows of equal spans joined into one band. A pixel row or column
// belongs to the region when its centre lies inside the polygon.
std::vector<RECT> PolygonRegionRects(const std::vector<TVertex>& v) {
    std::vector<RECT> rects;
    if (v.size() < 3) return rects;
    Integer minY = v[0].Y;
    Integer maxY = v[0].Y;
    for (const TVertex& p : v) {
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    // A polygon wholly beyond the limit leaves minY at or above maxY; then no row is scanned and
    // no rectangle comes out.
    minY = std::max(minY, -MaxRegionRows);
    maxY = std::min(maxY, MaxRegionRows);
    struct TCrossing {
        double X;
        int Direction;
    };
    std::vector<TCrossing> crossings;
    std::vector<Integer> spans;
    std::vector<Integer> bandSpans;
    Integer bandTop = minY;
    const auto closeBand = [&](Integer bottom) {
        for (std::size_t i = 0; i + 1 < bandSpans.size(); i += 2)
            rects.push_back(RECT{bandSpans[i], bandTop, bandSpans[i + 1], bottom});
    };
    for (Integer y = minY; y < maxY; ++y) {
        // Vertices have whole coordinates, so a row centre never meets one and a shared corner is
        // not counted twice.
        const double sy = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
            const TVertex& a = v[i];
            const TVertex& b = v[(i + 1) % v.size()];
            if (a.Y == b.Y) continue;
            const bool down = a.Y < b.Y;
            const double y0 = down ? a.Y : b.Y;
            const double y1 = down ? b.Y : a.Y;
            if (sy < y0 || sy >= y1) continue;
            const double x = a.X + (sy - a.Y) * (b.X - a.X) / static_cast<double>(b.Y - a.Y);
            crossings.push_back({x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const TCrossing& p, const TCrossing& q) { return p.X < q.X; });
        spans.clear();
        int winding = 0;
        for (const TCrossing& c : crossings) {
            const int before = winding;
            winding += c.Direction;
            // The first column whose centre is at or right of the crossing: 2.4 gives 2, 2.6 gives
            // 3. Used for both ends, this makes the right edge exclusive.
            const Integer x = static_cast<Integer>(std::ceil(c.X - 0.5));
            if (before == 0 && winding != 0) {
                spans.push_back(x);
            } else if (before != 0 && winding == 0) {
                // A span too thin to hold a column centre is dropped: from 2.6 to 3.4 both ends
                // become 3.
                if (x > spans.back()) spans.push_back(x);
                else spans.pop_back();
            }
        }
        // Spans that touch become one.
        for (std::size_t i = 2; i + 1 < spans.size();) {
            // Spans 2..5 and 5..9 become 2..9. The index stays put after a join, as the next span
            // may touch the widened one.
            if (spans[i] <= spans[i - 1]) {
                spans[i - 1] = std::max(spans[i - 1], spans[i + 1]);
                spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i),
                            spans.begin() + static_cast<std::ptrdiff_t>(i + 2));
            } else {
                i += 2;
            }
        }
        // closeBand reads bandSpans and bandTop by reference, so it must run before both are
        // replaced.
        if (!SameSpans(spans, bandSpans)) {
            closeBand(y);
            bandSpans = spans;
            bandTop = y;
        }
    }
    // The loop emits a band only when the spans change, so the last one is still open here.
    closeBand(maxY);
    return rects;
}

// Joins a rectangle with the ones below it that continue it: the same left
// and right, or a sliver of at most 4 units whose edges differ by at most 4.
void MergeBands(std::vector<RECT>& r) {
    // Runs from the bottom up, so each rectangle meets lower ones that are already joined.
    // Stopping at the first top out of reach relies on ascending tops, the order
    // PolygonRegionRects produces.
    for (std::size_t i = r.size() >= 2 ? r.size() - 1 : 0; i-- > 0;) {
        std::size_t j = i + 1;
        while (j < r.size() && r[j].top <= r[i].bottom) {
            const bool sameEdges = r[j].left == r[i].left && r[j].right == r[i].right;
            const bool sliver = std::abs(r[j].left - r[i].left) <= 4 && std::abs(r[j].right - r[i].right) <= 4 &&
                                r[j].bottom - r[j].top <= 4;
            if (sameEdges || sliver) {
                // The upper rectangle keeps its own left and right, so a sliver's slightly
                // different edges are given up. Its new bottom may bring further rectangles into
                // reach.
                r[i].bottom = r[j].bottom;
                r.erase(r.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
    }
}

// Tight wrapping keeps text out of the gaps between rectangles side by
// side.
void FillGaps(std::vector<RECT>& r) {
    // Fixed before the loops, so that the added fillers are not paired in turn.
    const std::size_t count = r.size();
    for (std::size_t ia = count; ia-- > 0;) {
        for (std::size_t ib = 0; ib < count; ++ib) {
            // Copies, because push_back may move the storage. Rectangles 0..10 in rows 0..5 and
            // 20..30 in rows 3..8 add 10..20 in rows 3..5.
            const RECT a = r[ia];
            const RECT b = r[ib];
            const Integer top = std::max(a.top, b.top);
            const Integer bottom = std::min(a.bottom, b.bottom);
            if (a.right < b.left && top < bottom) r.push_back(RECT{a.right, top, b.left, bottom});
        }
    }
}

// Positions in these frames need the offsets of the box and the paragraph added, or subtracted on
// the way back.
bool FollowsTheText(Integer frame) { return frame == rfColumn || frame == rfCharacter; }

// Inside and outside margins by the page number: on odd pages the inside
// margin is the left one and the bottom one.
void MapInsideOutside(Integer& relH, Integer& relV, Integer pageNumber) {
    // On page 3 a horizontal inside frame becomes the first margin, on page 4 the second. Other
    // frames pass through unchanged.
    const bool odd = pageNumber % 2 != 0;
    if (relH == rfInsideMargin) relH = odd ? rfFirstMargin : rfSecondMargin;
    else if (relH == rfOutsideMargin) relH = odd ? rfSecondMargin : rfFirstMargin;
    if (relV == rfInsideMargin) relV = odd ? rfSecondMargin : rfFirstMargin;
    else if (relV == rfOutsideMargin) relV = odd ? rfFirstMargin : rfSecondMargin;
}

}  // namespace

TShape::TShape(TDoc* doc)
    : TDocObject(ClassKind), Doc(doc), Graphic(std::make_unique<TDocGraphic>(this)), Props(std::make_unique<TShapeProps>()) {
    qrv::InitNewShapeProps(*Props);
}

TShape::~TShape() = default;

// Each side is capped on its own, so 6000 by 3000 pixels becomes 4000 by 3000 and the proportions
// can change.
void TShape::GetRenderSize(Integer& width, Integer& height) const {
    width = std::min(4000, TwipsToPixels(Props->Width));
    height = std::min(4000, TwipsToPixels(Props->Height));
}

// Gives the graphic a one-pixel PNG in the fill colour, black when none is set.
// TFormatShapeOperation calls this after exchanging a rule's properties, since the colour may
// differ.
void TShape::MakeFillPixelPicture() {
    Graphic->SetUnloaded(true);
    Graphic->Kind = dgPng;
    Graphic->ColorCount = 0;
    const COLORREF color = Props->HasProp(spFillColor) ? static_cast<COLORREF>(Props->GetProp(spFillColor)) : 0;
    TPNGImage png;
    png.SetPixelFormat(TPixelFormat::pf24bit);
    png.SetSize(1, 1);
    Byte* pixel = static_cast<Byte*>(png.ScanLine(0));
    // A COLORREF has red in its low byte, while a 24-bit row stores blue first: 0x0000FF, red, is
    // written as 0, 0, 255.
    pixel[0] = static_cast<Byte>(color >> 16);
    pixel[1] = static_cast<Byte>(color >> 8);
    pixel[2] = static_cast<Byte>(color);
    // A new file rather than rewriting the old one, which goes once the
    // picture has taken the new one over.
    const AnsiString fileName = MakeTempFileNameForFormat(0);
    {
        // The block ends the stream's life, so the file is complete and closed before SetSource
        // gets its name.
        TFileStream out(fileName, fmCreate);
        png.SaveToStream(out);
    }
    const AnsiString oldName = Graphic->FileName;
    // Set for this one SetSource call and cleared on both ways out; left on after a failure, it
    // would carry over to later calls.
    DocGraphicTakesSourceFile = true;
    try {
        Graphic->SetSource(fileName, nullptr, 0);
    } catch (...) {
        DocGraphicTakesSourceFile = false;
        // The graphic did not take the new file over, so it is removed here. The old file still
        // exists, as it is deleted only after success.
        DeleteFile(fileName);
        throw;
    }
    DocGraphicTakesSourceFile = false;
    if (!oldName.empty() && oldName != fileName) DeleteFile(oldName);
}

// The mere presence of one of the three size properties is enough, even with the value 0;
// spHorizRule must also be positive.
bool TShape::IsHorizontalRule() const {
    return Props->HasProp(spPctHR) || Props->HasProp(spHeightHR) || Props->HasProp(spWidthHR) ||
           (Props->HasProp(spHorizRule) && Props->GetProp(spHorizRule) > 0);
}

// Horizontal rules are excluded separately because SetHorizontalLineDefaults gives them a
// rectangle type, which would pass the type test.
bool TShape::IsDrawingShape() const {
    const Integer type = Props->GetProp(spShapeType);
    return type != UndefinedAttr && type != PictureFrameShapeType && (!Graphic || Graphic->Kind == dgNone) &&
           !IsHorizontalRule();
}

// TextStory is looked up afresh on each call, with 0 for none. A number that leads to a field of
// another kind gives null.
TField* TShape::TextStoryObject() const {
    if (TextStory == 0 || Doc == nullptr) return nullptr;
    TField* field = Doc->Objects.FindAs<TField>(TextStory);
    return field != nullptr && field->Kind == fkTextBox ? field : nullptr;
}

void TShape::GetScalePercent(Integer& x, Integer& y) const {
    if (Props->ZoomToFit) {
        x = y = Props->FitPercent;
    } else {
        x = Props->ScaleX;
        y = Props->ScaleY;
    }
}

// In draft views every type but inline and top-and-bottom acts as square, so polygons have no
// effect on IsBehindText or GetScreenWrapPolygon there. The stored type is not changed.
Integer TShape::GetEffectiveWrapType() const {
    const Integer type = Props->WrapType;
    const bool draft = Doc && (Doc->ViewMode == vmDraft || Doc->ViewMode == vmDraftWrapped);
    if (draft && type != wtInline && type != wtTopBottom) return wtSquare;
    return type;
}

// The explicit property counts in every view; the polygon rule drops out in draft views, where
// tight and through act as square.
bool TShape::IsBehindText() const {
    if (Props->GetProp(spBehindDocument) > 0) return true;
    const Integer type = GetEffectiveWrapType();
    return (type == wtTight || type == wtThrough) && Props->HasWrapPolygon();
}

void TShape::GetScreenRect(RECT& out) const {
    out.left = Doc->TwipsToPixelsX(PageRect.left);
    out.top = Doc->TwipsToPixelsY(PageRect.top);
    out.right = Doc->TwipsToPixelsX(PageRect.right);
    out.bottom = Doc->TwipsToPixelsY(PageRect.bottom);
}

// Shifts the page rectangle directly, without working it out again, for vertical frames 2 and 3. A
// shape with Box set stays where it is.
void TShape::OffsetWithParagraph(Integer dy) {
    const Integer relV = Props->GetProp(spPosRelV);
    if ((relV != 2 && relV != 3) || Box) return;
    PageRect.top += dy;
    PageRect.bottom += dy;
}

// Starts from the page rectangle and only widens it, so a polygon inside the shape changes
// nothing. At a width of 2000, a vertex at x -2160 moves the left edge out by 200.
void TShape::GetWrapBounds(RECT& out) const {
    out = PageRect;
    if (!Props->HasWrapPolygon()) return;
    const Integer width = PageRect.right - PageRect.left;
    const Integer height = PageRect.bottom - PageRect.top;
    for (const TVertex& v : PolygonVertices(*Props)) {
        const Integer x = PageRect.left + MulDiv(v.X, width, WrapPolygonExtent);
        const Integer y = PageRect.top + MulDiv(v.Y, height, WrapPolygonExtent);
        out.left = std::min(out.left, x);
        out.right = std::max(out.right, x);
        out.top = std::min(out.top, y);
        out.bottom = std::max(out.bottom, y);
    }
}

// Widens the caller's rectangle in place by the wrap distances, converted from EMU to twips. Tight
// and through take only the side distances, top-and-bottom only the vertical ones, and square
// takes both.
void TShape::GetWrapExclusionRect(RECT& rect, Integer boxWidth) const {
    const Integer type = GetEffectiveWrapType();
    const bool besideText = type == wtSquare || type == wtTight || type == wtThrough;
    if (besideText) {
        rect.left -= Props->GetProp(spWrapDistLeft) / EmuPerTwip;
        rect.right += Props->GetProp(spWrapDistRight) / EmuPerTwip;
    }
    if (type == wtTopBottom || type == wtSquare) {
        rect.top -= Props->GetProp(spWrapDistTop) / EmuPerTwip;
        rect.bottom += Props->GetProp(spWrapDistBottom) / EmuPerTwip;
    }
    if (type == wtTopBottom) {
        rect.left = 0;
        rect.right = boxWidth;
        return;
    }
    if (!besideText) return;
    // WrapSide names the side where text may run, so the other side is blocked: wsLeft extends the
    // rectangle to the box's right edge.
    switch (Props->WrapSide) {
        case wsLeft: rect.right = boxWidth; break;
        case wsRight: rect.left = 0; break;
        case wsLargest: {
            // Compares the bare shape, without distances. A shape at 1000..3000 in a box of 9000
            // has 1000 on the left and 6000 on the right, so the left is blocked; equal spaces
            // leave both sides open.
            const Integer spaceLeft = PageRect.left;
            const Integer spaceRight = boxWidth - PageRect.right;
            if (spaceLeft < spaceRight) rect.left = 0;
            else if (spaceLeft > spaceRight) rect.right = boxWidth;
            break;
        }
        default: break;
    }
}

// Returns the number of rectangles and leaves them in ShapeWrapScratch, relative to the shape's
// top left corner. The next call for another shape overwrites that buffer, so it must be read
// first. The region depends on the polygon, the size of PageRect and the effective wrap type; a
// change to one of them shows only after shWrapRegionValid is cleared, as TFormatShapeOperation
// does.
Integer TShape::GetWrapRegion() {
    if (!WrapRegion) WrapRegion = std::make_unique<TMemory>();
    if (!(Flags & shWrapRegionValid)) {
        const Integer width = PageRect.right - PageRect.left;
        const Integer height = PageRect.bottom - PageRect.top;
        std::vector<TVertex> vertices = PolygonVertices(*Props);
        for (TVertex& v : vertices) {
            // At a width of 1440 twips, a vertex at 21600 becomes 180, which is 1440 / 8.
            v.X = MulDiv(width, v.X, RegionUnitScale);
            v.Y = MulDiv(height, v.Y, RegionUnitScale);
        }
        std::vector<RECT> rects = PolygonRegionRects(vertices);
        // Joining comes before filling: FillGaps appends its rectangles at the end, which breaks
        // the ascending tops MergeBands relies on.
        MergeBands(rects);
        if (GetEffectiveWrapType() == wtTight) FillGaps(rects);
        WrapRegion->SetData(rects.data(), static_cast<Integer>(rects.size() * sizeof(RECT)));
        Flags |= shWrapRegionValid;
    }
    if (!ShapeWrapScratch) {
        static TMemory scratch;
        ShapeWrapScratch = &scratch;
    }
    ShapeWrapScratch->Assign(*WrapRegion);
    return WrapRegion->Size() / static_cast<Integer>(sizeof(RECT));
}

// Gives the outline as x, y pairs in the coordinates of rect, empty unless the effective type is
// tight or through. A dragged vertex is worked into a copy, so the stored polygon stays unchanged
// during the drag.
std::unique_ptr<TMemory> TShape::GetScreenWrapPolygon(const RECT& rect, const TVertexDrag* drag) const {
    auto outline = std::make_unique<TMemory>();
    const Integer type = GetEffectiveWrapType();
    if (type != wtTight && type != wtThrough) return outline;
    std::vector<TVertex> vertices = PolygonVertices(*Props);
    if (drag) {
        const TVertex dragged{drag->X, drag->Y};
        // An index from 0 up moves that vertex. A negative one inserts a vertex before number
        // -Index: -1 puts it between vertices 0 and 1, and with four vertices -4 appends it. An
        // index out of range changes nothing.
        const Integer count = static_cast<Integer>(vertices.size());
        if (drag->Index >= 0 && drag->Index < count) vertices[static_cast<std::size_t>(drag->Index)] = dragged;
        else if (drag->Index < 0 && -drag->Index <= count)
            vertices.insert(vertices.begin() + static_cast<std::ptrdiff_t>(-drag->Index), dragged);
    }
    vertices.push_back(vertices.front());
    const Integer width = rect.right - rect.left;
    const Integer height = rect.bottom - rect.top;
    for (const TVertex& v : vertices) {
        outline->AppendInteger(static_cast<LongWord>(rect.left + MulDiv(v.X, width, WrapPolygonExtent)));
        outline->AppendInteger(static_cast<LongWord>(rect.top + MulDiv(v.Y, height, WrapPolygonExtent)));
    }
    return outline;
}

// Rectangles are ordered top row, left and right, bottom row, and bit i of Set tells whether
// Rects[i] is in use. During a mouse operation the result stays in its initial state.
void TShape::GetSizingHandles(TSizingHandles& out) const {
    out = TSizingHandles{};
    if (Doc->IsMouseOperationActive()) return;
    RECT r{};
    GetScreenRect(r);
    const Integer s = SizingHandleSize;
    const Integer cx = (r.left + r.right) / 2;
    const Integer cy = (r.top + r.bottom) / 2;
    // The second operand keeps the handles of a small shape apart. With a handle size of 7 and a
    // shape at 100..110, the left handle starts at 91 instead of 98 and the right one at 112
    // instead of 106.
    const Integer leftX = std::min(r.left - s / 2 + 1, cx - 2 * s);
    const Integer rightX = std::max(r.right - s / 2 - 1, cx + s);
    const Integer middleX = r.left + (r.right - r.left) / 2 - s / 2;
    const Integer topY = std::min(r.top - s / 2 + 1, cy - 2 * s);
    const Integer bottomY = std::max(r.bottom - s / 2 - 1, cy + s);
    const Integer middleY = r.top + (r.bottom - r.top) / 2 - s / 2;
    const Integer xs[8] = {leftX, middleX, rightX, leftX, rightX, leftX, middleX, rightX};
    const Integer ys[8] = {topY, topY, topY, middleY, middleY, bottomY, bottomY, bottomY};
    out.Set = (1u << 0) | (1u << 2) | (1u << 5) | (1u << 7);
    // The middle handles appear only where three fit side by side, from 21 pixels on for a size of
    // 7.
    if (r.right - r.left >= 3 * s) out.Set |= (1u << 1) | (1u << 6);
    if (r.bottom - r.top >= 3 * s) out.Set |= (1u << 3) | (1u << 4);
    for (int i = 0; i < 8; ++i) out.Rects[i] = RECT{xs[i], ys[i], xs[i] + s, ys[i] + s};
}

// Handles are numbered from 1 here, one above their index in TSizingHandles. The edge or corner
// opposite the handle stays in place, and a side handle changes one dimension only.
void TShape::GetResizedRect(Integer handle, Integer newWidth, Integer newHeight, RECT& out) const {
    out = PageRect;
    const Integer oldWidth = PageRect.right - PageRect.left;
    const Integer oldHeight = PageRect.bottom - PageRect.top;
    // A side of zero length has no ratio; the factor 1 stands in, and the new length is used
    // directly below.
    double fx = oldWidth > 0 ? static_cast<double>(newWidth) / oldWidth : 1.0;
    double fy = oldHeight > 0 ? static_cast<double>(newHeight) / oldHeight : 1.0;
    const bool corner = handle == 1 || handle == 3 || handle == 6 || handle == 8;
    // Dragging 1000 by 500 to 1500 by 600 gives the factors 1.5 and 1.2; the larger one wins, and
    // the result is 1500 by 750.
    if (corner && Props->GetProp(spLockAspectRatio) > 0) fx = fy = std::max(fx, fy);
    const Integer width =
        std::max<Integer>(MinResizedExtent, oldWidth > 0 ? static_cast<Integer>(std::lround(oldWidth * fx)) : newWidth);
    const Integer height = std::max<Integer>(
        MinResizedExtent, oldHeight > 0 ? static_cast<Integer>(std::lround(oldHeight * fy)) : newHeight);
    if (handle == 1 || handle == 4 || handle == 6) out.left = out.right - width;
    if (handle == 3 || handle == 5 || handle == 8) out.right = out.left + width;
    if (handle >= 1 && handle <= 3) out.top = out.bottom - height;
    if (handle >= 6 && handle <= 8) out.bottom = out.top + height;
}

// Header and footer shapes sort before the others whatever their ZOrder. Equal values compare
// false both ways, which a sort needs.
bool CompareShapeZOrder(const TShape* a, const TShape* b) {
    const bool aHeaderFooter = a->Layer == HeaderFooterLayer;
    const bool bHeaderFooter = b->Layer == HeaderFooterLayer;
    if (aHeaderFooter != bHeaderFooter) return aHeaderFooter;
    return a->Props->ZOrder < b->Props->ZOrder;
}

// First settles the frames by view, table and page number, then places each axis within its frame,
// and last adds the box and paragraph offsets. The size of relative is kept. In draft views the
// chosen alignment is also stored in DraftAlign.
void TShape::RelativeToPageRect(const TShapeFrame& f, const RECT& relative, RECT& page, const TShapeProps& props) {
    const Integer w = relative.right - relative.left;
    const Integer h = relative.bottom - relative.top;
    page = relative;
    Integer posH = props.GetProp(spPosH);
    Integer posV = props.GetProp(spPosV);
    Integer relH = props.GetProp(spPosRelH);
    Integer relV = props.GetProp(spPosRelV);
    const bool draft = Doc && (Doc->ViewMode == vmDraft || Doc->ViewMode == vmDraftWrapped);
    if (f.InTable || draft) relH = relV = rfColumn;
    if (draft) {
        if (posH == alAbsolute || posH > alEnd) {
            // A free position becomes the nearest alignment. With a text width of 9000 and a shape
            // at 5000..8000, the distances are 5000 on the left and 1000 on the right, so it goes
            // to the end. The centre competes only under top-and-bottom wrapping.
            const Integer dLeft = std::abs(relative.left);
            const Integer dRight = std::abs(relative.right - f.TextWidth);
            const Integer dCentre = props.WrapType == wtTopBottom
                                        ? std::abs((relative.left + relative.right) / 2 - f.TextWidth / 2)
                                        : std::numeric_limits<Integer>::max();
            if (dRight < dCentre && dRight < dLeft) posH = alEnd;
            else if (dCentre <= dRight && dCentre < dLeft) posH = alCentre;
            else posH = alStart;
        }
        DraftAlign = static_cast<Byte>(posH);
        page.top = 0;
        page.bottom = h;
        posV = alAbsolute;
    } else {
        MapInsideOutside(relH, relV, f.PageNumber);
        // Outside the body, centred and end positions refer to the whole page; in a header, the
        // remaining ones count from the top of the page.
        if (f.Area != saBody && relV == rfMargin) {
            if (posV > alStart) relV = rfPage;
            else if (f.Area == saHeader) relV = rfFirstMargin;
        }
    }
    const Integer W = f.PageWidth;
    const Integer H = f.PageHeight;
    const Integer ML = f.MarginLeft;
    const Integer MR = f.MarginRight;
    // Depends on the final relV, so it must follow the remapping above.
    const Integer MT = relV == rfMargin ? f.MarginTop : f.SectionMarginTop;
    const Integer MB = relV == rfMargin ? f.MarginBottom : f.SectionMarginBottom;
    const Integer T = f.TextWidth;

    Integer left = page.left;
    // posH picks one of four entries: the stored offset, start, centre or end. A value above alEnd
    // has no entry and keeps the offset as it is.
    if (posH <= alEnd) {
        switch (relH) {
            case rfMargin: {
                // On a page 12240 wide with margins of 1440, a shape of 3000 gets 1440 + 6360 / 2
                // = 4620 for centre and 7800 for end.
                const Integer at[] = {left + ML, ML, ML + (W - ML - MR - w) / 2, W - MR - w};
                left = at[posH];
                break;
            }
            case rfPage: {
                const Integer at[] = {left, ML - w, (W - w) / 2, W - MR};
                left = at[posH];
                break;
            }
            case rfFirstMargin: {
                const Integer at[] = {left, 0, (ML - w) / 2, ML - w};
                left = at[posH];
                break;
            }
            case rfSecondMargin: {
                const Integer at[] = {left + W - MR, W - MR, W - (MR - w) / 2 - w, W - w};
                left = at[posH];
                break;
            }
            default: {
                const Integer at[] = {left, draft ? 0 : f.ParLeftIndent, (T - w) / 2, T - w - f.ParRightIndent};
                left = at[posH];
                break;
            }
        }
    }
    Integer top = page.top;
    if (posV <= alEnd) {
        switch (relV) {
            case rfMargin: {
                const Integer at[] = {top + MT, MT, MT + (H - MT - MB - h) / 2, H - MB - h};
                top = at[posV];
                break;
            }
            case rfPage: {
                const Integer at[] = {top, 0, (H - h) / 2, H - h};
                top = at[posV];
                break;
            }
            case rfFirstMargin: {
                const Integer at[] = {top, 0, (MT - h) / 2, MT - h};
                top = at[posV];
                break;
            }
            case rfSecondMargin: {
                const Integer at[] = {H - MB + top, H - MB, H - (MB - h) / 2 - h, H - h};
                top = at[posV];
                break;
            }
            default: {
                // Counted from the paragraph, whose top is added below, so end puts the shape's
                // bottom edge at that origin.
                const Integer at[] = {top, top, f.AnchorBoxOffsetY - h / 2, -h};
                top = at[posV];
                break;
            }
        }
    }
    // Comes after the alignment, because the column entries above are relative to the text box. In
    // a table the box offset is left out.
    if (!f.InTable) {
        if (FollowsTheText(relH)) left += f.BoxOffsetX;
        if (FollowsTheText(relV)) top += f.BoxOffsetY;
    }
    if (FollowsTheText(relH)) left += f.BoxLeftIndent;
    if (FollowsTheText(relV)) top += f.ParagraphTop + f.BoxTopIndent;
    page = RECT{left, top, left + w, top + h};
}

// Subtracts each frame's origin from the page rectangle. It also changes props: a character frame,
// and in a table every frame but the column, is rewritten as the column, so that the offsets match
// the frame stored beside them.
void TShape::PageToRelativeRect(const TShapeFrame& f, const RECT& page, RECT& relative, TShapeProps& props) const {
    for (Integer id : {spPosRelH, spPosRelV})
        if (props.GetProp(id) == rfCharacter || (f.InTable && props.GetProp(id) != rfColumn))
            props.SetProp(id, rfColumn);
    Integer relH = props.GetProp(spPosRelH);
    Integer relV = props.GetProp(spPosRelV);
    // Works on local copies, so a stored inside or outside frame survives. Page and first margin
    // frames start at the page edge and keep a shift of 0.
    MapInsideOutside(relH, relV, f.PageNumber);
    Integer dx = 0;
    if (relH == rfMargin) dx = f.MarginLeft;
    else if (relH == rfSecondMargin) dx = f.PageWidth - f.MarginRight;
    else if (FollowsTheText(relH)) dx = f.BoxOffsetX + f.BoxLeftIndent;
    Integer dy = 0;
    if (relV == rfMargin) dy = f.MarginTop;
    else if (relV == rfSecondMargin) dy = f.PageHeight - f.SectionMarginBottom;
    else if (FollowsTheText(relV)) dy = f.BoxOffsetY + f.ParagraphTop + f.BoxTopIndent;
    relative = RECT{page.left - dx, page.top - dy, page.right - dx, page.bottom - dy};
}

// Only an axis with an absolute position takes the new offsets; an aligned one keeps its stored
// values, since its place follows from the alignment. Without a stored position the whole new
// rectangle is used. The frames in props may be changed on the way.
RECT TShape::PositionFromPage(const TShapeFrame& frame, const RECT& page, TShapeProps& props) const {
    RECT relative{};
    PageToRelativeRect(frame, page, relative, props);
    RECT position = props.PositionRect;
    if (position.left == UndefinedAttr) position = relative;
    if (props.GetProp(spPosH) == alAbsolute) {
        position.left = relative.left;
        position.right = relative.right;
    }
    if (props.GetProp(spPosV) == alAbsolute) {
        position.top = relative.top;
        position.bottom = relative.bottom;
    }
    return position;
}
