// TDoc::Paint: the visible pages into the shared back buffer (or onto a
// given DC), laying pages out as they come into view; lines collect the
// rectangles of the selection and the other highlight layers, which are
// tinted into the picture afterwards. One paint runs at a time program-wide:
// a paint asked for while another runs (say from inside a field update
// during painting) is ignored.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/Page.h"
#include "document/layout/PaintSupport.h"
#include "document/layout/lines/Line.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/undo/PostActions.h"
#include "document/model/shapes/Shape.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/settings/Options.h"
#include "platform/sys/Ticks.h"

namespace {

// Set while any document paints.
bool PaintingNow = false;

// Pixels a repaint area reaches beyond the lines it is for.
constexpr Integer AreaSlack = 3;

// Clears the paint state of a document and the program-wide flag on every
// way out of a paint.
class TPaintScope {
public:
    explicit TPaintScope(TDoc& doc) : doc_(doc) {
        PaintingNow = true;
        doc_.PaintActive = true;
    }
    ~TPaintScope() {
        doc_.PaintActive = false;
        doc_.SelectionRects.clear();
        for (auto& layer : doc_.LayerRects) layer.clear();
        doc_.LockedRects.clear();
        PaintingNow = false;
    }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

private:
    TDoc& doc_;
};

// A document pixel minus the origin, kept inside the range drawing takes.
Integer ToDevice(Integer value, Integer origin) {
    const Int64 v = static_cast<Int64>(value) - origin;
    constexpr Int64 limit = 1 << 24;
    return static_cast<Integer>(std::clamp<Int64>(v, -limit, limit));
}

Byte Channel(COLORREF c, int shift) { return static_cast<Byte>((c >> shift) & 0xFF); }

// Tints the rectangles: each channel p becomes max(0, s - (255 - p) * 2 / 3),
// in dark mode min(255, s + (255 - p)).
void Tint(HDC dc, TServiceBitmap* buffer, const std::vector<RECT>& rects, COLORREF tint, const RECT& clip) {
    const int s[3] = {Channel(tint, 0), Channel(tint, 8), Channel(tint, 16)};
    const bool dark = (s[0] + s[1] + s[2]) / 3 < 128;
    auto mix = [&](int channel, int p) {
        return dark ? std::min(255, s[channel] + (255 - p)) : std::max(0, s[channel] - (255 - p) * 2 / 3);
    };
    for (const RECT& raw : rects) {
        RECT r{};
        if (!IntersectRect(r, raw, clip)) continue;
        for (Integer y = r.top; y < r.bottom; ++y) {
            if (buffer != nullptr) {
                if (y < 0 || y >= buffer->Height) continue;
                std::uint32_t* row = buffer->Bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer->Width);
                // Runs of one colour are mixed once; the first pixel of the
                // row always is.
                bool mixed = false;
                std::uint32_t lastIn = 0, lastOut = 0;
                for (Integer x = std::max<Integer>(r.left, 0); x < std::min<Integer>(r.right, buffer->Width); ++x) {
                    const std::uint32_t p = row[x];
                    if (!mixed || p != lastIn) {
                        mixed = true;
                        lastIn = p;
                        // Buffer pixels are 0xFFRRGGBB; the tint is a
                        // COLORREF (red in its low byte).
                        lastOut = (p & 0xFF000000u) | (static_cast<std::uint32_t>(mix(0, (p >> 16) & 0xFF)) << 16) |
                                  (static_cast<std::uint32_t>(mix(1, (p >> 8) & 0xFF)) << 8) |
                                  static_cast<std::uint32_t>(mix(2, p & 0xFF));
                    }
                    row[x] = lastOut;
                }
                continue;
            }
            for (Integer x = r.left; x < r.right; ++x) {
                const COLORREF p = GetPixel(dc, x, y);
                SetPixel(dc, x, y, RGB(mix(0, Channel(p, 0)), mix(1, Channel(p, 8)), mix(2, Channel(p, 16))));
            }
        }
    }
}

COLORREF LightLayer(COLORREF c) {
    auto up = [](int v) { return std::min(208, v + (255 - v) / 3); };
    return RGB(up(Channel(c, 0)), up(Channel(c, 8)), up(Channel(c, 16)));
}

// The grey of a row's pixels outside the spotlight: keep / 6 of their mean
// (keep is 6 less the dimming level), or with blurring the same of the
// mean of every second pixel from each one to 20 to its right (the last
// pixel stands in past the row's end). Pixels are 0xRRGGBB.
void GreyRow(std::vector<std::uint32_t>& row, int keep, bool blur) {
    const std::size_t n = row.size();
    if (n == 0) return;
    auto sum = [](std::uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)); };
    auto grey = [](int v) {
        const auto g = static_cast<std::uint32_t>(std::clamp(v, 0, 255));
        return 0xFF000000u | (g << 16) | (g << 8) | g;
    };
    if (!blur) {
        for (std::uint32_t& p : row) p = grey(keep * sum(p) / 18);
        return;
    }
    constexpr std::size_t Reach = 20;
    std::vector<int> sums(n + Reach);
    for (std::size_t x = 0; x < sums.size(); ++x) sums[x] = sum(row[std::min(x, n - 1)]);
    // Sums over x, x + 2, ..., x + 20, slid along by parity.
    std::vector<int> window(n);
    for (std::size_t start = 0; start < 2 && start < n; ++start) {
        int total = 0;
        for (std::size_t k = start; k <= start + Reach; k += 2) total += sums[k];
        for (std::size_t x = start; x < n; x += 2) {
            window[x] = total;
            if (x + 2 < n) total += sums[x + 2 + Reach] - sums[x];
        }
    }
    for (std::size_t x = 0; x < n; ++x) row[x] = grey(window[x] * keep / 198);
}

// The wrap polygon of the picture whose wrap points are edited, on the
// visible pages that show it: a dotted red line through its vertices (a
// vertex being dragged where the mouse holds it) and a small square on
// each vertex.
void PaintWrapPolygon(const TDoc& doc, HDC dc) {
    TShape* shape = doc.WrapEditingShape;
    if (shape == nullptr || doc.PrintPreview || doc.SelectedShapes.Count() != 1 || doc.SelectedShapes[0] != shape) return;
    TVertexDrag drag;
    const bool dragging = doc.GetWrapVertexDrag(drag);
    RECT r{};
    shape->GetScreenRect(r);
    const Integer last = std::min<Integer>(doc.GetLastVisiblePage(), doc.Pages.Count() - 1);
    for (Integer index = std::max<Integer>(0, doc.GetFirstVisiblePage()); index <= last; ++index) {
        const TPage* page = doc.Pages[index];
        if (page->Shapes.IndexOf(shape) < 0) continue;
        const Integer dx = page->PixelRect.left - doc.ScrollOrigin.x, dy = page->PixelRect.top - doc.ScrollOrigin.y;
        const std::unique_ptr<TMemory> outline =
            shape->GetScreenWrapPolygon(RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, dragging ? &drag : nullptr);
        const auto* data = reinterpret_cast<const std::int32_t*>(outline->Data());
        const int count = static_cast<int>(outline->Size() / 8);
        if (count < 2) continue;
        std::vector<POINT> points;
        for (int i = 0; i < count; ++i) points.push_back(POINT{data[2 * i], data[2 * i + 1]});
        HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        Polyline(dc, points.data(), count);
        SelectObject(dc, old);
        DeleteObject(pen);
        // The closing point repeats the first vertex.
        if (count < 3) continue;
        for (int i = 0; i + 1 < count; ++i) {
            const POINT& p = points[static_cast<std::size_t>(i)];
            const RECT handle{p.x - WrapVertexReach, p.y - WrapVertexReach, p.x + WrapVertexReach + 1,
                              p.y + WrapVertexReach + 1};
            qrv::FrameSolid(dc, handle, qrv::PaletteColor(3));
            qrv::FillSolid(dc, RECT{handle.left + 1, handle.top + 1, handle.right - 1, handle.bottom - 1},
                           qrv::PaletteColor(0));
        }
    }
}

}  // namespace

void TDoc::AddSelectionRect(const RECT& rect) {
    if (!PaintActive) return;
    RECT r{};
    if (!IntersectRect(r, rect, UpdateRect)) return;
    if ((SelectionStyle == 3 || SelectionStyle == 5) && !Printing) {
        r.left -= 2;
        r.top -= 2;
        r.bottom += 2;
        r.right += 1;
    }
    SelectionRects.push_back(r);
}

void TDoc::Paint(HDC dc, const RECT* area) {
    if (PaintingNow) {
        ++RefusedPaints;
        return;
    }
    TPaintScope scope(*this);
    TServiceBitmap* buffer = dc == 0 ? &qrv::BackBuffer() : qrv::BufferOf(dc);
    HDC target = dc != 0 ? dc : buffer->DC;
    SIZE client = GetWindowClientSize();
    if (client.cx <= 0 || client.cy <= 0) {
        RECT clip{};
        GetClipBox(target, clip);
        client = SIZE{clip.right - clip.left, clip.bottom - clip.top};
    }
    if (buffer != nullptr) {
        client.cx = std::min<Integer>(client.cx, buffer->Width);
        client.cy = std::min<Integer>(client.cy, buffer->Height);
        buffer->PatternOriginX = -ScrollOrigin.x;
        buffer->PatternOriginY = -ScrollOrigin.y;
    }
    // Kept centred, the spotlight first moves the view to its band.
    const bool spotlight = Window != nullptr && !Printing && IsSpotlightActive() && !SpotlightSuspended;
    if (spotlight && (Options.View.Spotlight & sbCentred) && (TypewriterScrollPending || Flag(sfSpotlightRecentre))) {
        TypewriterScrollPending = false;
        SetFlag(sfSpotlightRecentre, false);
        CentreFocusBand();
        // The view moved: all of it is painted.
        area = nullptr;
    }
    UpdateRect = RECT{0, 0, client.cx, client.cy};
    if (area != nullptr && !IntersectRect(UpdateRect, *area, UpdateRect)) return;
    // Nothing is drawn outside the area: what lies across its edges is
    // drawn as a whole paint draws it, cut at the edges.
    qrv::TSavedClip clip(target, buffer);
    if (area != nullptr) clip.Intersect(UpdateRect);
    PaintOrigin = ScrollOrigin;
    if (Window != nullptr && !Printing) GetFocusBlock(FocusBlock);

    const bool print = ViewMode == vmPrintLayout;
    qrv::FillSolid(target, UpdateRect, qrv::PaletteColor(print ? 5 : 3));
    if (Pages.Count() == 0 && !PaginationComplete) Paginate(0, 0);
    const Integer first = GetFirstVisiblePage();
    for (Integer index = first; index <= GetLastVisiblePage(); ++index) {
        // Pages come into view before they are laid out.
        if (!LayOutPagesTo(index)) break;
        TPage* page = Pages[index];
        page->UpdatePixelRects();
        const RECT& r = page->PixelRect;
        const Integer x = ToDevice(r.left, ScrollOrigin.x);
        const Integer y = ToDevice(r.top, ScrollOrigin.y);
        const Integer w = r.right - r.left, h = r.bottom - r.top;
        // The frame lies one pixel outside the page.
        RECT common{};
        if (!IntersectRect(common, RECT{x - 1, y - 1, x + w + 1, y + h + 1}, UpdateRect)) continue;
        if (print) qrv::FillSolid(target, RECT{x, y, x + w, y + h}, qrv::PaletteColor(3));
        page->Paint(target, x, y);
        if (print) qrv::FrameSolid(target, RECT{x - 1, y - 1, x + w + 1, y + h + 1}, qrv::PaletteColor(6));
    }

    if (spotlight && WindowHasFocus()) DimOutsideFocus(target, UpdateRect, -ScrollOrigin.y);
    if (!Printing) {
        // Layer 0 is the selection; the others are lighter.
        const COLORREF selection = qrv::PaletteColor(1);
        Tint(target, buffer, LockedRects, LightLayer(qrv::PaletteColor(8)), UpdateRect);
        for (int layer = 2; layer >= 0; --layer) Tint(target, buffer, LayerRects[layer], LightLayer(selection), UpdateRect);
        Tint(target, buffer, SelectionRects, selection, UpdateRect);
        if (SelectionStyle == 3 || SelectionStyle == 5) {
            for (const RECT& r : SelectionRects) qrv::FrameSolid(target, r, qrv::PaletteColor(13));
        }
        PaintWrapPolygon(*this, target);
    }
    ++PaintCount;
    if (dc == 0) {
        InvalidateWindow();
        UpdateScrollBars();
    }
}

bool TDoc::GetFragmentArea(const TCompoundFragment& fragment, RECT& area) {
    area = RECT{};
    const SIZE client = GetWindowClientSize();
    const RECT view{0, 0, client.cx, client.cy};
    for (Integer k = 0; k < fragment.GetCount(); ++k) {
        const TDocRange& range = *fragment.GetItem(k);
        for (Integer p = range.Start.Par; p <= range.End.Par && p < ParCount(); ++p) {
            // A header's lines are laid out for one page after another.
            if (GetStoryOfPar(p) == stHeadersFooters) return false;
            const TPar* par = Par(p);
            if (!par->Lines || !(par->Flags & pfLinesValid)) return false;
            for (const TLine* line : *par->Lines) {
                if (!IsLinePlaced(line) || line->Box->Page == nullptr) return false;
                const Integer a = p == range.Start.Par ? std::max(range.Start.Offset, line->FirstChar) : line->FirstChar;
                const Integer b = p == range.End.Par ? std::min(range.End.Offset, line->FirstChar + line->CharCount)
                                                     : line->FirstChar + line->CharCount;
                if (b < a || (b == a && !IsDocRangeEmpty(range))) continue;
                const Integer top = LineOrigin(*line).y + TwipsToPixelsY(line->Top) - ScrollOrigin.y;
                // Frames of the selection and the marks under the text reach
                // a little past the line.
                RECT band{0, top - AreaSlack, client.cx, top + line->GetPixelHeight() + AreaSlack};
                if (IntersectRect(band, band, view)) UnionRect(area, area, band);
            }
        }
    }
    return true;
}

bool TDoc::GetParPixelSpan(Integer index, Integer& top, Integer& bottom) {
    if (index < 0 || index >= ParCount()) return false;
    const TPar* par = Par(index);
    if (!par->Lines || par->Lines->Count() == 0) return false;
    const TLine* first = par->Lines->First();
    const TLine* last = par->Lines->Get(par->Lines->Count() - 1);
    for (const TLine* line : {first, last}) {
        if (!IsLinePlaced(line) || line->Box->Page == nullptr) return false;
        line->Box->Page->UpdatePixelRects();
    }
    top = LineOrigin(*first).y + TwipsToPixelsY(first->Top);
    bottom = LineOrigin(*last).y + TwipsToPixelsY(last->Top) + last->GetPixelHeight();
    return true;
}

void TDoc::RepaintFromChange(const TPostActions& notes, Integer pagesBefore) {
    const Integer p = notes.FirstChangedPar;
    bool below = p != NoPostActionValue && p < ParCount() && notes.FirstChangedTop != NoPostActionValue &&
                 notes.TextChangesOnly && Pages.Count() == pagesBefore && EditedHeaderFooter == nullptr &&
                 !IsSpotlightActive() && GetStoryOfPar(p) == stMain && Par(p)->Format[psTableLevel] == 0;
    if (below) {
        // Text flowing on into the next column comes up at its top.
        const TSection* section = GetSectionOfPar(p);
        below = section == nullptr || section->Format.ColumnCount <= 1;
    }
    Integer now = 0, ignored = 0;
    below = below && GetParPixelSpan(p, now, ignored);
    // Floating shapes anchored to moved text may stand above it; a page
    // beside the changed one shows its top beside the changed line.
    const Integer first = std::max<Integer>(0, GetFirstVisiblePage());
    const Integer last = std::min<Integer>(GetLastVisiblePage(), Pages.Count() - 1);
    for (Integer index = first; below && index <= last; ++index)
        below = Pages[index]->Shapes.Empty() && Pages[index]->PixelRect.left == Pages[first]->PixelRect.left;
    if (!below) {
        InvalidateWindow();
        return;
    }
    const SIZE client = GetWindowClientSize();
    const Integer top = std::min(now, notes.FirstChangedTop) - ScrollOrigin.y - AreaSlack;
    // The lines after the changed ones start where they started: they stay.
    Integer bottom = client.cy, ignoredTop = 0, lastBottom = 0;
    // (Paragraphs added or taken away shift the numbers the notes hold.)
    if (!Flag(sfParListChanged) && notes.LastChangedPar != NoPostActionValue &&
        notes.LastChangedBottom != NoPostActionValue &&
        GetParPixelSpan(notes.LastChangedPar, ignoredTop, lastBottom) && lastBottom == notes.LastChangedBottom)
        bottom = std::min<Integer>(bottom, lastBottom - ScrollOrigin.y + AreaSlack);
    if (bottom > top) InvalidateWindowArea(RECT{0, std::max<Integer>(top, 0), client.cx, bottom});
}

void TDoc::DimOutsideFocus(HDC dc, const RECT& area, Integer dy) {
    TServiceBitmap* buffer = qrv::BufferOf(dc);
    RECT band{};
    if (buffer == nullptr || !GetFocusBand(band)) return;
    PaintedFocusBand = band;
    const Word flags = Options.View.Spotlight;
    const int keep = 5 - SpotlightDimLevel(flags);
    const bool blur = (flags & sbBlur) != 0;
    const Integer left = std::max<Integer>(area.left, 0), right = std::min<Integer>(area.right, buffer->Width);
    if (right <= left) return;
    std::vector<std::uint32_t> row;
    for (Integer y = std::max<Integer>(area.top, 0); y < std::min<Integer>(area.bottom, buffer->Height); ++y) {
        if (y >= band.top + dy && y < band.bottom + dy) continue;
        std::uint32_t* bits = buffer->Bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer->Width);
        row.assign(bits + left, bits + right);
        GreyRow(row, keep, blur);
        std::copy(row.begin(), row.end(), bits + left);
    }
}

void TDoc::PaintPage(HDC dc, Integer index, Integer x, Integer y) {
    if (index < 0 || index >= Pages.Count() || PaintingNow) return;
    TPaintScope scope(*this);
    TPage* page = Pages[index];
    page->UpdatePixelRects();
    UpdateRect = RECT{x, y, x + page->PixelRect.right - page->PixelRect.left, y + page->PixelRect.bottom - page->PixelRect.top};
    page->Paint(dc, x, y);
}

// The window paints through TDoc::Paint when it is told its area is out of
// date.
void TDoc::RepaintNow() {
    if (PaintingSuspended) return;
    ++FullRepaints;
    InvalidateWindow();
}

void TDoc::ScheduleRepaint(Integer delayMs) {
    if (delayMs <= 0) {
        RepaintNow();
        return;
    }
    RepaintDueTime = static_cast<Cardinal>(GetTickCount() + static_cast<Cardinal>(delayMs));
    RepaintRequested = true;
}
