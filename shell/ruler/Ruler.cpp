// The ruler control: refreshing and painting its state, and the mouse:
// hit zones, hints, the hover preview of a new tab stop, drags with their
// feedback, and the document operations made when a drag ends.

#include "shell/ruler/Ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "dialogs/CommandRunner.h"
#include "document/model/PageParams.h"
#include "document/layout/PaintSupport.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/editing/EditingUtilities.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Section.h"
#include "document/model/formatting/SectionFormatChange.h"
#include "foundation/app/App.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ColorScheme.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/tables/MeasureUnits.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/HintWindow.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "shell/docwindow/DocForm.h"
#include "foundation/graphics/DrawUtils.h"

Byte TRuler::CurrentTabKind = tkLeft;

namespace {

// The program's cursors the ruler shows: the arrow, and the north-south
// and west-east sizing arrows.
constexpr Byte RulerCursorArrow = 1;
constexpr Byte RulerCursorSizeNS = 3;
constexpr Byte RulerCursorSizeWE = 5;

// Commands the ruler runs on double clicks.
constexpr Integer cmParagraphFormat = 9000;
constexpr Integer cmColumns = 15600;
constexpr Integer cmTableProperties = 16000;

// The least column width the gap handle leaves (the text a page keeps
// between its margins is MinTextExtent).
constexpr Integer MinColumnWidth = 720;

// Every live ruler, for RepaintAll.
std::vector<TRuler*>& Rulers() {
    static std::vector<TRuler*> rulers;
    return rulers;
}

COLORREF Color(int element) {
    return qrv::PaletteColor(element);
}

HFONT RulerFont() {
    static HFONT font = [] {
        LOGFONT lf;
        lf.lfHeight = -MulDiv(7, ScreenPixelsPerInch(), 72);
        lf.lfWeight = 400;
        lf.lfCharSet = 0;
        lf.lfFaceName = "Arial";
        return CreateFontIndirect(lf);
    }();
    return font;
}

// Snaps a ruler value in twips (the editing utilities' rule) with one
// further mark, the first-line marker's left indent.
Integer SnapToRuler(Integer v, Integer mark, bool honourAlt, Integer other = UndefinedAttr) {
    const std::vector<Integer> others{other};
    return SnapRulerPosition(v, mark, other == UndefinedAttr ? nullptr : &others, honourAlt);
}

AnsiString FormatTwips(Integer twips) {
    AnsiString text;
    FormatTwipsInUnits(twips, text);
    return text;
}

// A pentagon marker in rect, its point up or down.
void DrawMarker(HDC dc, const RECT& r, bool pointDown, bool ghost) {
    const int mid = (r.left + r.right - 1) / 2;
    const int tip = (r.right - r.left) / 2;
    POINT pts[5];
    if (pointDown) {
        pts[0] = POINT{r.left, r.top};
        pts[1] = POINT{r.right - 1, r.top};
        pts[2] = POINT{r.right - 1, r.bottom - 1 - tip};
        pts[3] = POINT{mid, r.bottom - 1};
        pts[4] = POINT{r.left, r.bottom - 1 - tip};
    } else {
        pts[0] = POINT{mid, r.top};
        pts[1] = POINT{r.right - 1, r.top + tip};
        pts[2] = POINT{r.right - 1, r.bottom - 1};
        pts[3] = POINT{r.left, r.bottom - 1};
        pts[4] = POINT{r.left, r.top + tip};
    }
    HPEN pen = CreatePen(PS_SOLID, 1, Color(ghost ? TColorScheme::ceRulerGrayedTabPosition : TColorScheme::ceRulerText));
    HBRUSH face = CreateSolidBrush(Color(TColorScheme::ceRulerMargin));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, face);
    Polygon(dc, pts, 5);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(face);
    // The highlight along the upper left edges.
    const COLORREF light = Color(ghost ? TColorScheme::ceRulerMargin : TColorScheme::ceRulerCore);
    qrv::FillSolid(dc, RECT{r.left + 1, pointDown ? r.top + 1 : r.top + tip + 1, r.left + 2, r.bottom - 1 - (pointDown ? tip : 0)}, light);
}

void DrawBox(HDC dc, const RECT& r, bool ghost) {
    qrv::FillSolid(dc, r, Color(TColorScheme::ceRulerMargin));
    qrv::FrameSolid(dc, r, Color(ghost ? TColorScheme::ceRulerGrayedTabPosition : TColorScheme::ceRulerText));
    qrv::FillSolid(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.top + 2},
                   Color(ghost ? TColorScheme::ceRulerMargin : TColorScheme::ceRulerCore));
}

// A tab stop's image with its left edge at x and its bottom at bottom.
void DrawTab(HDC dc, int x, int bottom, Integer kind, COLORREF color) {
    const TRulerMetrics& m = TRulerMetrics::Get();
    const int w = m.TabWidths[std::clamp<Integer>(kind, 0, 4)];
    const int h = m.TabHeight;
    const int top = bottom - h;
    const int stroke = 2;
    switch (kind) {
        case tkLeft:
            qrv::FillSolid(dc, RECT{x, top, x + stroke, bottom}, color);
            qrv::FillSolid(dc, RECT{x, bottom - stroke, x + w, bottom}, color);
            break;
        case tkCentre:
        case tkDecimal: {
            const int hot = m.TabHotSpots[kind];
            qrv::FillSolid(dc, RECT{x + hot, top, x + hot + stroke, bottom}, color);
            qrv::FillSolid(dc, RECT{x, bottom - stroke, x + w, bottom}, color);
            if (kind == tkDecimal) {
                const int dot = ScaleByDpi(2);
                qrv::FillSolid(dc, RECT{x + hot + stroke + 1, top + 1, x + hot + stroke + 1 + dot, top + 1 + dot}, color);
            }
            break;
        }
        case tkRight:
            qrv::FillSolid(dc, RECT{x + w - stroke, top, x + w, bottom}, color);
            qrv::FillSolid(dc, RECT{x, bottom - stroke, x + w, bottom}, color);
            break;
        default: qrv::FillSolid(dc, RECT{x, top, x + stroke, bottom}, color); break;
    }
}

}  // namespace

TRuler::TRuler(bool horizontal) : horizontal_(horizontal) {
    Rulers().push_back(this);
    buffer_.SetPixelFormat(TPixelFormat::pf32bit);
}

TRuler::~TRuler() {
    std::erase(Rulers(), this);
}

void TRuler::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TRuler";
    params.ClassStyle |= CS_DBLCLKS;
}

int TRuler::Thickness() {
    return TRulerMetrics::Get().Thickness;
}

void TRuler::RepaintAll() {
    for (TRuler* ruler : Rulers())
        if (ruler->horizontal_) ruler->Invalidate();
}

// --- State and painting -------------------------------------------------------

void TRuler::Refresh() {
    if (keepState_ || Doc == nullptr) return;
    TRulerState fresh;
    CaptureRulerState(*Doc, ViewArea, state_, drag_.Kind != TDragKind::None, fresh);
    if (painted_ && !RulerStatesDiffer(fresh, state_, horizontal_)) {
        state_ = std::move(fresh);
        return;
    }
    PaintState(fresh);
}

void TRuler::PaintState(const TRulerState& state) {
    state_ = state;
    Relayout();
    ++paints_;
    painted_ = true;
    Invalidate();
}

void TRuler::Relayout() {
    layout_.Compute(state_, horizontal_, POINT{Left(), Top()}, SIZE{Width(), Height()});
}

void TRuler::PaintTo(HDC dc) {
    const TRulerLayout& l = layout_;
    const RECT all{0, 0, Width(), Height()};
    qrv::FillSolid(dc, all, Color(TColorScheme::ceRulerBackground));
    if (!horizontal_ || l.PrintLayout) {
        qrv::FillSolid(dc, l.LeftMargin, Color(TColorScheme::ceRulerMargin));
        qrv::FillSolid(dc, l.RightMargin, Color(TColorScheme::ceRulerMargin));
    }
    qrv::FillSolid(dc, l.Text, Color(TColorScheme::ceRulerCore));

    // The scale.
    const COLORREF ink = Color(TColorScheme::ceRulerText);
    HGDIOBJ oldFont = SelectObject(dc, RulerFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    for (const TRulerLabel& label : l.Labels) {
        SIZE size{};
        GetTextExtentPoint32(dc, label.Text.data(), static_cast<int>(label.Text.size()), size);
        if (horizontal_) {
            const int y = l.Band.top + (l.Band.bottom - l.Band.top - tm.tmHeight) / 2;
            TextOut(dc, label.Pos - size.cx / 2, y, label.Text.data(), static_cast<int>(label.Text.size()));
        } else {
            const int x = l.Band.left + (l.Band.right - l.Band.left - size.cx) / 2;
            TextOut(dc, x, label.Pos - tm.tmHeight / 2, label.Text.data(), static_cast<int>(label.Text.size()));
        }
    }
    SelectObject(dc, oldFont);
    for (const TRulerTick& tick : l.Ticks) {
        if (horizontal_) {
            const int mid = (l.Band.top + l.Band.bottom) / 2;
            qrv::FillSolid(dc, RECT{tick.Pos, mid - tick.Length / 2, tick.Pos + 1, mid - tick.Length / 2 + tick.Length}, ink);
        } else {
            const int mid = (l.Band.left + l.Band.right) / 2;
            qrv::FillSolid(dc, RECT{mid - tick.Length / 2, tick.Pos, mid - tick.Length / 2 + tick.Length, tick.Pos + 1}, ink);
        }
    }
    if (!horizontal_) return;

    const TRulerMetrics& m = TRulerMetrics::Get();
    for (const RECT& cell : l.Cells) qrv::FillSolid(dc, cell, Color(TColorScheme::ceRulerMargin));
    for (const TRulerGap& gap : l.Gaps) {
        qrv::FillSolid(dc, gap.Whole, Color(TColorScheme::ceRulerMargin));
        if (gap.HasHandle) {
            for (int y = gap.Handle.top; y < gap.Handle.bottom; ++y)
                for (int x = gap.Handle.left + (y & 1); x < gap.Handle.right; x += 2)
                    SetPixel(dc, x, y, Color(TColorScheme::ceRulerCore));
        }
        if (gap.Whole.right - gap.Whole.left > 2 * m.GapHandle) {
            const COLORREF core = Color(TColorScheme::ceRulerCore);
            qrv::FillSolid(dc, RECT{gap.Whole.left + 3, gap.Whole.top, gap.Whole.left + 5, gap.Whole.bottom}, core);
            qrv::FillSolid(dc, RECT{gap.Whole.right - 5, gap.Whole.top, gap.Whole.right - 3, gap.Whole.bottom}, core);
        }
    }
    if (l.MarkersShown) {
        // While an indent is dragged its markers stay as ghosts at the
        // start; the layout shows them where they are now.
        const bool indentDrag = drag_.Kind == TDragKind::Indent;
        const bool leftMixed = state_.Common[psFirstIndent] == UndefinedAttr || state_.Common[psLeftIndent] == UndefinedAttr;
        const bool rightMixed = state_.Common[psRightIndent] == UndefinedAttr;
        if (indentDrag) {
            const TParFormat& f = drag_.InitialFormat;
            const int half = m.MarkerWidth / 2;
            const bool right = drag_.Zone == TRulerZone::RightIndentMarker;
            if (right) {
                const int x = l.RightX(f[psRightIndent]);
                DrawMarker(dc, RECT{x - half, l.Right.top, x + half + 1, l.Right.bottom}, false, true);
            } else {
                const int first = l.FirstLineX(f[psLeftIndent], f[psFirstIndent]);
                const int left = l.LeftX(f[psLeftIndent]);
                DrawMarker(dc, RECT{first - half, l.FirstLine.top, first + half + 1, l.FirstLine.bottom}, true, true);
                DrawMarker(dc, RECT{left - half, l.Hanging.top, left + half + 1, l.Hanging.bottom}, false, true);
                DrawBox(dc, RECT{left - half, l.LeftBox.top, left + half + 1, l.LeftBox.bottom}, true);
            }
        }
        const bool leftGhost = leftMixed && !indentDrag;
        DrawMarker(dc, l.FirstLine, true, leftGhost);
        DrawMarker(dc, l.Hanging, false, leftGhost);
        DrawBox(dc, l.LeftBox, leftGhost);
        DrawMarker(dc, l.Right, false, rightMixed && !indentDrag);
        for (Integer i = 0; i < static_cast<Integer>(l.Tabs.size()); ++i) {
            const TRulerTabMark& tab = l.Tabs[static_cast<std::size_t>(i)];
            if (drag_.Kind == TDragKind::Tab && i == drag_.Tab) {
                const int x0 = l.TabX(drag_.Initial) - m.TabHotSpots[tab.Kind];
                DrawTab(dc, x0, l.Band.bottom, tab.Kind, Color(TColorScheme::ceRulerGrayedTabPosition));
                if (!drag_.Removed)
                    DrawTab(dc, l.TabX(drag_.Current) - m.TabHotSpots[tab.Kind], l.Band.bottom, tab.Kind,
                            Color(TColorScheme::ceRulerTabPosition));
                continue;
            }
            DrawTab(dc, tab.Rect.left, l.Band.bottom, tab.Kind, Color(TColorScheme::ceRulerTabPosition));
        }
        if (previewShown_)
            DrawTab(dc, l.TabX(previewPosition_) - m.TabHotSpots[CurrentTabKind], l.Band.bottom, CurrentTabKind,
                    Color(TColorScheme::ceRulerNewTabPosition));
        for (int x : l.DefaultTabs)
            qrv::FillSolid(dc, RECT{x, l.Band.bottom, x + 1, l.Band.bottom + m.DefaultTabHeight}, ink);
    }
    // The tab-kind box with the kind of new stops.
    const RECT box = l.TabKindBox;
    qrv::FillSolid(dc, box, Color(TColorScheme::ceRulerBackground));
    const int inset = (m.TabKindBox - m.TabKindFrame) / 2;
    const RECT frame{box.left + inset, box.top + inset, box.left + inset + m.TabKindFrame, box.top + inset + m.TabKindFrame};
    qrv::FrameSolid(dc, frame, Color(TColorScheme::ceRulerMargin));
    qrv::FillSolid(dc, RECT{frame.left + 1, frame.top + 1, frame.right - 1, frame.top + 2}, Color(TColorScheme::ceRulerCore));
    qrv::FillSolid(dc, RECT{frame.left + 1, frame.top + 1, frame.left + 2, frame.bottom - 1}, Color(TColorScheme::ceRulerCore));
    const int w = m.TabWidths[CurrentTabKind];
    DrawTab(dc, (frame.left + frame.right - w) / 2, (frame.top + frame.bottom + m.TabHeight) / 2, CurrentTabKind, ink);
}

void TRuler::PaintWindow() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), ps);
    if (!painted_ && Doc) {
        CaptureRulerState(*Doc, ViewArea, state_, false, state_);
        Relayout();
        painted_ = true;
    }
    if (buffer_.Width() != Width() || buffer_.Height() != Height()) buffer_.SetSize(Width(), Height());
    PaintTo(buffer_.Canvas().Handle());
    BitBlt(dc, 0, 0, Width(), Height(), buffer_.Canvas().Handle(), 0, 0, SRCCOPY);
    if (PersonalizeBlink) PaintPersonalizeFrame(dc, ClientRect());
    EndPaint(Handle(), ps);
}

// --- Feedback -------------------------------------------------------------------

void TRuler::DrawGuide(int pos) {
    if (!Parent() || !Parent()->HandleAllocated()) return;
    HDC dc = GetDC(Parent()->Handle());
    // Pixels 0, 2 and 4 of every 8 along a line across the document.
    if (horizontal_) {
        const int x = Left() + pos;
        for (int y = ViewArea.top; y < ViewArea.bottom; ++y)
            if ((y - ViewArea.top) % 8 <= 4 && (y - ViewArea.top) % 2 == 0) InvertRect(dc, RECT{x, y, x + 1, y + 1});
    } else {
        const int y = Top() + pos;
        for (int x = ViewArea.left; x < ViewArea.right; ++x)
            if ((x - ViewArea.left) % 8 <= 4 && (x - ViewArea.left) % 2 == 0) InvertRect(dc, RECT{x, y, x + 1, y + 1});
    }
    ReleaseDC(Parent()->Handle(), dc);
}

void TRuler::ShowDragFeedback(int pos, const AnsiString& text) {
    if (guideShown_ && pos == feedbackPos_ && text == feedbackText_) return;
    if (guideShown_) DrawGuide(feedbackPos_);
    feedbackPos_ = pos;
    feedbackText_ = text;
    DrawGuide(pos);
    guideShown_ = true;
    if (!HandleAllocated()) return;
    if (!hint_) hint_ = THintWindow::New();
    const WideString wide(text.begin(), text.end());
    RECT r = hint_->CalcHintRect(400, wide, nullptr);
    const TRulerMetrics& m = TRulerMetrics::Get();
    InflateRect(r, m.HintPadding / 2, m.HintPadding / 2);
    const POINT origin = ClientToScreen(horizontal_ ? POINT{pos + 1, Height() + 20} : POINT{Width() + 20, pos + 1});
    OffsetRect(r, origin.x - r.left, origin.y - r.top);
    hint_->ActivateHint(r, wide);
}

void TRuler::HideDragFeedback() {
    if (guideShown_) DrawGuide(feedbackPos_);
    guideShown_ = false;
    feedbackText_.clear();
    if (hint_) hint_->HideHint();
}

// --- Mouse ------------------------------------------------------------------------

void TRuler::WndProc(TMessage& message) {
    const POINT pt{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    switch (message.Msg) {
        case WM_PAINT:
            PaintWindow();
            message.Result = 0;
            return;
        case WM_ERASEBKGND: message.Result = 1; return;
        case WM_LBUTTONDOWN: MouseDown(pt); message.Result = 0; return;
        case WM_MOUSEMOVE:
            MouseMove(pt);
            // The hint follows the mouse as over any control.
            if (App != nullptr) App->HintMouseMessage(this, message);
            message.Result = 0;
            return;
        case WM_LBUTTONUP: MouseUp(); message.Result = 0; return;
        case WM_LBUTTONDBLCLK: DoubleClick(pt); message.Result = 0; return;
        case WM_RBUTTONDOWN: CancelMode(); break;
        case WM_CANCELMODE: CancelMode(); message.Result = 0; return;
        case CM_MOUSELEAVE:
            if (previewShown_) {
                previewShown_ = false;
                Invalidate();
            }
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}

Integer TRuler::ColumnTwips(int x) const {
    return layout_.Twips(x - layout_.Origin) - state_.CellLeft;
}

void TRuler::UpdatePreview(POINT pt) {
    const bool wasShown = previewShown_;
    const Integer was = previewPosition_;
    const TRulerHit hit = layout_.HitTest(pt);
    if (horizontal_ && hit.Zone == TRulerZone::TextBand && layout_.MarkersShown) {
        const Integer p = SnapToRuler(ColumnTwips(pt.x), UndefinedAttr, false);
        const bool taken = std::any_of(state_.Tabs.begin(), state_.Tabs.end(),
                                       [&](Cardinal s) { return TabStopPosition(s) == p; });
        if (p > 0 && p <= layout_.ColumnWidth && !taken) {
            previewShown_ = true;
            previewPosition_ = p;
        } else if (taken && previewPosition_ != p) {
            previewShown_ = false;
        }
    } else {
        previewShown_ = false;
    }
    if (wasShown != previewShown_ || was != previewPosition_) Invalidate();
}

void TRuler::MouseDown(POINT pt) {
    if (Doc == nullptr) return;
    previewShown_ = false;
    if (!painted_) Refresh();
    const TRulerHit hit = layout_.HitTest(pt);
    switch (hit.Zone) {
        case TRulerZone::TabKindBox:
            CurrentTabKind = static_cast<Byte>((CurrentTabKind + 1) % 5);
            RepaintAll();
            PlayEventSound(seRulerTabKind);
            return;
        case TRulerZone::TextBand:
            if (horizontal_ && layout_.MarkersShown) AddTabStop(pt);
            return;
        case TRulerZone::LeftMarginEdge:
        case TRulerZone::RightMarginEdge:
        case TRulerZone::TopMarginEdge:
        case TRulerZone::BottomMarginEdge:
        case TRulerZone::FirstLineMarker:
        case TRulerZone::HangingMarker:
        case TRulerZone::LeftIndentBox:
        case TRulerZone::RightIndentMarker:
        case TRulerZone::TabStop:
        case TRulerZone::GapLeftEdge:
        case TRulerZone::GapRightEdge:
        case TRulerZone::GapHandle: StartDrag(hit, pt); return;
        default: return;
    }
}

void TRuler::AddTabStop(POINT pt) {
    if (static_cast<Integer>(state_.Tabs.size()) >= MaxTabStopsPerTable) {
        Invalidate();
        ShowWarningMessage(Format("The Number of Tab Positions in a Tab Table cannot exceed %d.", MaxTabStopsPerTable));
        return;
    }
    const Integer p = SnapToRuler(ColumnTwips(pt.x), UndefinedAttr, false);
    TTabTable table;
    for (Cardinal stop : state_.Tabs) table.AddTab(stop);
    if (p <= 0 || p > layout_.ColumnWidth || table.HasTabAt(p) || TabManager == nullptr) return;
    table.AddTab(MakeTabStop(p, CurrentTabKind, 0));
    table.Sort();
    TTabSettings settings{Doc->DefaultTabInterval, TabManager->GetTableIndex(table)};
    Doc->PerformOperation(otFormatTabs, {&settings});
    PlayEventSound(seRulerPlaceTab);
    Refresh();
}

void TRuler::StartDrag(const TRulerHit& hit, POINT pt) {
    drag_ = TDrag{};
    drag_.Zone = hit.Zone;
    drag_.Grab = hit.Offset;
    drag_.Start = pt;
    const TPageParams& p = state_.Page;
    int pos = 0;
    switch (hit.Zone) {
        case TRulerZone::LeftMarginEdge:
            drag_.Kind = TDragKind::Margin;
            drag_.Initial = p.LeftMargin;
            pos = layout_.Text.left;
            break;
        case TRulerZone::RightMarginEdge:
            drag_.Kind = TDragKind::Margin;
            drag_.Initial = p.RightMargin;
            pos = layout_.Text.right;
            break;
        case TRulerZone::TopMarginEdge:
            drag_.Kind = TDragKind::Margin;
            drag_.Initial = state_.EditingPageHeader ? p.HeaderDistance : p.TopMargin;
            pos = layout_.Text.top;
            break;
        case TRulerZone::BottomMarginEdge:
            drag_.Kind = TDragKind::Margin;
            drag_.Initial = state_.EditingPageFooter ? p.FooterDistance : p.BottomMargin;
            pos = layout_.Text.bottom;
            break;
        case TRulerZone::FirstLineMarker:
        case TRulerZone::HangingMarker:
        case TRulerZone::LeftIndentBox:
        case TRulerZone::RightIndentMarker: {
            drag_.Kind = TDragKind::Indent;
            const bool right = hit.Zone == TRulerZone::RightIndentMarker;
            const bool mixed = right ? state_.Common[psRightIndent] == UndefinedAttr
                                     : state_.Common[psFirstIndent] == UndefinedAttr ||
                                           state_.Common[psLeftIndent] == UndefinedAttr;
            drag_.InitialFormat = mixed ? state_.Own : state_.Common;
            drag_.Working = drag_.InitialFormat;
            const TParFormat& f = drag_.InitialFormat;
            pos = right ? layout_.RightX(f[psRightIndent])
                        : hit.Zone == TRulerZone::FirstLineMarker ? layout_.FirstLineX(f[psLeftIndent], f[psFirstIndent])
                                                                  : layout_.LeftX(f[psLeftIndent]);
            break;
        }
        case TRulerZone::TabStop:
            drag_.Kind = TDragKind::Tab;
            drag_.Tab = hit.Tab;
            drag_.Initial = drag_.Current = layout_.Tabs[static_cast<std::size_t>(hit.Tab)].Position;
            pos = layout_.TabX(drag_.Initial);
            break;
        default: {
            drag_.Kind = hit.Zone == TRulerZone::GapHandle ? TDragKind::GapHandle : TDragKind::GapEdge;
            drag_.Column = hit.Column;
            drag_.Section = state_.Section;
            const TRulerGap& gap = layout_.Gaps[static_cast<std::size_t>(hit.Column)];
            const RECT& r = hit.Zone == TRulerZone::GapLeftEdge ? gap.LeftEdge
                            : hit.Zone == TRulerZone::GapRightEdge ? gap.RightEdge : gap.Handle;
            pos = (r.left + r.right) / 2;
            break;
        }
    }
    if (drag_.Kind == TDragKind::Margin) {
        drag_.StartPixels = layout_.Px(drag_.Initial);
        drag_.Current = drag_.Initial;
    }
    if (drag_.Kind == TDragKind::Indent) drag_.Current = 0;
    if (HandleAllocated()) SetCapture(Handle());
    // The document counts a ruler drag as a mouse operation of its window.
    if (Doc->Window) Doc->Window->RulerDragging = true;
    ShowDragFeedback(pos, FormatTwips(drag_.Kind == TDragKind::Tab ? drag_.Initial : drag_.Kind == TDragKind::Margin ? drag_.Initial : 0));
    Invalidate();
}

void TRuler::MouseMove(POINT pt) {
    if (drag_.Kind == TDragKind::None) {
        UpdatePreview(pt);
        // Each zone has a hint of its own: another text takes the shown
        // one away and waits to show its own.
        const bool captured = HandleAllocated() && GetCapture() == Handle();
        const AnsiString hint = captured ? AnsiString() : HintAt(pt);
        if (hint != Hint) {
            Hint = hint;
            if (App != nullptr) App->CancelHint();
        }
        if (App != nullptr) App->SetControlCursor(CursorAt(pt));
        return;
    }
    drag_.Last = pt;
    AutoScrollFor(pt);
    // A drag moves nothing before the pointer has gone 2 pixels.
    if (std::abs(pt.x - drag_.Start.x) < ScaleToScreen(2) && std::abs(pt.y - drag_.Start.y) < ScaleToScreen(2) &&
        drag_.Current == drag_.Initial)
        return;
    if (Doc) CaptureRulerState(*Doc, ViewArea, state_, true, state_);
    // Each step that changes the value is heard.
    const Integer current = drag_.Current;
    const TParFormat indents = drag_.Working;
    const TSectionFormat section = drag_.Section;
    switch (drag_.Kind) {
        case TDragKind::Margin:
            MoveMargin(pt);
            if (drag_.Current != current) PlayEventSound(seRulerMargin);
            break;
        case TDragKind::Indent:
            MoveIndent(pt);
            if (drag_.Working != indents) PlayEventSound(seRulerIndent);
            break;
        case TDragKind::Tab:
            MoveTab(pt);
            if (drag_.Current != current) PlayEventSound(seRulerDragTab);
            break;
        default:
            MoveGap(pt);
            if (drag_.Section != section) PlayEventSound(seRulerMargin);
            break;
    }
    Relayout();
    Invalidate();
}

void TRuler::AutoScrollFor(POINT pt) {
    TDocForm* window = Doc != nullptr ? Doc->Window : nullptr;
    if (window == nullptr || !HandleAllocated() || !window->HandleAllocated()) return;
    POINT at = pt;
    ::ClientToScreen(Handle(), at);
    ::ScreenToClient(window->Handle(), at);
    // Across the ruler the pointer counts as over the text: the horizontal
    // ruler scrolls sideways only, the vertical one up and down only.
    const RECT& text = window->TextRect;
    if (horizontal_) at.y = (text.top + text.bottom) / 2;
    else at.x = (text.left + text.right) / 2;
    window->StartAutoScroll(WM_MOUSEMOVE, MK_LBUTTON, at);
}

void TRuler::FollowScroll() {
    if (drag_.Kind != TDragKind::None) MouseMove(drag_.Last);
}

Byte TRuler::CursorAt(POINT pt) const {
    switch (layout_.HitTest(pt).Zone) {
        case TRulerZone::LeftMarginEdge:
        case TRulerZone::RightMarginEdge:
        case TRulerZone::GapLeftEdge:
        case TRulerZone::GapRightEdge:
        case TRulerZone::GapHandle: return RulerCursorSizeWE;
        case TRulerZone::TopMarginEdge:
        case TRulerZone::BottomMarginEdge: return RulerCursorSizeNS;
        default: return RulerCursorArrow;
    }
}

void TRuler::MoveMargin(POINT pt) {
    const TPageParams& p = state_.Page;
    // The handle's distance from its page edge.
    int coordinate = 0;
    switch (drag_.Zone) {
        case TRulerZone::LeftMarginEdge: coordinate = pt.x - drag_.Grab - layout_.Band.left; break;
        case TRulerZone::RightMarginEdge: coordinate = layout_.Band.right - (pt.x - drag_.Grab); break;
        case TRulerZone::TopMarginEdge: coordinate = pt.y - drag_.Grab - layout_.Band.top; break;
        default: coordinate = layout_.Band.bottom - (pt.y - drag_.Grab); break;
    }
    coordinate = std::max(0, coordinate);
    const Integer moved = drag_.StartPixels > 0 ? drag_.Initial + layout_.Twips(coordinate - drag_.StartPixels)
                                                : layout_.Twips(coordinate);
    Integer value = SnapToRuler(moved, drag_.Initial, true);
    Integer limit = 0;
    switch (drag_.Zone) {
        case TRulerZone::LeftMarginEdge: limit = p.PageWidth - p.RightMargin - MinTextExtent; break;
        case TRulerZone::RightMarginEdge: limit = p.PageWidth - p.LeftMargin - MinTextExtent; break;
        case TRulerZone::TopMarginEdge:
            limit = state_.EditingPageHeader ? p.PageHeight * MaxHeaderFooterPercent / 100 : p.PageHeight - p.BottomMargin - MinTextExtent;
            break;
        default:
            limit = state_.EditingPageFooter ? p.PageHeight * MaxHeaderFooterPercent / 100 : p.PageHeight - p.TopMargin - MinTextExtent;
            break;
    }
    value = std::clamp<Integer>(value, 0, std::max<Integer>(0, limit));
    drag_.Current = value;
    TPageParams& sp = state_.Page;
    int pos = 0;
    switch (drag_.Zone) {
        case TRulerZone::LeftMarginEdge: sp.LeftMargin = value; break;
        case TRulerZone::RightMarginEdge: sp.RightMargin = value; break;
        case TRulerZone::TopMarginEdge: (state_.EditingPageHeader ? sp.HeaderDistance : sp.TopMargin) = value; break;
        default: (state_.EditingPageFooter ? sp.FooterDistance : sp.BottomMargin) = value; break;
    }
    sp.TextWidth = sp.PageWidth - sp.LeftMargin - sp.RightMargin;
    Relayout();
    switch (drag_.Zone) {
        case TRulerZone::LeftMarginEdge: pos = layout_.Text.left; break;
        case TRulerZone::RightMarginEdge: pos = layout_.Text.right; break;
        case TRulerZone::TopMarginEdge: pos = layout_.Text.top; break;
        default: pos = layout_.Text.bottom; break;
    }
    ShowDragFeedback(pos, FormatTwips(value));
}

void TRuler::MoveIndent(POINT pt) {
    const Integer x = ColumnTwips(pt.x - drag_.Grab);
    const TParFormat& f0 = drag_.InitialFormat;
    const Integer l0 = f0[psLeftIndent];
    const Integer first0 = f0[psFirstIndent];
    const Integer width = layout_.ColumnWidth;
    const TPageParams& p = state_.Page;
    TParFormat& w = drag_.Working;
    int pos = 0;
    Integer shown = 0;
    switch (drag_.Zone) {
        case TRulerZone::FirstLineMarker: {
            // The left indent's place is a mark too, so that the first line
            // lines up with the others.
            Integer v = SnapToRuler(x, l0 + first0, true, l0) - l0;
            v = std::clamp<Integer>(v, -(l0 + p.LeftMargin), width - l0);
            w[psFirstIndent] = v;
            pos = layout_.FirstLineX(l0, v);
            shown = v;
            break;
        }
        case TRulerZone::HangingMarker:
        case TRulerZone::LeftIndentBox: {
            const Integer v = std::clamp<Integer>(SnapToRuler(x, l0, true, l0 + first0), -p.LeftMargin, width);
            w[psLeftIndent] = v;
            if (drag_.Zone == TRulerZone::HangingMarker) w[psFirstIndent] = l0 + first0 - v;
            pos = layout_.LeftX(v);
            shown = v;
            break;
        }
        default: {
            // The right indent is measured from the cell's right text edge.
            const Integer fromRight = width - state_.CellRight - state_.CellLeft - x;
            const Integer v = std::clamp<Integer>(SnapToRuler(fromRight, f0[psRightIndent], true), -p.RightMargin, width);
            w[psRightIndent] = v;
            pos = layout_.RightX(v);
            shown = v;
            break;
        }
    }
    drag_.Current = 1;
    // The markers follow the working copy; the ghosts stay at the start.
    state_.Common[psFirstIndent] = w[psFirstIndent];
    state_.Common[psLeftIndent] = w[psLeftIndent];
    state_.Common[psRightIndent] = w[psRightIndent];
    ShowDragFeedback(pos, FormatTwips(shown));
}

void TRuler::MoveTab(POINT pt) {
    const Integer p = SnapToRuler(ColumnTwips(pt.x - drag_.Grab), drag_.Initial, true);
    const bool inArea = PtInRect(layout_.TabArea, pt);
    bool taken = false;
    for (Integer i = 0; i < static_cast<Integer>(state_.Tabs.size()); ++i)
        if (i != drag_.Tab && TabStopPosition(state_.Tabs[static_cast<std::size_t>(i)]) == p) taken = true;
    if (inArea && p > 0) {
        if (!taken) {
            drag_.Current = p;
            drag_.Removed = false;
        }
        ShowDragFeedback(layout_.TabX(drag_.Current), FormatTwips(drag_.Current));
    } else {
        drag_.Removed = true;
        HideDragFeedback();
    }
}

void TRuler::MoveGap(POINT pt) {
    TSectionFormat& f = drag_.Section;
    const Integer i = drag_.Column;
    if (i + 1 >= f.ColumnCount) return;
    const Integer x = layout_.Twips(pt.x - drag_.Grab - layout_.Text.left);
    if (f.EqualColumns != 0) {
        // The common spacing whose edge lies nearest to the pointer, on
        // multiples of half a subdivision of the unit's step.
        const TPageParams& p = state_.Page;
        const Integer text = p.PageWidth - p.LeftMargin - p.RightMargin;
        const Integer n = f.ColumnCount;
        const double grid = std::max(1.0, UnitHundredthsToTwips(100) / 8.0);
        Integer best = f.ColumnSpacing;
        Integer bestDistance = 0x7FFFFFFF;
        for (double g = std::floor(text / grid) * grid; g >= 0; g -= grid) {
            const Integer gap = static_cast<Integer>(std::lround(g));
            const Integer width = (text - gap * (n - 1)) / n;
            if (width <= 0) continue;
            const Integer edge = drag_.Zone == TRulerZone::GapLeftEdge ? i * (width + gap) + width : (i + 1) * (width + gap);
            if (std::abs(edge - x) < bestDistance) {
                bestDistance = std::abs(edge - x);
                best = gap;
            }
        }
        f.ColumnSpacing = best;
        drag_.Current = best;
    } else if (drag_.Kind == TDragKind::GapEdge) {
        TColumnRecord& a = f.Columns[i];
        TColumnRecord& b = f.Columns[i + 1];
        const Integer g = a.SpaceAfter;
        Integer si = 0;
        for (Integer k = 0; k < i; ++k) si += f.Columns[k].Width + f.Columns[k].SpaceAfter;
        if (drag_.Zone == TRulerZone::GapRightEdge) {
            const Integer gap = SnapToRuler(std::max<Integer>(0, std::min<Integer>((g + b.Width) * 4 / 5, x - a.Width - si)), g, true);
            b.Width = g + b.Width - gap;
            a.SpaceAfter = gap;
        } else {
            const Integer gap = SnapToRuler(std::max<Integer>(0, std::min<Integer>((a.Width + g) * 4 / 5, si + a.Width + g - x)), g, true);
            a.Width = a.Width + g - gap;
            a.SpaceAfter = gap;
        }
        drag_.Current = a.SpaceAfter;
    } else {
        TColumnRecord& a = f.Columns[i];
        TColumnRecord& b = f.Columns[i + 1];
        Integer si = 0;
        for (Integer k = 0; k < i; ++k) si += f.Columns[k].Width + f.Columns[k].SpaceAfter;
        const Integer total = a.Width + b.Width;
        Integer width = SnapToRuler(std::max<Integer>(std::min<Integer>(MinColumnWidth, a.Width), x - a.SpaceAfter / 2 - si), a.Width, true);
        width = std::min<Integer>(width, std::max<Integer>(total - MinColumnWidth, a.Width));
        b.Width = total - width;
        a.Width = width;
        drag_.Current = width;
    }
    state_.Section = f;
    Relayout();
    if (i < static_cast<Integer>(layout_.Gaps.size())) {
        const TRulerGap& gap = layout_.Gaps[static_cast<std::size_t>(i)];
        const RECT& r = drag_.Zone == TRulerZone::GapLeftEdge ? gap.LeftEdge : drag_.Zone == TRulerZone::GapRightEdge ? gap.RightEdge : gap.Whole;
        if (drag_.Kind == TDragKind::GapHandle)
            ShowDragFeedback((r.left + r.right) / 2, FormatTwips(f.Columns[i].Width) + "     " + FormatTwips(f.Columns[i + 1].Width));
        else
            ShowDragFeedback((r.left + r.right) / 2, FormatTwips(drag_.Current));
    }
}

void TRuler::MouseUp() {
    if (drag_.Kind == TDragKind::None) return;
    const TDrag drag = drag_;
    // The drag ends without re-reading the state: the operation refreshes
    // it.
    keepState_ = true;
    CancelMode();
    keepState_ = false;
    drag_ = drag;
    const bool changed = drag.Kind == TDragKind::Tab ? drag.Removed || drag.Current != drag.Initial
                                                     : drag.Current != drag.Initial;
    if (changed && Doc) {
        switch (drag.Kind) {
            case TDragKind::Margin: ApplyMargin(); break;
            case TDragKind::Indent: ApplyIndent(); break;
            case TDragKind::Tab:
                ApplyTabs();
                PlayEventSound(seRulerPlaceTab);
                break;
            default: ApplyGap(); break;
        }
    }
    drag_ = TDrag{};
    painted_ = false;
    Refresh();
}

void TRuler::ApplyMargin() {
    TSectionFormatChange change;
    change.Part = scPageParams;
    TPageParams& p = change.PageParams;
    for (Integer* slot : {&p.PageWidth, &p.PageHeight, &p.LeftMargin, &p.RightMargin, &p.TopMargin, &p.BottomMargin,
                          &p.HeaderDistance, &p.FooterDistance})
        *slot = UndefinedAttr;
    const Integer v = drag_.Current;
    switch (drag_.Zone) {
        case TRulerZone::LeftMarginEdge: (state_.Mirrored ? p.RightMargin : p.LeftMargin) = v; break;
        case TRulerZone::RightMarginEdge: (state_.Mirrored ? p.LeftMargin : p.RightMargin) = v; break;
        case TRulerZone::TopMarginEdge: (state_.EditingPageHeader ? p.HeaderDistance : p.TopMargin) = v; break;
        default: (state_.EditingPageFooter ? p.FooterDistance : p.BottomMargin) = v; break;
    }
    TSection* section = Doc->GetSectionOfPar(std::clamp<Integer>(Doc->Caret.Par, 0, Doc->ParCount() - 1));
    if (!section) return;
    TDocRange range;
    MakeDocRange(section->FirstPar, 0, section->LastPar, Doc->GetParLength(section->LastPar), range);
    TDocRange group;
    Doc->ExpandRangeToPageGroups(range, group);
    Doc->ApplySectionFormat(atThisSection, &group, change);
}

void TRuler::ApplyIndent() {
    TParFormat format;
    for (Integer& slot : format.Slot) slot = UndefinedAttr;
    if (drag_.Zone == TRulerZone::RightIndentMarker) {
        format[psRightIndent] = drag_.Working[psRightIndent];
    } else {
        format[psFirstIndent] = drag_.Working[psFirstIndent];
        format[psLeftIndent] = drag_.Working[psLeftIndent];
    }
    TCompoundFragment* fragment = Doc->GetSelectionOrCaretPar();
    Doc->SetFlag(sfNoScrollToCaret, true);
    try {
        Doc->PerformOperation(otFormatParagraphs, {fragment, nullptr, &format});
    } catch (...) {
        Doc->SetFlag(sfNoScrollToCaret, false);
        ReleaseCompoundFragment(fragment);
        throw;
    }
    Doc->SetFlag(sfNoScrollToCaret, false);
    ReleaseCompoundFragment(fragment);
}

void TRuler::ApplyTabs() {
    if (TabManager == nullptr || drag_.Tab < 0 || drag_.Tab >= static_cast<Integer>(state_.Tabs.size())) return;
    const Cardinal moved = state_.Tabs[static_cast<std::size_t>(drag_.Tab)];
    TTabTable table;
    for (Integer i = 0; i < static_cast<Integer>(state_.Tabs.size()); ++i)
        if (i != drag_.Tab) table.AddTab(state_.Tabs[static_cast<std::size_t>(i)]);
    if (!drag_.Removed) table.AddTab(MakeTabStop(drag_.Current, TabStopKind(moved), TabStopLeader(moved)));
    table.Sort();
    TTabSettings settings{Doc->DefaultTabInterval, TabManager->GetTableIndex(table)};
    Doc->PerformOperation(otFormatTabs, {&settings});
}

void TRuler::ApplyGap() {
    TSectionFormatChange change;
    change.Part = scSectionFormat;
    change.Format = drag_.Section;
    change.Format.BreakKind = 255;
    TSectionFormat selected;
    Doc->GetSelectionSectFormat(selected);
    const bool selectedSections = Doc->HasSelection() && Doc->IsInSelection(Doc->Caret) &&
                                  Doc->GetSelectionStory() == stMain && selected.ColumnCount != UndefinedAttr;
    Doc->ApplySectionFormat(selectedSections ? atSelectedSections : atThisSection, nullptr, change);
}

void TRuler::CancelMode() {
    if (previewShown_) {
        previewShown_ = false;
        Invalidate();
    }
    if (drag_.Kind == TDragKind::None) return;
    if (hint_) hint_.reset();
    drag_ = TDrag{};
    if (Doc && Doc->Window) {
        Doc->Window->RulerDragging = false;
        Doc->Window->StopAutoScroll();
    }
    HideDragFeedback();
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    if (!keepState_) {
        painted_ = false;
        Refresh();
    }
}

void TRuler::DoubleClick(POINT pt) {
    if (Doc == nullptr) return;
    const TRulerHit hit = layout_.HitTest(pt);
    switch (hit.Zone) {
        case TRulerZone::TabKindBox: MouseDown(pt); return;
        case TRulerZone::TextBand:
        case TRulerZone::TabStop:
        case TRulerZone::AboveText:
            if (horizontal_) {
                // The stop double-clicked is chosen first in the dialog.
                const Integer stop = hit.Zone == TRulerZone::TabStop ? hit.Tab : UndefinedAttr;
                CommandRunner().ExecuteWithData(cmTabsDialog, &stop);
                return;
            }
            break;
        case TRulerZone::FirstLineMarker:
        case TRulerZone::HangingMarker:
        case TRulerZone::LeftIndentBox:
        case TRulerZone::RightIndentMarker: Doc->RunCommand(cmParagraphFormat); return;
        case TRulerZone::GapLeftEdge:
        case TRulerZone::GapRightEdge:
        case TRulerZone::GapHandle:
        case TRulerZone::Gap: Doc->RunCommand(cmColumns); return;
        case TRulerZone::CellBorder: Doc->RunCommand(cmTableProperties); return;
        default: break;
    }
    Doc->RunCommand(cmPageSettings);
}

// --- Hints ----------------------------------------------------------------------

AnsiString TRuler::HintAt(POINT pt) const {
    const TRulerHit hit = layout_.HitTest(pt);
    const TRulerState& s = state_;
    const TPageParams& p = s.Page;
    const bool mirror = p.MirrorMargins != 0;
    const bool odd = s.PageIndex % 2 == 1;
    const char* outside = "outside";
    const char* inside = "inside";
    switch (hit.Zone) {
        case TRulerZone::TabKindBox: return "Tab selector switch";
        case TRulerZone::LeftMarginArea:
            if (mirror) return Format("Page %s margin (%s)", odd ? outside : inside, FormatTwips(p.LeftMargin).c_str());
            return "Page left margin (" + FormatTwips(p.LeftMargin) + ")";
        case TRulerZone::RightMarginArea:
            if (mirror) return Format("Page %s margin (%s)", odd ? inside : outside, FormatTwips(p.RightMargin).c_str());
            return "Page right margin (" + FormatTwips(p.RightMargin) + ")";
        case TRulerZone::LeftMarginEdge:
            if (mirror) return Format("Change page %s margin", odd ? outside : inside);
            return "Change page left margin";
        case TRulerZone::RightMarginEdge:
            if (mirror) return Format("Change page %s margin", odd ? inside : outside);
            return "Change page right margin";
        case TRulerZone::TextBand:
            return previewShown_ ? "Add new tab position: " + FormatTwips(previewPosition_) : AnsiString();
        case TRulerZone::FirstLineMarker:
        case TRulerZone::HangingMarker:
        case TRulerZone::LeftIndentBox:
        case TRulerZone::RightIndentMarker: {
            const bool first = hit.Zone == TRulerZone::FirstLineMarker;
            const bool right = hit.Zone == TRulerZone::RightIndentMarker;
            const int slot = first ? psFirstIndent : right ? psRightIndent : psLeftIndent;
            const bool mixed = s.Common[slot] == UndefinedAttr;
            const Integer value = mixed ? s.Own[slot] : s.Common[slot];
            AnsiString text;
            if (first) {
                text = value < 0 ? "First line outdent (" + FormatTwips(-value) + ")"
                                 : "First line indent (" + FormatTwips(value) + ")";
                if (mixed) text += " (selected paragraphs have not the same value of first line indent/outdent each)";
            } else if (right) {
                text = "Right indent (" + FormatTwips(value) + ")";
                if (mixed) text += " (selected paragraphs have not the same value of right indent each)";
            } else {
                text = "Left indent (" + FormatTwips(value) + ")";
                if (mixed) text += " (selected paragraphs have not the same value of left indent each)";
            }
            return text;
        }
        case TRulerZone::TabStop:
            return "Tab position (" + FormatTwips(layout_.Tabs[static_cast<std::size_t>(hit.Tab)].Position) + ")";
        case TRulerZone::TopArea:
            if (s.EditedStory && !s.EditingPageHeader) return AnsiString();
            return "Top margin (" + FormatTwips(s.EditingPageHeader ? p.HeaderDistance : p.TopMargin) + ")";
        case TRulerZone::TopMarginEdge: return "Change top margin";
        case TRulerZone::BottomArea:
            if (s.EditedStory && !s.EditingPageFooter) return AnsiString();
            return "Bottom margin (" + FormatTwips(s.EditingPageFooter ? p.FooterDistance : p.BottomMargin) + ")";
        case TRulerZone::BottomMarginEdge: return "Change bottom margin";
        case TRulerZone::Gap: {
            TPageParams params = p;
            params.TextWidth = p.PageWidth - p.LeftMargin - p.RightMargin;
            TColumnRecord column;
            GetColumnExtent(s.Section, params, hit.Column, column);
            return "Column spacing: " + FormatTwips(column.SpaceAfter);
        }
        case TRulerZone::GapLeftEdge:
        case TRulerZone::GapRightEdge: return "Change column spacing";
        case TRulerZone::GapHandle: return "Resize columns";
        default: return AnsiString();
    }
}
