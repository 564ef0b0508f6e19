// The drawing calls (the DCs and drawing objects they draw with are in
// GdiObjects.cpp). Drawing goes through QPainter on a view of the target's pixel memory (a window's
// surface or the bitmap selected into a memory DC); thin solid lines and
// single pixels are written directly so that the raster operations and the
// end-point rules come out exactly as the program expects.

#include "platform/gui/Gdi.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/gui/GuiState.h"
#include "platform/gui/User.h"

namespace qrv::gui {

namespace {

// COLORREF holds red in its low byte while QRgb holds blue there, so the channels are moved one at
// a time; qRgb adds full opacity. Red 0x0000FF becomes 0xFFFF0000.
QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
// The opacity is dropped on the way back: a COLORREF's top byte stays 0, which keeps a real colour
// apart from the 0xFFFFFFFF that SetPixel and GetPixel return on failure.
COLORREF FromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// Rectangles exclude their right and bottom edges, and empty or inverted ones add nothing. An
// empty list gives an empty region, which as a clip lets nothing through.
QRegion ToRegion(const std::vector<RECT>& r) {
    QRegion q;
    for (const RECT& x : r)
        if (x.right > x.left && x.bottom > x.top) q += QRect(x.left, x.top, x.right - x.left, x.bottom - x.top);
    return q;
}

// One drawing call's access to the target pixels.
class Target {
public:
    // Resolves the DC to a page painter or to a surface's pixels and works out the clip in device
    // coordinates. Each early return leaves ok_ false, so callers test ok() before they use
    // anything else here.
    explicit Target(HDC h) {
        dc_ = FindDC(h);
        if (dc_ == nullptr) return;
        if (dc_->printer) {
            // A printer page has no pixels to read back: drawing goes to
            // the page's painter, clipped to the printable area.
            vector_ = PrinterPagePainter(*dc_->printer);
            if (vector_ == nullptr) return;
            clip_ = ToRegion({PrinterPrintableRect(*dc_->printer)});
            // The flag is tested and not the list, because a clip that is set but empty must block
            // all drawing, while no clip blocks none.
            if (dc_->state.hasClip) clip_ &= ToRegion(dc_->state.clip);
            ok_ = true;
            return;
        }
        s_ = TargetSurface(*dc_);
        if (s_ == nullptr || s_->width <= 0 || s_->height <= 0) return;
        image_ = SurfaceImage(*s_);
        clip_ = QRegion(0, 0, s_->width, s_->height);
        // Between the begin and end of a paint, drawing is held to the region being painted, on
        // top of the clip the program selected itself.
        if (dc_->painting) clip_ &= ToRegion(dc_->paintClip);
        if (dc_->state.hasClip) clip_ &= ToRegion(dc_->state.clip);
        ok_ = true;
    }
    // Drawing reaches the surface here, so a result is complete only once the Target has gone out
    // of scope. A Target that only read pixels is not dirty and stores nothing.
    ~Target() {
        if (!ok_) return;
        if (vector_ != nullptr) {
            // The page's painter is borrowed, so it is put back to the state saved in painter()
            // and not ended or deleted.
            if (vectorBegun_) vector_->restore();
            return;
        }
        // The painter is ended before image_ is stored, so that its drawing is finished by then.
        if (painter_ != nullptr) painter_->end();
        delete painter_;
        if (dirty_) {
            StoreImage(*s_, image_);
            // Only pixels inside the clip can have changed: the window
            // shows that part afresh, not all of itself.
            QRect changed = clip_.boundingRect();
            // A null touched_ means the extent is unknown, and the whole clip's bounds are shown
            // afresh.
            if (!touched_.isNull()) changed &= touched_;
            // The edges are built from left plus width because QRect::right() is the last pixel
            // inside while RECT's right is one past it: left 10 and width 5 give 15, not 14.
            const RECT area{changed.left(), changed.top(), changed.left() + changed.width(),
                            changed.top() + changed.height()};
            // Only a DC that belongs to a window has something on screen to refresh; for a memory
            // DC storing the image is enough.
            if (dc_->window != 0 && !changed.isEmpty())
                if (WindowObj* w = FindWindowObj(dc_->window)) RefreshNative(*w, &area);
        }
    }
    // A copy would end and delete the same painter twice and store the image twice.
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    bool ok() const { return ok_; }
    DCObj& dc() { return *dc_; }
    QImage& image() { return image_; }
    const QRegion& clip() const { return clip_; }
    POINT org() const { return dc_->state.viewportOrg; }

    // Whether the target is a printer page (vector output, white paper
    // underneath, no raster operations).
    bool Vector() const { return vector_ != nullptr; }

    // Gives a painter that takes logical coordinates, opened on first use and shared by the later
    // steps of the same call. Asking for it on a surface marks the image as changed even if
    // nothing is drawn, so calls with nothing to do should return before this.
    QPainter& painter() {
        if (vector_ != nullptr) {
            if (!vectorBegun_) {
                vector_->save();
                // Text runs leave their colour in the page's pen.
                vector_->setPen(QPen());
                // The clip is set before the translation because it is in device coordinates; set
                // afterwards, it would be shifted by the viewport origin.
                vector_->setClipRegion(clip_);
                vector_->translate(org().x, org().y);
                vectorBegun_ = true;
            }
            return *vector_;
        }
        dirty_ = true;
        if (painter_ == nullptr) {
            painter_ = new QPainter(&image_);
            painter_->setRenderHint(QPainter::Antialiasing, false);
            // Here too the clip goes in before the translation, for the same reason.
            painter_->setClipRegion(clip_);
            painter_->translate(org().x, org().y);
        }
        return *painter_;
    }

    // The drawing changes no pixel outside the rectangle (logical
    // coordinates).
    void Touch(const QRect& logical) { touched_ = logical.translated(org().x, org().y); }

    // Direct pixel access in logical coordinates, clipped.
    bool Visible(int x, int y) const {
        // Get and Put do not check their coordinates, so callers ask here first. A page has no
        // image to measure against, and its clip alone decides.
        x += dc_->state.viewportOrg.x;
        y += dc_->state.viewportOrg.y;
        if (vector_ != nullptr) return clip_.contains(QPoint(x, y));
        return x >= 0 && y >= 0 && x < image_.width() && y < image_.height() && clip_.contains(QPoint(x, y));
    }
    QRgb Get(int x, int y) const {
        // A page reads as blank paper, so raster operations worked out pixel by pixel give what
        // they would on white.
        if (vector_ != nullptr) return qRgb(255, 255, 255);
        return image_.pixel(x + dc_->state.viewportOrg.x, y + dc_->state.viewportOrg.y);
    }
    void Put(int x, int y, QRgb c) {
        if (vector_ != nullptr) {
            painter().fillRect(QRect(x, y, 1, 1), QColor(c));
            return;
        }
        // An open painter is closed before the image is written directly. A reference obtained
        // from painter() earlier is dead after this, and the next painter() call starts with a
        // fresh pen, brush and mode.
        if (painter_ != nullptr) {
            painter_->end();
            delete painter_;
            painter_ = nullptr;
        }
        dirty_ = true;
        image_.setPixel(x + dc_->state.viewportOrg.x, y + dc_->state.viewportOrg.y, c);
    }

private:
    DCObj* dc_ = nullptr;
    // Null for a printer page, which is drawn through vector_ instead.
    Surface* s_ = nullptr;
    QImage image_;
    QRegion clip_;
    // Owned and opened on demand for a surface; vector_ below belongs to the page.
    QPainter* painter_ = nullptr;
    QPainter* vector_ = nullptr;
    // Set once the page painter's state has been saved, so that the destructor restores it exactly
    // when there is something to restore.
    bool vectorBegun_ = false;
    bool ok_ = false;
    bool dirty_ = false;
    // Device pixels the drawing is known to stay inside; null: anywhere.
    QRect touched_;
};

// Raster operations need pixels to combine with; on a printer page they
// are left out (the paper is white, so sources draw as they are).
void SetMode(Target& t, QPainter& p, QPainter::CompositionMode mode) {
    if (!t.Vector()) p.setCompositionMode(mode);
}

// Combines pen and target for one pixel. Inverting or XORing whole values would also change the
// opacity byte (0xFF ^ 0xFF is 0), so it is masked off and set again. A red pen XORed on white
// gives cyan, and a second pass gives white back. Codes not listed draw the pen's colour.
QRgb ApplyRop2(int rop, QRgb dst, QRgb pen) {
    switch (rop) {
        case R2_BLACK: return qRgb(0, 0, 0);
        case R2_WHITE: return qRgb(255, 255, 255);
        case R2_NOT: return (~dst & 0xFFFFFF) | 0xFF000000u;
        case R2_XORPEN: return ((dst ^ pen) & 0xFFFFFF) | 0xFF000000u;
        default: return pen;
    }
}

QBrush MakeQBrush(const BrushObj& b, const DCState& st) {
    switch (b.style) {
        case BS_NULL: return QBrush(Qt::NoBrush);
        case BS_HATCHED: {
            static const Qt::BrushStyle styles[] = {Qt::HorPattern, Qt::VerPattern, Qt::BDiagPattern,
                                                    Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            // The clamp keeps the index inside the table: a hatch of 9 uses the last pattern.
            return QBrush(QColor(ToQRgb(b.color)), styles[std::clamp(b.hatch, 0, 5)]);
        }
        case BS_PATTERN: {
            Surface copy = b.pattern;
            // The deep copy gives the brush pixels of its own, since the local surface is gone
            // when the function returns.
            QBrush qb(SurfaceImage(copy).copy());
            // The tiles are laid out from the brush origin: an origin of (3, 0) moves the pattern
            // three pixels to the right.
            qb.setTransform(QTransform::fromTranslate(st.brushOrg.x, st.brushOrg.y));
            return qb;
        }
        default: return QBrush(QColor(ToQRgb(b.color)));
    }
}

// Fills a logical rectangle with a brush (the background of hatches in
// the background colour when the mode is opaque).
void FillWithBrush(Target& t, const QRect& r, HBRUSH brush, QPainter::CompositionMode mode) {
    auto* b = static_cast<BrushObj*>(FindObject(brush, Kind::Brush));
    // Leaving before painter() is called keeps the target unmarked, so a null brush or an empty
    // rectangle causes no store and no refresh.
    if (b == nullptr || b->style == BS_NULL || r.isEmpty()) return;
    QPainter& p = t.painter();
    SetMode(t, p, mode);
    if (b->style == BS_HATCHED && t.dc().state.bkMode == OPAQUE)
        p.fillRect(r, QColor(ToQRgb(t.dc().state.bkColor)));
    p.fillRect(r, MakeQBrush(*b, t.dc().state));
    // The painter is shared by the whole call, so the mode is put back for whatever is drawn next.
    SetMode(t, p, QPainter::CompositionMode_SourceOver);
}

// Null when the selected handle is not a pen; callers then draw no line.
PenObj* CurrentPen(DCObj& dc) { return static_cast<PenObj*>(FindObject(dc.state.pen, Kind::Pen)); }

// A line from (x1, y1) up to but not including (x2, y2).
void DrawLine(Target& t, int x1, int y1, int x2, int y2) {
    PenObj* pen = CurrentPen(t.dc());
    if (pen == nullptr || pen->style == PS_NULL) return;
    if (pen->width <= 1 && pen->style == PS_SOLID && t.Vector() && (x1 == x2 || y1 == y2)) {
        // On paper a thin line is one rectangle, not a run of dots.
        const QRgb c = ApplyRop2(t.dc().state.rop2, qRgb(255, 255, 255), ToQRgb(pen->color));
        // The start pixel is covered and the end pixel is not, in either direction. From x 10 to 4
        // the span starts at min(10, 5) = 5 with width 6, so 5 to 10; from 4 to 10 it covers 4 to
        // 9. Equal ends give an empty span.
        const QRect span = x1 == x2 ? QRect(x1, std::min(y1, y2 + 1), 1, std::abs(y2 - y1))
                                    : QRect(std::min(x1, x2 + 1), y1, std::abs(x2 - x1), 1);
        if (!span.isEmpty()) t.painter().fillRect(span, QColor(c));
        return;
    }
    if (pen->style == PS_ALTERNATE && t.Vector() && (x1 == x2 || y1 == y2)) {
        // On paper a dot is a logical pixel, as the screen shows it.
        const int sx = x1 < x2 ? 1 : x1 > x2 ? -1 : 0, sy = y1 < y2 ? 1 : y1 > y2 ? -1 : 0;
        const QColor c(ToQRgb(pen->color));
        // The first pixel is drawn and then every second one: from 10 to 15 that is 10, 12 and 14.
        // The test also holds for steps to the left or up, where the remainder is 0 or -1.
        for (int x = x1, y = y1; x != x2 || y != y2; x += sx, y += sy)
            if (((x - x1) + (y - y1)) % 2 == 0) t.painter().fillRect(QRect(x, y, 1, 1), c);
        return;
    }
    if (pen->width <= 1 && pen->style == PS_SOLID) {
        QRgb c = ToQRgb(pen->color);
        int rop = t.dc().state.rop2;
        // Bresenham's line with dy kept negative, so that one error term serves all directions.
        // From (0, 0) to (4, 2) err starts at 4 - 2 = 2, and the pixels are (0, 0), (1, 1), (2, 1)
        // and (3, 2).
        int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        int err = dx + dy;
        int x = x1, y = y1;
        // The loop stops on reaching the end point without drawing it, so joined lines draw their
        // shared pixel once; under XOR a second drawing would erase it.
        while (x != x2 || y != y2) {
            // Clipping is per pixel while the stepping goes on, so a partly hidden line keeps the
            // same path as a fully visible one.
            if (t.Visible(x, y)) t.Put(x, y, ApplyRop2(rop, t.Get(x, y), c));
            // Both tests below use this one value; taking it again after the x step would change
            // the path.
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        return;
    }
    QPainter& p = t.painter();
    Qt::PenStyle style = pen->style == PS_DASH ? Qt::DashLine
                         : pen->style == PS_DOT ? Qt::DotLine
                         : pen->style == PS_DASHDOT ? Qt::DashDotLine
                                                    : Qt::SolidLine;
    QPen qp(QColor(ToQRgb(pen->color)), std::max(pen->width, 1), style, Qt::FlatCap, Qt::MiterJoin);
    // A cosmetic pen stays one device pixel wide whatever scale the painter has.
    if (pen->width <= 1) qp.setCosmetic(true);
    if (pen->style == PS_ALTERNATE) {
        // The painter's dashing, one pixel on and one off: a dotted line is
        // one call, not a pixel at a time.
        qp.setWidth(1);
        qp.setCosmetic(true);
        // Dash lengths count in pen widths, so the width of 1 set above makes each dash and each
        // gap one pixel.
        qp.setDashPattern({1.0, 1.0});
    }
    // This branch does not go through ApplyRop2, so the painter's own raster modes do the XOR and
    // the inversion; SetMode leaves them out on a page.
    if (t.dc().state.rop2 == R2_XORPEN) SetMode(t, p, QPainter::RasterOp_SourceXorDestination);
    if (t.dc().state.rop2 == R2_NOT) SetMode(t, p, QPainter::RasterOp_NotDestination);
    p.setPen(qp);
    p.drawLine(x1, y1, x2, y2);
    SetMode(t, p, QPainter::CompositionMode_SourceOver);
}

// The source pixels of a transfer, monochrome sources coloured with the
// destination's text (0 bits) and background (1 bits) colours.
QImage SourceImage(DCObj& src, DCObj& dst, const QRect& r) {
    Surface* s = TargetSurface(src);
    if (s == nullptr || s->width <= 0 || s->height <= 0) return QImage();
    QRect area = r.translated(src.state.viewportOrg.x, src.state.viewportOrg.y);
    // The copy has the size asked for even where the area reaches past the surface; pixels out
    // there are 0. Transfer relies on that when it compares sizes.
    QImage img = SurfaceImage(*s).copy(area);
    if (s->bitCount == 1) {
        QRgb zero = ToQRgb(dst.state.textColor), one = ToQRgb(dst.state.bkColor);
        QRgb pal1 = qRgb(s->palette[1].rgbRed, s->palette[1].rgbGreen, s->palette[1].rgbBlue);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            // A pixel equal to palette entry 1 counts as a 1 bit and anything else as a 0 bit.
            // Opacity is forced on both sides so that only the colours are compared.
            for (int x = 0; x < img.width(); ++x) line[x] = (line[x] | 0xFF000000u) == (pal1 | 0xFF000000u) ? one : zero;
        }
    }
    return img;
}

// The operations that need no source are finished first, so srcDC is looked up only for the
// others. Negative widths or heights are allowed and stand for a rectangle that extends left or up
// from its start.
bool Transfer(HDC dstDC, int x, int y, int w, int h, HDC srcDC, int sx, int sy, int sw, int sh, DWORD rop) {
    Target t(dstDC);
    if (!t.ok()) return false;
    QRect dstRect(x, y, w, h);
    switch (rop) {
        case BLACKNESS:
        case WHITENESS: {
            QPainter& p = t.painter();
            // Normalizing turns a negative size around: x 10 with width -4 fills pixels 6 to 9.
            p.fillRect(dstRect.normalized(), rop == BLACKNESS ? Qt::black : Qt::white);
            return true;
        }
        case DSTINVERT: {
            QPainter& p = t.painter();
            // Inverted white paper is black.
            if (t.Vector()) {
                p.fillRect(dstRect.normalized(), Qt::black);
                return true;
            }
            // This mode ignores the colour it is given, so the white below has no effect on the
            // result. The mode is not reset because the Target ends with this return.
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.fillRect(dstRect.normalized(), Qt::white);
            return true;
        }
        case PATCOPY:
            FillWithBrush(t, dstRect.normalized(), t.dc().state.brush, QPainter::CompositionMode_Source);
            return true;
        case PATINVERT:
            FillWithBrush(t, dstRect.normalized(), t.dc().state.brush, QPainter::RasterOp_SourceXorDestination);
            return true;
        default:
            break;
    }
    DCObj* src = FindDC(srcDC);
    if (src == nullptr) return false;
    // The source rectangle is turned the right way round before it is read: sx 10 with sw -4 reads
    // from 6, four pixels wide.
    QImage img = SourceImage(*src, t.dc(), QRect(std::min(sx, sx + sw), std::min(sy, sy + sh), std::abs(sw), std::abs(sh)));
    if (img.isNull()) return false;
    // The picture is flipped along an axis only when the two sizes differ in sign there; when both
    // are negative the flips cancel out.
    if ((sw < 0) != (w < 0) || (sh < 0) != (h < 0)) img = img.mirrored((sw < 0) != (w < 0), (sh < 0) != (h < 0));
    QPainter& p = t.painter();
    switch (rop) {
        case SRCINVERT: SetMode(t, p, QPainter::RasterOp_SourceXorDestination); break;
        case SRCAND: SetMode(t, p, QPainter::RasterOp_SourceAndDestination); break;
        case SRCPAINT: SetMode(t, p, QPainter::RasterOp_SourceOrDestination); break;
        case NOTSRCCOPY: SetMode(t, p, QPainter::RasterOp_NotSource); break;
        // Plain copying, and also any operation code not named above.
        default: SetMode(t, p, QPainter::CompositionMode_Source); break;
    }
    QRect target = dstRect.normalized();
    // The refresh at the end is limited to the destination rectangle, so a small copy does not
    // redraw all of the window's clip.
    t.Touch(target);
    if (t.Vector()) {
        // The picture goes to the page whole; the page scales it.
        p.drawImage(QRectF(target), img);
    } else if (target.size() == img.size()) {
        // Equal sizes are copied pixel for pixel, without any scaling.
        p.drawImage(target.topLeft(), img);
    } else {
        // HALFTONE averages the source to the exact target size first; in the other modes the
        // painter picks the nearest source pixels, which keeps hard edges and exact colours.
        bool smooth = t.dc().state.stretchMode == HALFTONE;
        p.drawImage(target, smooth ? img.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : img);
    }
    SetMode(t, p, QPainter::CompositionMode_SourceOver);
    return true;
}

}  // namespace

// Lends the callback a painter already clipped and moved to the viewport origin. It must not be
// kept: the Target closes it and stores the pixels on return. False means that draw was not
// called.
bool PaintOnDC(HDC dc, const std::function<void(QPainter&, bool vector)>& draw) {
    Target t(dc);
    if (!t.ok()) return false;
    draw(t.painter(), t.Vector());
    return true;
}

}  // namespace qrv::gui

using namespace qrv::gui;

bool ScrollWindow(HWND wnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    // The surface has the size of the client area, which also stands in for a missing scroll or
    // clip rectangle.
    RECT client{0, 0, w->surface.width, w->surface.height};
    RECT area = scroll ? *scroll : client;
    RECT bound = clip ? *clip : client;
    IntersectRect(area, area, client);
    IntersectRect(bound, bound, client);
    QImage img = SurfaceImage(w->surface);
    QRect src(area.left, area.top, area.right - area.left, area.bottom - area.top);
    // The moved part is copied out first because source and destination usually overlap; drawing
    // the image onto itself could read pixels already overwritten.
    QImage moved = img.copy(src);
    {
        // The inner block ends the painter before the image is stored.
        QPainter p(&img);
        p.setClipRect(QRect(bound.left, bound.top, bound.right - bound.left, bound.bottom - bound.top));
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(src.topLeft() + QPoint(dx, dy), moved);
    }
    StoreImage(w->surface, img);
    // What the move uncovered, and the moved part of a pending update region.
    RECT shifted = area;
    OffsetRect(shifted, dx, dy);
    // Scrolling an area of rows 0 to 99 by dy -10 leaves it covering -10 to 89, so rows 90 to 99
    // are uncovered and need painting.
    std::vector<RECT> uncovered = RegionSubtract({area}, {shifted});
    uncovered = RegionIntersect(uncovered, {bound});
    std::vector<RECT> pending;
    // Pixels still waiting for a repaint were moved with the rest, so their part of the update
    // region moves by the same distance; otherwise stale content would stay at the new place.
    for (RECT r : RegionIntersect(w->update, {area})) {
        OffsetRect(r, dx, dy);
        pending.push_back(r);
    }
    // The area's old entries are taken out before the moved and uncovered ones go in. The region
    // must be complete before the calls below announce the update and wake the queue.
    w->update = RegionUnion(RegionSubtract(w->update, {area}), RegionUnion(pending, uncovered));
    w->update = RegionIntersect(w->update, {client});
    NoteUpdatePending(wnd);
    RefreshNative(*w);
    WakeQueue(*w->queue);
    return true;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    Target t(dc);
    // 0xFFFFFFFF reports a bad DC or a pixel outside the clip. It differs from white, which is
    // 0x00FFFFFF.
    if (!t.ok() || !t.Visible(x, y)) return 0xFFFFFFFF;
    t.Put(x, y, ToQRgb(color));
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    // A pixel of a surface is read from its memory: a view of the whole
    // surface for every pixel made reading a picture pixel by pixel (the
    // status bar's glyphs at every repaint) cost a copy per pixel.
    if (DCObj* d = FindDC(dc); d != nullptr && !d->printer) {
        Surface* s = TargetSurface(*d);
        if (s == nullptr || s->width <= 0 || s->height <= 0) return 0xFFFFFFFF;
        // The point is in device coordinates from here on, as both clip lists are. The tests
        // repeat what Target and Visible check, so both ways of reading agree on which pixels can
        // be seen.
        const QPoint p(x + d->state.viewportOrg.x, y + d->state.viewportOrg.y);
        if (p.x() < 0 || p.y() < 0 || p.x() >= s->width || p.y() >= s->height) return 0xFFFFFFFF;
        if (d->painting && !ToRegion(d->paintClip).contains(p)) return 0xFFFFFFFF;
        if (d->state.hasClip && !ToRegion(d->state.clip).contains(p)) return 0xFFFFFFFF;
        return FromQRgb(SurfacePixel(*s, p.x(), p.y()));
    }
    // A printer page comes this way and reads as white inside its clip.
    Target t(dc);
    if (!t.ok() || !t.Visible(x, y)) return 0xFFFFFFFF;
    return FromQRgb(t.Get(x, y));
}

int FillRect(HDC dc, const RECT& rect, HBRUSH brush) {
    Target t(dc);
    if (!t.ok()) return 0;
    FillWithBrush(t, QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), brush,
                  QPainter::CompositionMode_Source);
    // The result tells only whether the DC could be drawn on: a null brush or an empty rectangle
    // also gives 1.
    return 1;
}

void FillSysColor(HDC dc, const RECT& rect, int colorIndex) {
    HBRUSH b = CreateSolidBrush(GetSysColor(colorIndex));
    FillRect(dc, rect, b);
    // The brush lives for this one call; without the deletion each repaint would leave another
    // object behind.
    DeleteObject(b);
}

void FrameSysColor(HDC dc, const RECT& rect, int colorIndex) {
    HBRUSH b = CreateSolidBrush(GetSysColor(colorIndex));
    FrameRect(dc, rect, b);
    DeleteObject(b);
}

int FrameRect(HDC dc, const RECT& r, HBRUSH brush) {
    if (r.right <= r.left || r.bottom <= r.top) return 1;
    Target t(dc);
    if (!t.ok()) return 0;
    auto mode = QPainter::CompositionMode_Source;
    int w = r.right - r.left, h = r.bottom - r.top;
    // Four strips one pixel thick lie just inside the rectangle, so for right 10 the last column
    // is 9. The corners are filled twice, which does no harm because this mode replaces pixels and
    // does not combine them.
    FillWithBrush(t, QRect(r.left, r.top, w, 1), brush, mode);
    FillWithBrush(t, QRect(r.left, r.bottom - 1, w, 1), brush, mode);
    FillWithBrush(t, QRect(r.left, r.top, 1, h), brush, mode);
    FillWithBrush(t, QRect(r.right - 1, r.top, 1, h), brush, mode);
    return 1;
}

bool InvertRect(HDC dc, const RECT& r) {
    Target t(dc);
    if (!t.ok()) return false;
    if (r.right <= r.left || r.bottom <= r.top) return true;
    QPainter& p = t.painter();
    SetMode(t, p, QPainter::RasterOp_NotDestination);
    // On a surface the mode inverts what is there and ignores the colour. On a page no mode is
    // set, so black is drawn as the inverse of white paper.
    p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), t.Vector() ? Qt::black : Qt::white);
    SetMode(t, p, QPainter::CompositionMode_SourceOver);
    return true;
}

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
    Target t(dc);
    if (!t.ok()) return false;
    // Corners may come in any order; the sizes below need left and top to be the smaller ones.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    PenObj* pen = CurrentPen(t.dc());
    bool outline = pen != nullptr && pen->style != PS_NULL;
    // A null pen leaves the outline's pixels unfilled as well.
    QRect inner = outline ? QRect(left + 1, top + 1, right - left - 2, bottom - top - 2)
                          : QRect(left, top, right - left - 1, bottom - top - 1);
    // With a pen, a rectangle from 0 to 10 is filled from 1 to 8 and the outline takes 0 and 9, so
    // the brush does not show under an XORed outline.
    FillWithBrush(t, inner, t.dc().state.brush, QPainter::CompositionMode_SourceOver);
    if (outline) {
        // The four lines run round in a chain, each leaving out its end pixel, where the next one
        // starts. With a thin solid pen each corner of a rectangle at least two pixels each way is
        // drawn once.
        DrawLine(t, left, top, right - 1, top);
        DrawLine(t, right - 1, top, right - 1, bottom - 1);
        DrawLine(t, right - 1, bottom - 1, left, bottom - 1);
        DrawLine(t, left, bottom - 1, left, top);
    }
    return true;
}

bool Ellipse(HDC dc, int left, int top, int right, int bottom) {
    Target t(dc);
    if (!t.ok()) return false;
    QPainter& p = t.painter();
    PenObj* pen = CurrentPen(t.dc());
    auto* brush = static_cast<BrushObj*>(FindObject(t.dc().state.brush, Kind::Brush));
    p.setPen(pen && pen->style != PS_NULL ? QPen(QColor(ToQRgb(pen->color)), std::max(pen->width, 1)) : QPen(Qt::NoPen));
    p.setBrush(brush ? MakeQBrush(*brush, t.dc().state) : QBrush(Qt::NoBrush));
    // The painter's outline reaches one pixel past the size it is given, so the size is one less
    // to keep right and bottom outside.
    p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    return true;
}

bool Polygon(HDC dc, const POINT* points, int count) {
    if (count < 2) return false;
    Target t(dc);
    if (!t.ok()) return false;
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    auto* brush = static_cast<BrushObj*>(FindObject(t.dc().state.brush, Kind::Brush));
    if (brush != nullptr && brush->style != BS_NULL) {
        // The painter reference stays inside this block because the DrawLine calls below may write
        // pixels directly, which deletes the painter.
        QPainter& p = t.painter();
        p.setPen(Qt::NoPen);
        p.setBrush(MakeQBrush(*brush, t.dc().state));
        // Parts enclosed an even number of times, such as the middle of a five-pointed star drawn
        // in one stroke, stay unfilled.
        p.drawPolygon(poly, Qt::OddEvenFill);
    }
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        // The remainder closes the figure: with 4 points the last edge runs from point 3 back to
        // point 0.
        const POINT& b = points[(i + 1) % count];
        DrawLine(t, a.x, a.y, b.x, b.y);
    }
    return true;
}

bool Polyline(HDC dc, const POINT* points, int count) {
    if (count < 2) return false;
    Target t(dc);
    if (!t.ok()) return false;
    // The figure is not closed, and with a thin solid pen the very last point is not drawn, as
    // each line leaves out its end.
    for (int i = 0; i + 1 < count; ++i) DrawLine(t, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    return true;
}

bool LineTo(HDC dc, int x, int y) {
    Target t(dc);
    if (!t.ok()) return false;
    POINT from = t.dc().state.penPos;
    DrawLine(t, from.x, from.y, x, y);
    // The position moves on even when the pen draws nothing. The next LineTo starts on the pixel
    // this one left out, so a chain has no gaps.
    t.dc().state.penPos = POINT{x, y};
    return true;
}

bool PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    // There is no source here, so this serves the operations that Transfer finishes before it
    // looks up srcDC.
    return Transfer(dc, x, y, width, height, 0, 0, 0, 0, 0, rop);
}

bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    // Passing the same size for both sides means that Transfer neither scales nor mirrors.
    return Transfer(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    // Source and destination sizes are independent: a difference in size scales the picture and a
    // difference in sign mirrors it.
    return Transfer(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

