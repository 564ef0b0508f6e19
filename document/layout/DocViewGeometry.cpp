// The view side of the layout: zoom modes, scrolling to a coordinate, the
// text area of the draft views, dropping the whole layout and paragraph
// renumbering.

#include <algorithm>
#include <cstdlib>

#include "document/layout/lines/Line.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The ruler's marker size in pixels (an odd number, at least 9).
constexpr Integer RulerMarkerSize = 9;
constexpr Integer DraftIndentPixels = RulerMarkerSize / 2 + 24;

// Moves the view's origin by distance pixels along an axis the window shows
// length pixels of: most of the window's picture stays and is scrolled
// along; from 17/20 of the window on, little would stay, and the window is
// painted anew at once.
void MoveViewOrigin(TDoc& doc, POINT to, Integer distance, Integer length) {
    if (distance == 0 || distance * 20 < length * 17) {
        doc.SetScrollOrigin(to);
        return;
    }
    doc.PushStateFlagOn(sfStoreScrollOnly);
    doc.SetScrollOrigin(to);
    doc.PopStateFlag();
    doc.RequestUIUpdate();
    doc.RepaintNow();
}

}  // namespace

void TDoc::SetZoomMode(Byte mode) {
    const bool changed = ZoomMode != mode;
    ZoomMode = mode;
    const Integer percent = ComputeFitZoom();
    if (changed || percent != ZoomPercent) SetZoom(percent);
}

void TDoc::ScrollToY(Integer y) {
    const POINT to{ScrollOrigin.x, y};
    MoveViewOrigin(*this, to, std::abs(ClampScrollOrigin(to).y - ScrollOrigin.y), GetWindowClientSize().cy);
}

void TDoc::ScrollToX(Integer x) {
    const POINT to{x, ScrollOrigin.y};
    MoveViewOrigin(*this, to, std::abs(ClampScrollOrigin(to).x - ScrollOrigin.x), GetWindowClientSize().cx);
}

void TDoc::DestroyLayout() {
    for (TPar* par : Pars) par->ResetLines();
    FreePages();
}

void TDoc::RenumberParsFrom(Integer par) {
    for (Integer i = std::max<Integer>(par, 0); i < ParCount(); ++i) {
        TPar* p = Par(i);
        p->Index = i;
        if (p->LabelPar) p->LabelPar->Index = i;
    }
}

const TDoc::TViewTextExtent& TDoc::GetViewTextExtent() {
    if (Flag(sfViewTextExtentValid)) return ViewTextExtent;
    TViewTextExtent e;
    e.LeftIndent = PixelsToTwips(ScaleByDpi(DraftIndentPixels));
    if (ViewMode == vmDraftWrapped) {
        const Integer client = MulDiv(PixelsToTwips(GetWindowClientSize().cx), 100, std::max<Integer>(ZoomPercent, 1));
        e.TextWidth = std::max<Integer>(0, client - 2 * e.LeftIndent);
    } else {
        UpdateSectionRanges();
        for (Integer i = 0; i < SectionIndex.Count(); ++i) {
            if (i > 0 && SectionIndex[i - 1]->Format.BreakKind == sbContinuous) continue;
            const TPageParams& p = SectionIndex[i]->PageParams;
            e.TextWidth = std::max(e.TextWidth, p.PageWidth - p.LeftMargin - p.RightMargin);
        }
    }
    e.WidenedWidth = e.TextWidth;
    if (e.LeftIndent != ViewTextExtent.LeftIndent || e.WidenedWidth != ViewTextExtent.WidenedWidth ||
        e.TextWidth != ViewTextExtent.TextWidth) {
        ViewTextExtent = e;
        RelayoutRequested = true;
    }
    SetFlag(sfViewTextExtentValid, true);
    return ViewTextExtent;
}
