// Split view: the geometry of the two panes, switching the live pane and
// the picture of the other one. Both panes show the one document; the
// window's text area is the active pane, and the other pane keeps its own
// caret, selection, scroll position, zoom and view mode until it becomes
// active again.

#include <algorithm>
#include <optional>

#include "document/layout/PaintSupport.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "shell/docwindow/DocForm.h"
#include "shell/docwindow/SVInactivePane.h"

namespace {

TSplitPaneState CapturePane(const TDoc& doc) {
    TSplitPaneState s;
    s.CaretPar = doc.Caret.Par;
    s.CaretOffset = doc.Caret.Offset;
    s.AnchorPar = doc.Anchor.Par;
    s.AnchorOffset = doc.Anchor.Offset;
    s.Selected = doc.HasSelection();
    s.ScrollOrigin = doc.ScrollOrigin;
    s.ZoomPercent = doc.ZoomPercent;
    s.ZoomMode = doc.ZoomMode;
    s.ViewMode = doc.ViewMode;
    return s;
}

// The pane shows the document otherwise than the document lays itself out:
// in another view mode, zoom mode or (for a zoom in percent) zoom. A zoom
// that fits the window follows the pane's size, so only its mode counts.
bool PaneViewDiffers(const TSplitPaneState& pane, const TDoc& doc) {
    return pane.ViewMode != doc.ViewMode || pane.ZoomMode != doc.ZoomMode ||
           (pane.ZoomMode == zmPercent && pane.ZoomPercent != doc.ZoomPercent);
}

// The other pane can be drawn at its own zoom with the document's layout as
// it stands: the same view mode, and not the wrapped draft view, whose
// lines break at the zoomed window width.
bool PaneDrawsAtItsZoom(const TSplitPaneState& pane, const TDoc& doc) {
    return pane.ViewMode == doc.ViewMode && doc.ViewMode != vmDraftWrapped;
}

// The document scaled to the other pane's zoom while that pane paints; the
// active pane's zoom, pages and scroll origin put back at the end. The
// pages are placed anew for each zoom without arranging the window's
// controls (the form keeps its scroll bars meanwhile).
class TPaneZoomScope {
public:
    TPaneZoomScope(TDoc& doc, const TSplitPaneState& pane)
        : doc_(doc),
          zoom_(doc.ZoomPercent),
          mode_(doc.ZoomMode),
          layoutZoom_(doc.LayoutZoom),
          resolutionX_(doc.ZoomedResolutionX),
          resolutionY_(doc.ZoomedResolutionY),
          origin_(doc.ScrollOrigin) {
        doc_.PushStateFlagOn(sfNoArrangeControls);
        doc_.PushStateFlagOn(sfStoreScrollOnly);
        Scale(pane.ZoomPercent, pane.ZoomMode, pane.ZoomPercent,
              MulDiv(ScreenPixelsPerInch(), pane.ZoomPercent, 100), MulDiv(ScreenPixelsPerInch(), pane.ZoomPercent, 100));
        doc_.ScrollOrigin = pane.ScrollOrigin;
    }
    ~TPaneZoomScope() {
        Scale(zoom_, mode_, layoutZoom_, resolutionX_, resolutionY_);
        doc_.ScrollOrigin = origin_;
        doc_.PopStateFlags(2);
    }
    TPaneZoomScope(const TPaneZoomScope&) = delete;
    TPaneZoomScope& operator=(const TPaneZoomScope&) = delete;

private:
    void Scale(Integer zoom, Byte mode, Integer layoutZoom, Integer resolutionX, Integer resolutionY) {
        doc_.SetZoomValues(zoom, mode);
        doc_.LayoutZoom = layoutZoom;
        doc_.ZoomedResolutionX = resolutionX;
        doc_.ZoomedResolutionY = resolutionY;
        doc_.UpdateSectionPixelMetrics();
        doc_.ArrangePages();
    }
    TDoc& doc_;
    Integer zoom_;
    Byte mode_;
    Integer layoutZoom_, resolutionX_, resolutionY_;
    POINT origin_;
};

}  // namespace

void TDocForm::SplitPaneRects(const RECT& rect, RECT& active, RECT* bar, RECT* other) const {
    active = rect;
    if (bar) *bar = RECT{};
    if (other) *other = RECT{};
    if (!Split) return;
    const Integer ratio = Doc ? Doc->SplitPosition : 5000;
    const bool side = SplitSideBySide;
    const Integer total = side ? rect.right - rect.left : rect.bottom - rect.top;
    const Integer available = std::max<Integer>(0, total - SplitBarSize);
    const Integer first = MulDiv(available, ratio, 10000);
    RECT b = rect;
    RECT o = rect;
    if (!SecondPaneActive) {
        if (side) {
            active.right = rect.left + first;
            b.left = active.right;
            b.right = b.left + SplitBarSize;
            o.left = b.right;
        } else {
            active.bottom = rect.top + first;
            b.top = active.bottom;
            b.bottom = b.top + SplitBarSize;
            o.top = b.bottom;
        }
    } else {
        const Integer second = available - first;
        if (side) {
            active.left = rect.right - second;
            b.right = active.left;
            b.left = b.right - SplitBarSize;
            o.right = b.left;
        } else {
            active.top = rect.bottom - second;
            b.bottom = active.top;
            b.top = b.bottom - SplitBarSize;
            o.bottom = b.top;
        }
    }
    if (bar) *bar = b;
    if (other) *other = o;
}

void TDocForm::SetSplit(bool on, bool sideBySide) {
    if (on == Split && sideBySide == SplitSideBySide) return;
    // Both panes start where the view is.
    if (on && !Split && Doc) OtherPane = CapturePane(*Doc);
    Split = on;
    SplitSideBySide = sideBySide;
    if (!on) SecondPaneActive = false;
    PaneStale = true;
    Relayout();
    if (Doc) Doc->ArrangePages();
    InvalidateView();
}

void TDocForm::SwitchPane(bool keepSelection) {
    if (!Split || Doc == nullptr) return;
    TDoc& doc = *Doc;
    const TSplitPaneState leaving = CapturePane(doc);
    const TSplitPaneState coming = OtherPane;
    // The leaving pane's picture as it shows now: the other pane shows it
    // while it keeps a zoom or view mode of its own.
    if (IsReady() && ClientSize.cx > 0 && ClientSize.cy > 0 && !doc.PaintingSuspended) {
        painting_ = true;
        doc.Paint(0, nullptr);
        painting_ = false;
        KeepPanePicture(ClientSize);
    }
    OtherPane = leaving;
    SecondPaneActive = !SecondPaneActive;
    Relayout();
    doc.ArrangePages();
    doc.PushStateFlagOn(sfNoScrollToCaret);
    // The coming pane's own view mode and zoom.
    if (coming.ViewMode != doc.ViewMode) doc.SetViewMode(coming.ViewMode);
    if (PaneViewDiffers(coming, doc)) {
        doc.ZoomMode = coming.ZoomMode;
        doc.SetZoom(coming.ZoomPercent);
    }
    if (!keepSelection) {
        if (coming.Selected) {
            doc.Select(coming.AnchorPar, coming.AnchorOffset, coming.CaretPar, coming.CaretOffset, 0);
        } else {
            doc.Deselect(0);
        }
        TDocPosition anchor;
        MakeDocPosition(std::min(coming.AnchorPar, doc.ParCount() - 1), coming.AnchorOffset, anchor);
        doc.Anchor = anchor;
        doc.SetCaretAt(coming.CaretPar, coming.CaretOffset, -1, 0);
    }
    doc.PopStateFlag();
    doc.SetScrollOrigin(coming.ScrollOrigin);
    PaneStale = true;
    RecreateCaret();
    InvalidateView();
}

void TDocForm::SwitchPaneBeforeJump(const TDocPosition& target) {
    if (!Split || Doc == nullptr) return;
    TDoc& doc = *Doc;
    // Where the caret would stand at the target, in document pixels.
    const TDocPosition caret = doc.Caret;
    const POINT caretAt{doc.CaretX, doc.CaretY};
    MakeDocPosition(target.Par, target.Offset, doc.Caret);
    doc.EnsurePosPaginated(doc.Caret, false);
    doc.CalcCaretPos();
    const POINT at{doc.CaretX, doc.CaretY};
    doc.Caret = caret;
    doc.CaretX = caretAt.x;
    doc.CaretY = caretAt.y;
    auto shows = [&at](const POINT& origin, const SIZE& size) {
        return at.x >= origin.x && at.x < origin.x + size.cx && at.y >= origin.y && at.y < origin.y + size.cy;
    };
    const SIZE other{InactivePaneRect.right - InactivePaneRect.left, InactivePaneRect.bottom - InactivePaneRect.top};
    if (shows(doc.ScrollOrigin, ClientSize) || !shows(OtherPane.ScrollOrigin, other)) return;
    SwitchPane(true);
}

void TDocForm::PaintInactivePane(HDC dc, const RECT& area) {
    const SIZE size{area.right - area.left, area.bottom - area.top};
    if (!IsReady() || !Split || size.cx <= 0 || size.cy <= 0 || Doc->PaintingSuspended) return;
    TDoc& doc = *Doc;
    const bool ownView = PaneViewDiffers(OtherPane, doc);
    // In a view mode of its own the pane shows the picture it had when it
    // was left: its layout is not the document's now.
    if (ownView && !PaneDrawsAtItsZoom(OtherPane, doc) && panePicture_ != nullptr) {
        BitBlt(dc, area.left, area.top, size.cx, size.cy, panePicture_->Canvas().Handle(), 0, 0, SRCCOPY);
        PaneStale = false;
        return;
    }
    // The other pane's view, drawn through the document's own painting at
    // that pane's size, scroll position and zoom, then the active pane's
    // back.
    const SIZE keptSize = ClientSize;
    ClientSize = size;
    otherPaneZoom_ = ownView;
    {
        std::optional<TPaneZoomScope> zoom;
        const POINT keptOrigin = doc.ScrollOrigin;
        if (ownView) zoom.emplace(doc, OtherPane);
        else doc.ScrollOrigin = OtherPane.ScrollOrigin;
        painting_ = true;
        doc.Paint(0, nullptr);
        painting_ = false;
        BitBlt(dc, area.left, area.top, size.cx, size.cy, qrv::BackBuffer().DC, 0, 0, SRCCOPY);
        KeepPanePicture(size);
        ClientSize = keptSize;
        if (!ownView) doc.ScrollOrigin = keptOrigin;
    }
    otherPaneZoom_ = false;
    PaneStale = false;
}

void TDocForm::KeepPanePicture(SIZE size) {
    if (panePicture_ == nullptr) panePicture_ = std::make_unique<TBitmap>();
    panePicture_->SetSize(size.cx, size.cy);
    BitBlt(panePicture_->Canvas().Handle(), 0, 0, size.cx, size.cy, qrv::BackBuffer().DC, 0, 0, SRCCOPY);
}
