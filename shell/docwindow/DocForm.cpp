// The document window: its state, the arrangement of rulers, bars and
// panes, the caret, painting, closing, activation and focus, and the one
// window procedure that hands each message to its handler.

#include "shell/docwindow/DocForm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "dialogs/CommandRunner.h"
#include "dialogs/CommandServices.h"
#include "dialogs/HotKeyRunner.h"
#include "dialogs/clips/ClipNamePopup.h"
#include "dialogs/writing/CompletionPopup.h"
#include "document/layout/PaintSupport.h"
#include "document/model/Document.h"
#include "foundation/app/App.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/graphics/CaretBitmap.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/FileIcon.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/HintWindow.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/mainwindow/Main.h"
#include "shell/docwindow/SVInactivePane.h"
#include "shell/docwindow/SVResizer.h"
#include "shell/ruler/Ruler.h"

namespace {

// Parts of the vertical bar: arrows, page areas, thumb and the three browse
// buttons; of the horizontal bar the standard four; the corner filler.
constexpr Byte VertBarParts = 0x7F;
constexpr Byte HorzBarParts = 0x0F;
constexpr Byte CornerPart = 0x80;
constexpr Integer BarSmallChange = 16;

// An inverted rectangle counts as empty too, so FillSys draws nothing for a rectangle whose right
// edge lies left of its left one.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void FillSys(HDC dc, const RECT& r, int index) {
    if (Empty(r)) return;
    FillSysColor(dc, r, index);
}

}  // namespace

// Both scroll bars are made here, hidden, and live as long as the window, so the other methods use
// them without a null check. The rulers, the second pane, its resizer and the icon are made only
// when they are first needed and have to be tested before use.
TDocForm::TDocForm(TDoc* doc) : Doc(doc) {
    visible_ = false;
    // The hint over links, notes and the page gap comes from CM_HINTSHOW.
    Hint = " ";
    vertScrollBar_ = std::make_unique<TScrollBarEx>();
    vertScrollBar_->Vertical = true;
    vertScrollBar_->Parts = VertBarParts;
    vertScrollBar_->SmallChange = BarSmallChange;
    vertScrollBar_->SetVisible(false);
    // Both bars report to the same handler, which gets the bar as its argument. The callbacks
    // capture the window itself, which is sound because the window owns the bars and frees them in
    // its destructor.
    vertScrollBar_->OnChange = [this](TScrollBarEx& bar) { ScrollBarChange(bar); };
    vertScrollBar_->OnButtonClick = [this](TScrollBarEx&, Byte part) { BrowseButtonClick(part); };
    vertScrollBar_->OnThumbTrack = [this](TScrollBarEx&) { VertThumbTrack(); };
    vertScrollBar_->OnRelease = [this](TScrollBarEx&) { VertThumbRelease(); };
    vertScrollBar_->SetParent(this);
    horzScrollBar_ = std::make_unique<TScrollBarEx>();
    horzScrollBar_->Vertical = false;
    horzScrollBar_->Parts = HorzBarParts;
    horzScrollBar_->SmallChange = BarSmallChange;
    horzScrollBar_->SetVisible(false);
    horzScrollBar_->OnChange = [this](TScrollBarEx& bar) { ScrollBarChange(bar); };
    horzScrollBar_->SetParent(this);
}

TDocForm::~TDocForm() {
    // Set before anything is torn down: IsReady answers false from here on, so a handler reached
    // while the children go returns without using the document.
    destroying_ = true;
    if (HandleAllocated() && (State & dsAutoScroll)) KillTimer(Handle(), AutoScrollTimer);
    CancelPendingCompletion();
    // The children go before the window they live in.
    inactivePane_.reset();
    resizer_.reset();
    vertScrollBar_.reset();
    horzScrollBar_.reset();
}

void TDocForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TDocForm";
    // Windows sends double-click messages only to a class with CS_DBLCLKS; without it the
    // WM_LBUTTONDBLCLK case of WndProc would not be reached from the mouse.
    params.ClassStyle |= CS_IMECHARS | CS_DBLCLKS;
}

// The document must also point back at this window. The order of the tests matters: Doc is checked
// for null before its Window is read.
bool TDocForm::IsReady() const {
    return !destroying_ && Doc != nullptr && Doc->Window == this && !TDoc::IsApplicationShuttingDown();
}

AnsiString TDocForm::CaptionText() const {
    if (Doc == nullptr) return AnsiString();
    // Only the last part of the path is shown. A modified read-only document "notes/Report.rtf"
    // gives "Report.rtf (read-only) *". The read-only mark wins over the restored one, while the
    // asterisk goes with either.
    AnsiString caption = std::filesystem::path(Doc->FileName).filename().string();
    // Saving a read-only document asks for another name; a restored copy
    // is saved nowhere yet.
    if (Doc->OpenedReadOnly) caption = Format("%s (read-only)", caption.c_str());
    else if (GetDocDispatcher().IsRestoredCopy(Doc)) caption = Format("%s (restored)", caption.c_str());
    if (Doc->Modified) caption += " *";
    return caption;
}

void TDocForm::InvalidateView() {
    // The count and PaneStale are updated even when no repaint is asked for below, so the other
    // pane's picture is known to be out of date also during a paint or before the window has a
    // handle.
    ++Invalidations;
    PaneStale = true;
    // A paint under way asks for its own repaint; the window is already
    // being brought up to date.
    if (painting_ || !HandleAllocated()) return;
    InvalidateRect(Handle(), nullptr, false);
}

void TDocForm::InvalidateViewArea(const RECT& area) {
    ++AreaInvalidations;
    PaneStale = true;
    if (painting_ || !HandleAllocated()) return;
    RECT r = area;
    // The area comes in view pixels and is moved to client pixels. With the text area at (24, 44),
    // the area (0, 0, 100, 20) becomes (24, 44, 124, 64). It is then cut to the text area, so a
    // change scrolled out of sight causes no repaint though it is counted.
    OffsetRect(r, TextRect.left, TextRect.top);
    RECT shown{};
    if (IntersectRect(shown, r, TextRect)) InvalidateRect(Handle(), &shown, false);
}

void TDocForm::Embed(TWinControl* client, const RECT& bounds) {
    // Kept as the normal bounds, so that SetWindowState(0) brings the window back to this place
    // after it was maximised.
    NormalBounds = bounds;
    SetParent(client);
    SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    SetVisible(true);
}

void TDocForm::SetWindowState(Byte state) {
    Minimized = state == 1;
    // Minimising leaves Maximized as it was. A window set to 2 and then to 1 reports state 1 but
    // still has Maximized set, so the caller can tell which state to restore. Any other state
    // clears or sets it.
    if (state != 1) Maximized = state == 2;
    if (Minimized) {
        SetVisible(false);
        return;
    }
    // A maximised window without a parent has no area to fill and falls to the normal bounds
    // below. When those have no width either, the present bounds stay and the window is just
    // shown.
    if (Maximized && Parent() != nullptr) {
        const RECT area = Parent()->ClientRect();
        SetBounds(0, 0, area.right, area.bottom);
    } else if (NormalBounds.right > NormalBounds.left) {
        SetBounds(NormalBounds.left, NormalBounds.top, NormalBounds.right - NormalBounds.left,
                  NormalBounds.bottom - NormalBounds.top);
    }
    SetVisible(true);
}

// --- Arrangement -------------------------------------------------------------

RECT TDocForm::ContentRect() const {
    const RECT r = ClientRect();
    // The bottom never lies above the caption strip: a client area 10 pixels high gives top 20 and
    // bottom 20, an empty rectangle instead of an inverted one.
    return RECT{0, CaptionHeight, std::max<int>(r.right, 0), std::max<int>(r.bottom, CaptionHeight)};
}

// Works from the visibility flags of the rulers and bars as they stand, so ArrangeControls calls
// it only after settling them. For a pane of (0, 20, 800, 620) with both rulers and a vertical bar
// 17 pixels wide the result is (24, 44, 783, 620).
RECT TDocForm::CalcTextRect(const RECT& rect) const {
    RECT text{};
    SplitPaneRects(rect, text, nullptr, nullptr);
    if (VerRulerVisible) text.left += VerRulerWidth;
    if (RulerVisible) text.top += RulerHeight;
    if (vertScrollBar_->Visible()) text.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (horzScrollBar_->Visible()) text.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // In a pane smaller than its rulers and bars the text area shrinks to zero size and does not
    // turn inside out.
    text.right = std::max(text.right, text.left);
    text.bottom = std::max(text.bottom, text.top);
    return text;
}

// The order of the steps follows their dependencies. The rulers and the wish for a vertical bar
// come first, since they narrow the width that decides on the horizontal bar. That bar takes
// height, which decides whether the vertical one shows. Only then can the text area be taken, and
// the rulers are placed last because they are handed that area.
void TDocForm::ArrangeControls(const RECT& rect) {
    const bool customizing = CommandRunner().CustomizingToolbars;
    // Without a document the window is arranged as for print layout.
    const Byte viewMode = Doc ? Doc->ViewMode : Byte(vmPrintLayout);
    // The view bars of print preview are kept apart from the normal ones.
    TOptionsHolder& holder = GetOptionsHolder();
    const TViewBars& bars = Doc && Doc->PrintPreview ? holder.PreviewBars : holder.ViewBars;
    const bool rulers = !customizing && !FullScreenHides(fsRulers);
    const bool scrollBars = !customizing && !FullScreenHides(fsScrollBars);
    // The horizontal ruler shows in every view mode but the wrapped draft, the vertical one in
    // print layout alone.
    RulerVisible = rulers && bars.Ruler && viewMode != vmDraftWrapped;
    VerRulerVisible = rulers && bars.VerRuler && viewMode == vmPrintLayout;
    // The setting reads as two bits: 1 asks for the horizontal bar, 2 for the vertical one and 3
    // for both.
    const bool vertWanted = scrollBars && (bars.ScrollBars == 2 || bars.ScrollBars == 3);
    bool horzShown = false;
    // In print layout the horizontal bar is considered only at a fixed percentage; with the other
    // zoom modes it stays hidden there.
    if (scrollBars && (bars.ScrollBars == 1 || bars.ScrollBars == 3) && Doc &&
        (viewMode != vmPrintLayout || Doc->ZoomMode == zmPercent)) {
        // Shown only when the content is wider than the text area.
        Integer needed = 0;
        if (viewMode != vmPrintLayout) {
            const TDoc::TViewTextExtent& e = Doc->GetViewTextExtent();
            // Multiplied before it is divided, since these are whole numbers: an indent of 5
            // counts as 9, while 18 / 10 worked out first would leave it at 5.
            needed = Doc->TwipsToPixelsX(e.LeftIndent * 18 / 10 + e.WidenedWidth);
        } else {
            needed = Doc->PageExtents.ZoomedPageWidth + 20;
        }
        RECT probe{};
        SplitPaneRects(rect, probe, nullptr, nullptr);
        // The vertical bar's width is taken off as soon as the bar is wanted, as its visibility is
        // not settled yet. In a pane 800 pixels wide with a 24-pixel ruler and a 17-pixel bar, 759
        // remain: a zoomed page of 739 plus the margin of 20 just fits, one of 740 brings the
        // horizontal bar.
        Integer width = probe.right - probe.left - (VerRulerVisible ? VerRulerWidth : 0) -
                        (vertWanted ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        horzShown = needed > width;
    }
    SplitPaneRects(rect, ActivePaneRect, &ResizerRect, &InactivePaneRect);
    const RECT& a = ActivePaneRect;
    const int vw = GetSystemMetrics(SM_CXVSCROLL);
    const int hh = GetSystemMetrics(SM_CYHSCROLL);
    if (horzShown) {
        // The length leaves out the vertical bar's column whenever that bar is wanted, even if it
        // turns out hidden below.
        const int length = std::max<int>(0, (a.right - a.left) - (vertWanted ? vw : 0));
        horzScrollBar_->SetBounds(a.left, a.bottom - hh, length, hh);
        horzScrollBar_->CalcLayout(length);
    }
    horzScrollBar_->SetVisible(horzShown);
    // Something to scroll: the document is taller than the text area.
    const Integer textHeight = (a.bottom - a.top) - (RulerVisible ? RulerHeight : 0) - (horzShown ? hh : 0);
    // The height compared against is that of the pane less the ruler and the horizontal bar, the
    // same height CalcTextRect arrives at. A document exactly as tall as the text area needs no
    // bar.
    const bool vertShown = vertWanted && Doc && Doc->DocumentExtent.cy > textHeight;
    if (vertShown) {
        // The vertical bar covers the pane's full height. With the horizontal bar beside it the
        // corner part is added, 0x7F | 0x80 giving 0xFF, and without it the part is taken away
        // again.
        vertScrollBar_->Parts = static_cast<Byte>(horzShown ? (VertBarParts | CornerPart) : VertBarParts);
        vertScrollBar_->SetBounds(a.right - vw, a.top, vw, a.bottom - a.top);
        vertScrollBar_->CalcLayout(a.bottom - a.top);
    }
    vertScrollBar_->SetVisible(vertShown);
    // The rulers leave the vertical bar's width free when the bar is wanted,
    // also when it is hidden because there is nothing to scroll.
    const int rulerWidth = (a.right - a.left) - (vertWanted ? vw : 0);
    RulerRect = RulerVisible ? RECT{a.left, a.top, a.left + std::max(rulerWidth, 0), a.top + RulerHeight} : RECT{};
    const int verTop = a.top + (RulerVisible ? RulerHeight : 0);
    const int verBottom = a.bottom - (horzShown ? hh : 0);
    // In a very low pane the horizontal bar could lie above the ruler's top; the bottom is held at
    // the top then, which makes the ruler empty.
    VerRulerRect = VerRulerVisible ? RECT{a.left, verTop, a.left + VerRulerWidth, std::max(verTop, verBottom)} : RECT{};
    if (Split) {
        // The pane and its resizer are made together and kept when the split is turned off, only
        // hidden. The branch below relies on this: it tests the pane alone and then uses both.
        if (!inactivePane_) {
            inactivePane_ = std::make_unique<TSVInactivePane>(this);
            resizer_ = std::make_unique<TSVResizer>(this);
        }
        const RECT& p = InactivePaneRect;
        const RECT& b = ResizerRect;
        inactivePane_->SetBounds(p.left, p.top, p.right - p.left, p.bottom - p.top);
        resizer_->SetBounds(b.left, b.top, b.right - b.left, b.bottom - b.top);
        inactivePane_->SetVisible(true);
        resizer_->SetVisible(true);
        // The pane may have another size now, so its picture has to be made again.
        PaneStale = true;
    } else if (inactivePane_) {
        inactivePane_->SetVisible(false);
        resizer_->SetVisible(false);
    }
    // Has to follow both SetVisible calls, because CalcTextRect asks the bars whether they are
    // visible. ClientSize is always derived from the result, and the rulers below receive it as
    // their view area.
    TextRect = CalcTextRect(rect);
    ClientSize = SIZE{TextRect.right - TextRect.left, TextRect.bottom - TextRect.top};
    PlaceRuler(ruler_, true, RulerVisible, RulerRect);
    PlaceRuler(verRuler_, false, VerRulerVisible, VerRulerRect);
    UpdateScrollPageSizes();
}

// A ruler is made the first time it has to show and is kept hidden afterwards. Hiding one that was
// never made does nothing.
void TDocForm::PlaceRuler(std::unique_ptr<TRuler>& ruler, bool horizontal, bool visible, const RECT& rect) {
    if (!visible) {
        if (ruler) ruler->SetVisible(false);
        return;
    }
    if (!ruler) {
        ruler = std::make_unique<TRuler>(horizontal);
        ruler->SetParent(this);
    }
    ruler->Doc = Doc;
    ruler->ViewArea = TextRect;
    ruler->SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    ruler->SetVisible(true);
    ruler->Refresh();
}

void TDocForm::RefreshRulers() {
    for (TRuler* ruler : {ruler_.get(), verRuler_.get()}) {
        // A hidden ruler may keep an outdated document and view area; PlaceRuler hands it both
        // again before it shows.
        if (!ruler || !ruler->Visible()) continue;
        ruler->Doc = Doc;
        ruler->ViewArea = TextRect;
        ruler->Refresh();
    }
}

void TDocForm::Relayout() {
    ArrangeControls(ContentRect());
    if (Doc == nullptr) return;
    // Re-creation of the caret is held off while the zoom is applied, and the call at the end does
    // it once for the final layout. Each push needs its pop on every path out, which is why the
    // null test stands before it.
    Doc->PushStateFlagOff(sfRecreateCaret);
    Doc->SetZoom(Doc->ZoomPercent);
    Doc->PopStateFlag();
    RecreateCaret();
}

// Only the two fields change; the bars, rulers and panes stay where they are. The next
// ArrangeControls takes the text area from the window again.
void TDocForm::SetViewSize(Integer width, Integer height) {
    TextRect = RECT{0, 0, width, height};
    ClientSize = SIZE{width, height};
}

POINT TDocForm::ClientToDoc(POINT point) const {
    const POINT origin = Doc ? Doc->ScrollOrigin : POINT{};
    // With the document scrolled down by 500 pixels and the text area starting at 44, the client
    // point y = 60 is document y = 60 + 500 - 44 = 516. DocToClient turns 516 back into 60.
    return POINT{point.x + origin.x - TextRect.left, point.y + origin.y - TextRect.top};
}

POINT TDocForm::DocToClient(POINT point) const {
    const POINT origin = Doc ? Doc->ScrollOrigin : POINT{};
    return POINT{point.x - origin.x + TextRect.left, point.y - origin.y + TextRect.top};
}

bool TDocForm::IntersectsTextRect(const RECT& rect) const {
    RECT common{};
    return IntersectRect(common, rect, TextRect);
}

void TDocForm::UpdateScrollPageSizes() {
    // The layout is worked out and the bar repainted only when the size really changed, as this
    // runs at the end of every arrangement.
    if (vertScrollBar_->PageSize != ClientSize.cy) {
        vertScrollBar_->PageSize = ClientSize.cy;
        vertScrollBar_->CalcLayout(0);
        vertScrollBar_->Invalidate();
    }
    if (horzScrollBar_->PageSize != ClientSize.cx) {
        horzScrollBar_->PageSize = ClientSize.cx;
        horzScrollBar_->CalcLayout(0);
        horzScrollBar_->Invalidate();
    }
}

void TDocForm::UpdateScrollBars() {
    // While the document stands at the other pane's zoom its extent and origin do not describe the
    // active pane, so the bars must not take them.
    if (Doc == nullptr || otherPaneZoom_) return;
    // Marks the changes below as the view's own, so they can be told from scrolling by the user.
    // The bit has to be cleared once both bars are set.
    State |= dsScrolled;
    ScrollPageSize = ClientSize;
    ScrollPos = Doc->ScrollOrigin;
    const SIZE extent = Doc->DocumentExtent;
    const SIZE large = Doc->ScrollLargeChange;
    struct TBarRange {
        TScrollBarEx& Bar;
        Integer Max, Large, Page, Position;
    } ranges[] = {{*vertScrollBar_, extent.cy, large.cy, ClientSize.cy, Doc->ScrollOrigin.y},
                  {*horzScrollBar_, extent.cx, large.cx, ClientSize.cx, Doc->ScrollOrigin.x}};
    // Taken before the loop changes the bar, to be compared with the same test afterwards.
    const bool couldScroll = vertScrollBar_->Max > vertScrollBar_->Min + vertScrollBar_->PageSize;
    for (TBarRange& r : ranges) {
        // The old range is saved before the fields are overwritten, so that UpdateIfRangeChanged
        // has something to compare them with. The position is set last, when the new range is in
        // place.
        r.Bar.SaveRange();
        r.Bar.Min = 0;
        r.Bar.Max = std::max<Integer>(r.Max, 0);
        r.Bar.LargeChange = std::max<Integer>(r.Large, 1);
        // The page is never larger than the range. A document 300 pixels high in a view of 600
        // gets range 300 and page 300, which counts as nothing to scroll; one of 1000 gets page
        // 600 and can scroll.
        r.Bar.PageSize = std::min<Integer>(r.Page, r.Bar.Max);
        r.Bar.UpdateIfRangeChanged();
        r.Bar.SetPosition(r.Position);
    }
    State &= ~dsScrolled;
    // The vertical bar shows only while there is something to scroll.
    const bool canScroll = vertScrollBar_->Max > vertScrollBar_->Min + vertScrollBar_->PageSize;
    // The bar appears or goes, which changes the text area, so everything is arranged again.
    // ArrangeControls does not call this method itself, and an unchanged answer leaves the
    // arrangement alone.
    if (canScroll != couldScroll && HandleAllocated()) ArrangeControls(ContentRect());
}

// --- Caret -------------------------------------------------------------------

void TDocForm::HideCaretIfShown() {
    // Windows counts calls that hide the caret, and each needs its own ShowCaret to undo it. The
    // bit makes sure that one hide answers one show.
    if (!(State & dsCaretShown)) return;
    if (HandleAllocated()) HideCaret(Handle());
    State &= ~dsCaretShown;
}

bool TDocForm::CaretWanted() const {
    if (Doc == nullptr || !HandleAllocated() || GetFocus() != const_cast<TDocForm*>(this)->Handle()) return false;
    // A selection or a running mouse operation hides the caret although the window has the focus.
    return !Doc->HasSelection() && !Doc->IsMouseOperationActive();
}

// Writes the answer into State as well, so that a caret which cannot be shown at once is still
// shown by the next PaintWindow.
bool TDocForm::UpdateCaretWanted() {
    const bool wanted = CaretWanted();
    State = wanted ? (State | dsCaretWanted) : (State & ~dsCaretWanted);
    return wanted;
}

void TDocForm::ShowCaretNow() {
    // Returns with dsCaretWanted left as it is, so a later paint tries again. Only a caret
    // actually shown trades that bit for dsCaretShown.
    if (CommandRunner().CustomizingToolbars || !HandleAllocated()) return;
    ShowCaret(Handle());
    State = (State & ~dsCaretWanted) | dsCaretShown;
}

namespace {

// The caret of italic text, drawn in the program's caret bitmap: black,
// which leaves the text under it, with a white stroke of the caret width
// that the caret inverts, one pixel further right for each four pixels up
// (the document's caret steps). 0 for an upright caret (a solid one).
HBITMAP SlantedCaretBitmap(const TDoc& doc) {
    // The bitmap is one shared by the program and is drawn anew on each call, so its content holds
    // only for the caret created next. When it cannot be had the caller gets 0 and creates a solid
    // upright caret.
    if (!doc.CaretSlanted || CaretBitmap == nullptr) return 0;
    const int width = static_cast<int>(doc.CaretWidth);
    const int height = static_cast<int>(doc.CaretHeight);
    CaretBitmap->SetSize(width, height);
    if (CaretBitmap->Bitmap == 0) return 0;
    HDC dc = CaretBitmap->DC;
    SelectObject(dc, CaretBitmap->Bitmap);
    PatBlt(dc, 0, 0, width, height, BLACKNESS);
    const int stroke = static_cast<int>(std::max<Integer>(doc.CaretWidthSetting, 1));
    for (const Integer step : doc.CaretSteps) {
        const int c = static_cast<int>(step);
        // Each step is a block four pixels high, counted from the bottom. At a height of 16, step
        // 0 fills rows 12 to 15 at x = 0 and step 3 fills rows 0 to 3 at x = 3.
        PatBlt(dc, c, height - 4 * c - 4, stroke, 4, WHITENESS);
    }
    return CaretBitmap->Bitmap;
}

}  // namespace

// A system caret cannot change its size, so it is destroyed and created again. UpdateCaretSize has
// to come before CreateCaret, which takes the width and height, and CalcCaretPos before the
// position is used. Without the focus the document's values are still brought up to date, but the
// system caret, which may belong to another window, is left alone.
void TDocForm::RecreateCaret() {
    if (!IsReady() || Doc->PaintingSuspended) return;
    ++CaretRecreations;
    // The caret moved: the rulers show its paragraph.
    RefreshRulers();
    const bool focused = HandleAllocated() && GetFocus() == Handle();
    if (focused) {
        // Hidden before it is destroyed so that dsCaretShown does not outlive the caret it speaks
        // of.
        HideCaretIfShown();
        DestroyCaret();
    }
    Doc->UpdateCaretSize();
    if (focused) CreateCaret(Handle(), SlantedCaretBitmap(*Doc), Doc->CaretWidth, Doc->CaretHeight);
    Doc->CalcCaretPos();
    if (!focused) {
        // An inactive caret already on the screen moves along; one that was not drawn is not
        // brought up here.
        if (Feedback.Shown(TDragFeedback::TKind::InactiveCaret)) DrawInactiveCaret();
        return;
    }
    SetCaretPos(TextRect.left + Doc->CaretX - Doc->ScrollOrigin.x, TextRect.top + Doc->CaretY - Doc->ScrollOrigin.y);
    // With a selection the caret exists at its place but stays hidden.
    if (UpdateCaretWanted()) ShowCaretNow();
}

void TDocForm::DrawInactiveCaret() {
    // A caret drawn earlier is taken off when the window is no longer ready or a selection has
    // appeared, so a call never leaves an outdated one behind.
    if (!IsReady() || !HandleAllocated() || Doc->HasSelection()) {
        EraseInactiveCaret();
        return;
    }
    const Integer x = TextRect.left + Doc->CaretX - Doc->ScrollOrigin.x;
    const Integer y = TextRect.top + Doc->CaretY - Doc->ScrollOrigin.y;
    Feedback.Show(Handle(), TDragFeedback::TKind::InactiveCaret,
                  RECT{x, y, x + std::max<Integer>(Doc->CaretWidth, 1), y + Doc->CaretHeight});
}

void TDocForm::EraseInactiveCaret() {
    Feedback.Hide(TDragFeedback::TKind::InactiveCaret);
}

// --- Painting ----------------------------------------------------------------

namespace {

// QRV_FIRST_PAINT_MARK=file: the first document painted in the process
// creates the (empty) file, which a start-up benchmark waits for.
void MarkFirstDocumentPaint() {
    static bool marked = false;
    if (marked) return;
    // Set before the variable is looked up: whether or not a file is asked for, later paints
    // return at once. A file that cannot be created is passed over silently.
    marked = true;
    const char* mark = std::getenv("QRV_FIRST_PAINT_MARK");
    if (mark == nullptr || *mark == '\0') return;
    if (std::FILE* file = std::fopen(mark, "w")) std::fclose(file);
}

}  // namespace

void TDocForm::MakeWindowIcon() {
    if (Doc == nullptr) return;
    // The icon is kept between 8 pixels and the height of the caption strip: a system size of 16
    // stays, 32 becomes 20.
    const int side = std::clamp<int>(GetSystemMetrics(SM_CXSMICON), 8, CaptionHeight);
    auto icon = std::make_unique<TBitmap>();
    icon->SetPixelFormat(TPixelFormat::pf24bit);
    icon->SetSize(side, side);
    const HDC dc = icon->Canvas().Handle();
    const HBRUSH face = CreateSolidBrush(GuiFaceColor());
    FillRect(dc, RECT{0, 0, side, side}, face);
    DeleteObject(face);
    // The desktop's picture goes by the name alone: a document not saved
    // yet has the one of its kind.
    DrawFileTypeIcon(dc, Doc->FileName, 0, 0, side);
    windowIcon_ = std::move(icon);
    // Remembered so that PaintWindow can notice that the document has taken another name and make
    // the icon again.
    windowIconName_ = Doc->FileName;
}

void TDocForm::UpdateWindowIcon() {
    MakeWindowIcon();
    if (HandleAllocated()) {
        const RECT strip{0, 0, ClientRect().right, CaptionHeight};
        InvalidateRect(Handle(), &strip, false);
    }
}

void TDocForm::PaintWindow() {
    // Drag feedback comes off before the paint and goes back on after it.
    Feedback.Suspend();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), ps);
    const RECT r = ClientRect();
    FillSysColor(dc, RECT{0, 0, r.right, CaptionHeight}, Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(Active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // The icon before the caption (made again when the document took
    // another name).
    int captionLeft = 6;
    // Only replaces an icon that exists; the first one comes from UpdateWindowIcon.
    if (windowIcon_ && Doc != nullptr && windowIconName_ != Doc->FileName) MakeWindowIcon();
    if (windowIcon_) {
        const int side = windowIcon_->Width();
        BitBlt(dc, 2, std::max(0, (CaptionHeight - side) / 2), side, side, windowIcon_->Canvas().Handle(), 0, 0, SRCCOPY);
        // An icon of 16 pixels puts the caption at x = 22, against 6 without one.
        captionLeft = 2 + side + 4;
    }
    const AnsiString caption = CaptionText();
    DrawUiText(dc, captionLeft, 3, caption);
    // The corner between the bars.
    if (vertScrollBar_->Visible() && horzScrollBar_->Visible()) {
        const RECT& a = ActivePaneRect;
        FillSys(dc, RECT{TextRect.right, TextRect.bottom, a.right, a.bottom}, COLOR_BTNFACE);
    }
    if (IsReady() && ClientSize.cx > 0 && ClientSize.cy > 0 && !Doc->PaintingSuspended) {
        // The rulers' guides are inverted pixels of this window: they go
        // before the document paints over them.
        for (TRuler* ruler : {ruler_.get(), verRuler_.get()})
            if (ruler) ruler->HideDragFeedback();
        // Only what is out of date is painted and copied: a typed letter's
        // line, not the whole view.
        RECT view{};
        if (IntersectRect(view, ps.rcPaint, RECT{TextRect.left, TextRect.top, TextRect.left + ClientSize.cx,
                                                 TextRect.top + ClientSize.cy})) {
            // From client to view pixels, which both Paint and the back buffer count in: the
            // view's corner is at 0, 0 there, so the copy below adds the text area's offset to the
            // target only.
            OffsetRect(view, -TextRect.left, -TextRect.top);
            const bool whole = view.left == 0 && view.top == 0 && view.right == ClientSize.cx && view.bottom == ClientSize.cy;
            // Requests for a repaint that the document makes while it paints are counted but not
            // passed on, which keeps a paint from bringing on the next one without end.
            painting_ = true;
            Doc->Paint(0, whole ? nullptr : &view);
            painting_ = false;
            BitBlt(dc, TextRect.left + view.left, TextRect.top + view.top, view.right - view.left, view.bottom - view.top,
                   qrv::BackBuffer().DC, view.left, view.top, SRCCOPY);
            MarkFirstDocumentPaint();
        }
        // Drawn after the copy, which would otherwise cover it.
        if (PanMarkShown) DrawPanMark(dc);
    } else {
        // Also taken while painting is suspended: the text area is then filled with the workspace
        // colour.
        FillSys(dc, TextRect, COLOR_APPWORKSPACE);
    }
    EndPaint(Handle(), ps);
    Feedback.Restore();
    // After every change the window repaints; the rulers follow.
    RefreshRulers();
    if (Split && inactivePane_) inactivePane_->Invalidate();
    // Shows a caret that was wanted earlier but could not be shown then; ShowCaretNow clears the
    // bit, so following paints do not show it a second time.
    if (State & dsCaretWanted) ShowCaretNow();
}

// --- Closing, size, activation and focus -------------------------------------

bool TDocForm::FormCloseQuery() {
    // While the toolbars are being customized no window closes, not even one without a document.
    if (CommandRunner().CustomizingToolbars) return false;
    return Doc == nullptr || GetDocDispatcher().QueryCloseDocument(Doc);
}

bool TDocForm::Close() {
    if (!FormCloseQuery()) return false;
    // The dispatcher frees the document and this window: nothing of the
    // window may be touched afterwards.
    if (Doc != nullptr) GetDocDispatcher().CloseDocument(Doc, true);
    return true;
}

void TDocForm::WMSize() {
    // Without a usable document only the controls are placed; the zoom and line breaks below need
    // one.
    if (!IsReady()) {
        ArrangeControls(ContentRect());
        return;
    }
    // The zoom modes that fit the window follow its size; the wrapped draft
    // view breaks its lines again.
    Doc->PushStateFlagOn(sfNoArrangeControls);
    // The flag pushed above is on for the whole of the work below, so that the zoom does not
    // arrange the controls again from inside. Both branches come out at the single pop.
    ArrangeControls(ContentRect());
    if (Doc->ViewMode == vmDraftWrapped) {
        // The width the lines were broken to is gone, so the measured extent, the paragraph
        // layouts and the pages are all dropped. Only then is the caret set, at its own paragraph
        // and offset, so that its place is found in the new layout.
        Doc->SetFlag(sfViewTextExtentValid, false);
        Doc->ClearParLayouts();
        Doc->FreePages();
        Doc->SetCaretAt(Doc->Caret.Par, Doc->Caret.Offset, 0x7FFFFFFF, 0);
    } else {
        Doc->SetZoom(Doc->ZoomPercent);
    }
    Doc->PopStateFlag();
    Doc->RequestUIUpdate();
    InvalidateView();
}

void TDocForm::WMSetFocus() {
    // Stands before the readiness test, so the drawn caret goes even when the window has no usable
    // document. It must be off before the system caret is created at the same place.
    EraseInactiveCaret();
    if (!IsReady()) return;
    if (CaretWanted()) RecreateCaret();
    // The spotlight shows only while the window has the keyboard.
    if (Doc->IsSpotlightActive()) Doc->InvalidateWindow();
    Doc->RequestUIUpdate();
}

void TDocForm::WMKillFocus() {
    HideTypingPopups();
    // The bit is cleared here while the caret still exists; DestroyCaret alone would leave
    // dsCaretShown set.
    HideCaretIfShown();
    DestroyCaret();
    // A window whose own text drag runs keeps its state bits, as the focus may go elsewhere during
    // the drag. Otherwise the mask ends mouse selections and object drags (dsMouseSelect, 0x40, is
    // in it), while dsPanning, 0x20000, is not and stays.
    if (!(State & dsDragSource)) State &= ~dsDroppedByFocusLoss;
    if (Doc != nullptr && Doc->MovedAnchorPar != nullptr) {
        Doc->MovedAnchorPar = nullptr;
        Doc->InvalidateWindow();
    }
    // Only a capture held by this window is released, never one that another window has taken.
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    if (Doc != nullptr && Doc->IsSpotlightActive()) Doc->InvalidateWindow();
}

// --- The window procedure ----------------------------------------------------

void TDocForm::WndProc(TMessage& message) {
    // A case that returns has dealt with the message and set what result it needs; one that breaks
    // passes it on to the base class at the end. Size, focus and key-down messages go to the base
    // class first and to their handler after it, key-up the other way round.
    switch (message.Msg) {
        case WM_PAINT:
            PaintWindow();
            message.Result = 0;
            return;
        case WM_ERASEBKGND:
            // Painting covers the whole client area.
            message.Result = 1;
            return;
        case WM_SIZE:
            TWinControl::WndProc(message);
            WMSize();
            return;
        case WM_SETFOCUS:
            TWinControl::WndProc(message);
            WMSetFocus();
            return;
        case WM_KILLFOCUS:
            TWinControl::WndProc(message);
            WMKillFocus();
            return;
        case CN_KEYDOWN:
            // The context menu key is tried first; CNKeyDown sees only the keys it does not take.
            message.Result = ContextMenuKey(message.WParam) || CNKeyDown(message.WParam, message.LParam) ? 1 : 0;
            return;
        case CN_SYSKEYDOWN:
            if (ContextMenuKey(message.WParam)) {
                message.Result = 1;
                return;
            }
            break;
        case WM_KEYDOWN:
            TWinControl::WndProc(message);
            WMKeyDown(message.WParam);
            return;
        case WM_KEYUP:
            WMKeyUp(message.WParam);
            TWinControl::WndProc(message);
            return;
        case CN_CHAR:
            // The character's wide form where the program's loop kept it for
            // this key; else the 8-bit form alone.
            message.Result =
                CNChar(static_cast<Byte>(message.WParam & 0xFF),
                       IsLastWideCharOf(Handle(), message.LParam) ? static_cast<WideChar>(LastWideCharMessage.wParam) : 0)
                    ? 1
                    : 0;
            return;
        case WM_IME_CHAR:
            WMImeChar(static_cast<WideChar>(message.WParam));
            message.Result = 0;
            return;
        case WM_SYSKEYDOWN:
            if (WMSysKeyDown(message.WParam, message.LParam)) {
                message.Result = 0;
                return;
            }
            break;
        case WM_SYSKEYUP:
            if (WMSysKeyUp(message.WParam)) {
                message.Result = 0;
                return;
            }
            break;
        case WM_SYSCHAR:
            // A character typed with Alt that the hot keys took is swallowed.
            if (HotKeyRunner().State & THotKeyRunner::hsKeyConsumed) {
                // The mark is used up by this one character, so the next character typed with Alt
                // goes through normally.
                HotKeyRunner().State &= static_cast<Byte>(~THotKeyRunner::hsKeyConsumed);
                message.Result = 0;
                return;
            }
            break;
        case WM_MOUSEWHEEL: {
            // The wheel over the other pane makes it the live one first.
            const POINT at = ScreenToClient(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            // The wheel message carries screen coordinates, while the pane's rectangle is in
            // client pixels, hence the conversion above. The right and bottom edges do not belong
            // to the pane.
            const RECT& p = InactivePaneRect;
            if (Split && at.x >= p.left && at.x < p.right && at.y >= p.top && at.y < p.bottom) SwitchPane(false);
            MouseWheel(LOWORD(message.WParam), GET_WHEEL_DELTA_WPARAM(message.WParam));
            message.Result = 0;
            return;
        }
        case WM_TIMER:
            WMTimer(message.WParam);
            message.Result = 0;
            return;
        case WM_CANCELMODE:
            // The message still goes on to the base class after both calls.
            HideDragFeedback();
            WMCancelMode();
            break;
        case WM_CLOSE:
            // The result is set first because Close may free this window: after it no member may
            // be touched, and the case returns without reaching the base class.
            message.Result = 0;
            Close();
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // Ctrl held for a click is no Ctrl tap of the triple Ctrl.
            CtrlReleasedAt = 0;
            // Every button press activates the document before it is handled, also one that
            // HandleMouseMessage then leaves to the base class.
            if (Doc != nullptr) Doc->ActivateWindow();
            if (HandleMouseMessage(message)) return;
            break;
        case WM_MOUSEMOVE:
            // The hint follows the mouse as over any control.
            if (App != nullptr) App->HintMouseMessage(this, message);
            if (HandleMouseMessage(message)) return;
            break;
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MBUTTONUP:
            if (HandleMouseMessage(message)) return;
            break;
        case CM_HINTSHOW:
            // The parameter is the address of the hint record, which the handler fills in place.
            // The result is turned round: 0 lets the hint show and 1 suppresses it.
            message.Result = CMHintShow(*reinterpret_cast<THintInfo*>(message.LParam)) ? 0 : 1;
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}
