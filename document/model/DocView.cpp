// TDoc: view mode, zoom, print preview, scrolling, the Spotlight view, the
// modified flag and the conversions between document units and pixels.

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/rtl/MulDiv.h"

namespace {

// n / d rounded half up (towards plus infinity at the half), d > 0.
Integer DivRoundHalfUp(Int64 n, Int64 d) {
    // Adding d before dividing by 2d turns the half into a plain floor. C++ division truncates
    // towards zero, so a negative remainder means the quotient is one too high. With n = -7 and d
    // = 4, shifted is -10, the quotient -1 and the remainder -2, which gives -2; with n = -3 and d
    // = 2, shifted is -4 and the result is -1.
    Int64 shifted = n * 2 + d;
    Int64 q = shifted / (2 * d);
    if (shifted % (2 * d) < 0) --q;
    return static_cast<Integer>(q);
}

Integer ClampZoom(Integer percent) {
    return std::clamp(percent, MinZoom, MaxZoom);
}

// The lower bound wins when max is negative, which happens when the window is larger than the
// document: an extent of 600 and a client width of 800 give max = -200 and a result of 0.
// std::clamp must not be used here, since it requires ordered bounds.
Integer ClampToRange(Integer v, Integer max) {
    return std::max(0, std::min(v, max));
}

}  // namespace

void TDoc::SetModified(bool value) {
    if (Modified == value) return;
    Modified = value;
    RequestUIUpdate();
}

POINT TDoc::ClampScrollOrigin(POINT point) const {
    if (Flag(sfNoScrollClamp)) return point;
    const SIZE client = GetWindowClientSize();
    // Text-width zoom keeps the current page's text area at the left edge.
    Integer textLeft = 0;
    // GetPageTextLeft stands last because it is the test that fills textLeft. The 20 pixels
    // subtracted are the left half of the 40 that ComputeFitZoom leaves free in this mode. This x
    // is not clamped and may be negative.
    if (ZoomMode == zmTextWidth && ViewMode == vmPrintLayout && GetPageTextLeft(Caret.Page, textLeft))
        point.x = textLeft - 20;
    else
        point.x = ClampToRange(point.x, DocumentExtent.cx - client.cx);
    point.y = ClampToRange(point.y, DocumentExtent.cy - client.cy);
    return point;
}

// With sfStoreScrollOnly set, the origin is stored but the window is neither scrolled nor
// invalidated, so whoever sets the flag has to repaint. Scroll bars, status and the side-by-side
// partner are still brought up to date, even when the origin did not change.
void TDoc::SetScrollOrigin(POINT point) {
    const POINT p = ClampScrollOrigin(point);
    if (!(p == ScrollOrigin)) {
        const POINT old = ScrollOrigin;
        ScrollOrigin = p;
        if (!Flag(sfStoreScrollOnly)) {
            // Window contents are shifted only for a move along one axis. A diagonal move repaints
            // everything, and so does Spotlight.
            if (IsSpotlightActive() || (p.x != old.x && p.y != old.y)) {
                InvalidateWindow();
            } else {
                // Contents move against the origin: going from y = 100 to y = 130 shifts them by
                // -30.
                ScrollWindowContents(old.x - p.x, old.y - p.y);
            }
            RequestUIUpdate();
        }
    }
    UpdateScrollBars();
    if (Flag(sfRecreateCaret)) RecreateCaret();
    RequestStatusRefresh();
    // Only the document the user scrolls passes its position on, so that the two documents of a
    // pair do not drive each other in turn.
    if (GetSideBySidePartner() != nullptr && IsUserScrolledDoc()) {
        SetFlag(sfScrolledBySideBySide, false);
        ScrollSideBySidePartner();
    }
}

void TDoc::ScrollSideBySidePartner() {
    if (TDoc* partner = GetSideBySidePartner()) partner->ScrollToY(ScrollOrigin.y + SideBySideOffset);
}

// The requested percent is final only when no fitting zoom mode applies; otherwise ComputeFitZoom
// replaces it. The steps build on each other: the percent gives the zoomed resolution, and the
// section metrics are computed from both. With sfNoWindowWork set the values are still updated,
// but nothing is arranged or scrolled.
void TDoc::ChangeZoom(Integer percent, const POINT* anchor) {
    const Integer old = ZoomPercent;
    // Pixel conversions divide by the zoomed resolution, so the zoom stays
    // within its range also where no fit is computed.
    ZoomPercent = ClampZoom(percent);
    if (!Flag(sfPreviewSample) && !Flag(sfHeadless)) ZoomPercent = ComputeFitZoom();
    LayoutZoom = ZoomPercent;
    // At 96 pixels per inch and 150 %, the resolution becomes 144.
    ZoomedResolutionX = MulDiv(ScreenPixelsPerInch(), ZoomPercent, 100);
    ZoomedResolutionY = ZoomedResolutionX;
    UpdateSectionPixelMetrics();
    if (Flag(sfNoWindowWork)) return;
    ApplyZoomToWindow(old, anchor);
}

void TDoc::ApplyZoomToWindow(Integer oldPercent, const POINT* anchor) {
    // The view in 100 % units, so that it can be placed again at the new
    // zoom.
    POINT anchorDoc100{};
    // ScrollOrigin still belongs to the old zoom here. With an origin y of 300 and an anchor y of
    // 100, going from 100 % to 200 % gives the document point 400, which lies at 800 afterwards;
    // the new origin 700 keeps it under the anchor.
    if (anchor) {
        anchorDoc100.x = MulDiv(ScrollOrigin.x + anchor->x, 100, oldPercent);
        anchorDoc100.y = MulDiv(ScrollOrigin.y + anchor->y, 100, oldPercent);
    }
    const POINT origin100{MulDiv(ScrollOrigin.x, 100, oldPercent), MulDiv(ScrollOrigin.y, 100, oldPercent)};

    ArrangeWindowControls();
    // Scrolling caused by the steps below only stores the origin; the single InvalidateWindow at
    // the end shows the result.
    PushStateFlagOn(sfStoreScrollOnly);
    if (ViewMode != vmDraftWrapped || ZoomPercent == oldPercent) {
        ArrangePages();
    } else {
        // The wrapped draft view breaks its lines at the window width, which
        // the zoom changes: everything is laid out again from the caret.
        SetFlag(sfViewTextExtentValid, false);
        ClearParLayouts();
        FreePages();
        PushStateFlagOn(sfKeepSelectedShapes);
        SetCaretAt(Caret.Par, Caret.Offset, 0x7FFFFFFF, 0);
        PopStateFlag();
    }
    if (!Flag(sfNoZoomScroll)) {
        POINT target{MulDiv(origin100.x, ZoomPercent, 100), MulDiv(origin100.y, ZoomPercent, 100)};
        if (anchor) {
            const SIZE client = GetWindowClientSize();
            // Clamped here as well, so that an anchored target stays inside the document even
            // while sfNoScrollClamp makes SetScrollOrigin take it unchanged.
            target.x = ClampToRange(MulDiv(anchorDoc100.x, ZoomPercent, 100) - anchor->x,
                                    DocumentExtent.cx - client.cx);
            target.y = ClampToRange(MulDiv(anchorDoc100.y, ZoomPercent, 100) - anchor->y,
                                    DocumentExtent.cy - client.cy);
        } else if (Flag(sfWholePageFitted)) {
            SetFlag(sfWholePageFitted, false);
        }
        SetScrollOrigin(target);
    }
    PopStateFlag();
    // Remembered for the next ApplyPreviewZoom, which any document may run; documents outside the
    // open list leave the shared values alone.
    if (PrintPreview && IsAmongOpenDocuments()) {
        GetOptionsHolder().PreviewZoom = ZoomPercent;
        GetOptionsHolder().PreviewZoomKind = ZoomMode;
    }
    if (Flag(sfRecreateCaret)) RecreateCaret();
    RequestSpotlightRecentre();
    if (!Flag(sfNoZoomRepaint)) InvalidateWindow();
}

// Fits the page or its text into the client area, working from page sizes at 100 %. Divisions
// truncate, so a fitted page never comes out wider than the room. Modes and views without a fit
// keep the current percent. A client size of 0 makes the fit negative, and the final clamp turns
// that into MinZoom.
Integer TDoc::ComputeFitZoom() {
    const SIZE client = GetWindowClientSize();
    const Integer w = client.cx;
    const Integer h = client.cy;
    TPageExtents e;
    GetPageExtents(e);
    const Integer pageWidth = e.PixelPageWidth;
    const Integer pageHeight = e.PixelPageHeight;
    const Integer textWidth = TwipsToPixels(e.TextWidth);
    Integer percent = ZoomPercent;
    // Reduced so that the whole page height fits.
    const auto fitHeight = [&](Integer z) {
        // For a page 1056 pixels high and a window height of 720, a width fit of 122 % would need
        // 1288 pixels, so the zoom drops to 70000 / 1056 = 66 %.
        if (pageHeight > 0 && MulDiv(pageHeight, z, 100) > h - 20) z = (h - 20) * 100 / pageHeight;
        return z;
    };
    if (ViewMode == vmPrintLayout) {
        switch (ZoomMode) {
            case zmPageWidth:
                if (pageWidth > 0) percent = (w - 20) * 100 / pageWidth;
                break;
            case zmTextWidth:
                if (textWidth > 0) percent = (w - 40) * 100 / textWidth;
                break;
            case zmWholePage:
            case zmTwoPages:
                if (!Flag(sfNoArrangeControls)) ArrangeWindowControls();
                if (pageWidth > 0) {
                    // With a client width of 1020 and a page width of 816, one page gives 100000 /
                    // 816 = 122 % and two pages 98700 / 1632 = 60 %, before the height is checked.
                    percent = ZoomMode == zmWholePage ? (w - 20) * 100 / pageWidth : (w - 33) * 100 / (2 * pageWidth);
                    percent = fitHeight(percent);
                }
                SetFlag(sfWholePageFitted, true);
                break;
            default:
                break;
        }
    } else if (ViewMode == vmDraft && ZoomMode == zmTextWidth && textWidth > 0) {
        percent = (w - GetStyleAreaWidth()) * 100 / textWidth;
    }
    return ClampZoom(percent);
}

// The mode also becomes the default for new documents. The three pushed flags cover only the
// arranging of the controls and are popped before the text is formatted again.
void TDoc::SetViewMode(Byte mode) {
    if (mode == ViewMode) return;
    ViewMode = mode;
    Options.Internal.NewDocViewMode = mode;
    PushStateFlagOn(sfStoreScrollOnly);
    PushStateFlagOn(sfNoArrangeControls);
    PushStateFlagOn(sfNoZoomRepaint);
    ArrangeWindowControls();
    PopStateFlags(3);
    if (EditedHeaderFooter) {
        ReformatAll();
    } else {
        PushStateFlagOn(sfKeepSelectedShapes);
        ReformatAll();
        PopStateFlag();
    }
    UpdateUI();
}

void TDoc::SetPrintPreview(bool on) {
    if (on == PrintPreview) return;
    const bool hideWhiteSpace = (Options.View.Flags & 0x0008) != 0;
    if (IsSplitView()) ToggleSplitView();
    // The dispatcher is busy while the view switches, so that activation
    // and window events do not act on a half-switched document.
    SetDispatcherBusy(true);
    // The two flags are popped at different points: sfNoZoomRepaint before the controls and pages
    // are arranged, sfStoreScrollOnly only after the saved origin is back. Their push order must
    // therefore stay as it is.
    PushStateFlagOn(sfStoreScrollOnly);
    PushStateFlagOn(sfNoZoomRepaint);
    if (on) {
        ViewModeBeforePreview = ViewMode;
        SavedPreviewOrigin = ScrollOrigin;
        // Set before SetZoom, so that ApplyZoomToWindow stores the percent as the preview's.
        PrintPreview = true;
        ApplyPreviewZoom();
        SetZoom(ZoomPercent);
        // A view already in print layout is formatted again only when white space was hidden.
        if (ViewMode != vmPrintLayout || hideWhiteSpace) {
            ViewMode = vmPrintLayout;
            ReformatAll();
        }
    } else {
        // Cleared before SetZoom; otherwise the document's own zoom would overwrite the remembered
        // preview zoom.
        PrintPreview = false;
        RestoreSavedZoom();
        SetFlag(sfViewTextExtentValid, false);
        SetZoom(ZoomPercent);
        if (ViewModeBeforePreview != ViewMode || hideWhiteSpace) {
            ViewMode = ViewModeBeforePreview;
            ReformatAll();
        }
    }
    PopStateFlag();
    ArrangeWindowControls();
    ArrangePages();
    if (on) {
        // The preview shows the fields as they will print.
        if (Options.General.Flags & gfUpdateFieldsOnPrint) {
            TDocRange main;
            GetMainTextRange(main);
            UpdateAllFields(nullptr, &main);
        }
        SetFlag(sfPageFieldsStale, true);
        // The largest idle time there is, so that a long document does not wait for its idle
        // period before the fields are refreshed.
        RefreshPageDependentFields(0xFFFFFFFF);
    }
    // The saved origin is in pixels of the normal view, so it goes back only after that zoom and
    // its pages are restored.
    if (!on) SetScrollOrigin(SavedPreviewOrigin);
    UpdateUI();
    PopStateFlag();
    SetDispatcherBusy(false);
    // The pages stand at another zoom and place: the window's caret goes
    // to the caret's place on them.
    RecreateCaret();
    InvalidateWindow();
}

// Holds one saved state only: a second call before RestoreSavedZoom would replace the document's
// zoom with the preview's. The early return in SetPrintPreview prevents that.
void TDoc::ApplyPreviewZoom() {
    SavedZoomPercent = ZoomPercent;
    SavedZoomMode = ZoomMode;
    ZoomPercent = GetOptionsHolder().PreviewZoom;
    ZoomMode = GetOptionsHolder().PreviewZoomKind;
}

void TDoc::RestoreSavedZoom() {
    ZoomPercent = SavedZoomPercent;
    ZoomMode = SavedZoomMode;
}

// Pushes six flags in two groups, which EndTempViewMode pops as four and then two. Code running in
// between must leave the flag stack at the same depth. The layout is dropped because it belongs to
// the other view mode, and building a new one is left to the caller.
void TDoc::BeginTempViewMode(Byte mode) {
    SavedViewMode = ViewMode;
    SavedViewOrigin = ScrollOrigin;
    PushStateFlagOn(sfNoArrangeControls);
    PushStateFlagOn(sfFixedScrollOnArrange);
    ViewMode = mode;
    PushStateFlagOn(sfStoreScrollOnly);
    PushStateFlagOn(sfNoArrangeControls);
    PushStateFlagOn(sfNoZoomRepaint);
    PushStateFlagOff(sfRecreateCaret);
    ClearParLayouts();
    FreePages();
    SetFlag(sfTempViewMode, true);
}

void TDoc::EndTempViewMode(bool restore) {
    // Without a matching BeginTempViewMode there are no flags to pop.
    if (!Flag(sfTempViewMode)) return;
    if (restore) {
        ViewMode = SavedViewMode;
        ClearParLayouts();
        FreePages();
    }
    PopStateFlags(4);
    // A pending caret target of the post actions decides the view itself.
    if (restore && !GetPostActions().HasCaretTarget()) {
        // Assigned directly, because SetScrollOrigin would clamp against the document extent while
        // the pages are still freed. The first two pushed flags stay on until the caret is placed.
        ScrollOrigin = SavedViewOrigin;
        Paginate(0, 0x7FFFFFFF);
        SetCaretAt(Caret.Par, Caret.Offset, 0x7FFFFFFF, 0);
    }
    PopStateFlags(2);
    SetFlag(sfTempViewMode, false);
}

void TDoc::RequestSpotlightRecentre() {
    if (IsSpotlightActive() && (Options.View.Spotlight & 0x40) != 0) SetFlag(sfSpotlightRecentre, true);
}

// A twip is 1/1440 inch: 720 twips at a resolution of 144 give 72 pixels. The product is formed in
// 64 bits so that large measures do not overflow.
Integer TDoc::TwipsToPixelsX(Integer twips) const {
    return DivRoundHalfUp(static_cast<Int64>(twips) * ZoomedResolutionX, 1440);
}

Integer TDoc::TwipsToPixelsY(Integer twips) const {
    return DivRoundHalfUp(static_cast<Int64>(twips) * ZoomedResolutionY, 1440);
}

// Scaling and conversion share one division by 1440 * 100, so the result is rounded once: 720
// twips at 50 % and a resolution of 96 give 24 pixels.
Integer TDoc::ScaledTwipsToPixelsX(Integer twips, Integer percent) const {
    return DivRoundHalfUp(static_cast<Int64>(twips) * percent * ZoomedResolutionX, 144000);
}

Integer TDoc::ScaledTwipsToPixelsY(Integer twips, Integer percent) const {
    return DivRoundHalfUp(static_cast<Int64>(twips) * percent * ZoomedResolutionY, 144000);
}

// The vertical resolution serves both directions, as ChangeZoom keeps the two equal. Rounding to
// pixels loses detail: at 96, 7 twips become 0 pixels and come back as 0.
Integer TDoc::PixelsToTwips(Integer pixels) const {
    return MulDiv(pixels, 1440, ZoomedResolutionY);
}

Integer TDoc::ApplyZoom(Integer pixels100) const {
    return ZoomPercent == 100 ? pixels100 : DivRoundHalfUp(static_cast<Int64>(pixels100) * ZoomPercent, 100);
}

Integer TDoc::ApplyLayoutZoom(Integer pixels100) const {
    return LayoutZoom == 100 ? pixels100 : DivRoundHalfUp(static_cast<Int64>(pixels100) * LayoutZoom, 100);
}

// An inch has 144 half-points, so 24 half-points at a resolution of 96 give -16. The negative sign
// asks Windows for a character height rather than a cell height, and tiny sizes stop at 3 pixels.
Integer TDoc::HalfPointsToFontHeight(Integer halfPoints) const {
    return -std::max(3, DivRoundHalfUp(static_cast<Int64>(halfPoints) * ZoomedResolutionY, 144));
}

// Must run after each change of zoom, resolution or page measures. The Pixel values come first
// because the zoomed margins are scaled from them, while the zoomed page sizes are converted
// straight from twips and rounded once. TextWidth stays in twips.
void TDoc::UpdateSectionPixelMetrics() {
    for (Integer i = Sections.Count() - 1; i >= 0; --i) {
        TPageParams& p = Sections[i]->PageParams;
        p.PixelPageWidth = TwipsToPixels(p.PageWidth);
        p.PixelPageHeight = TwipsToPixels(p.PageHeight);
        p.PixelLeftMargin = TwipsToPixels(p.LeftMargin);
        p.PixelRightMargin = TwipsToPixels(p.RightMargin);
        p.PixelTopMargin = TwipsToPixels(p.TopMargin);
        p.PixelBottomMargin = TwipsToPixels(p.BottomMargin);
        p.ZoomedPageWidth = TwipsToPixelsX(p.PageWidth);
        p.ZoomedPageHeight = TwipsToPixelsY(p.PageHeight);
        p.LayoutLeftMargin = ApplyLayoutZoom(p.PixelLeftMargin);
        p.LayoutRightMargin = ApplyLayoutZoom(p.PixelRightMargin);
        p.ZoomedTopMargin = ApplyZoom(p.PixelTopMargin);
        p.ZoomedBottomMargin = ApplyZoom(p.PixelBottomMargin);
        p.TextHeightPixels = TwipsToPixels(p.PageHeight - p.TopMargin - p.BottomMargin);
        p.TextWidth = p.PageWidth - p.LeftMargin - p.RightMargin;
    }
    UpdatePageExtentPixels();
}

void TDoc::UpdatePageExtentPixels() {
    PageExtents.PixelPageWidth = TwipsToPixels(PageExtents.PageWidth);
    PageExtents.PixelPageHeight = TwipsToPixels(PageExtents.PageHeight);
    PageExtents.ZoomedPageWidth = TwipsToPixelsX(PageExtents.PageWidth);
    PageExtents.ZoomedPageHeight = TwipsToPixelsY(PageExtents.PageHeight);
}

// The draft view shows no style area beside the text.
Integer TDoc::GetStyleAreaWidth() const {
    // The text-width fit of the draft view therefore uses the whole client width.
    return 0;
}
