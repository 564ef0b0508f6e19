/*
 * Lays out, draws and tracks the mouse over text with embedded links, which control characters
 * mark inside Text. LayoutText breaks Text into Lines, sets up the scroll bar and collects Links;
 * painting and hit testing then work from these results, so it has to run after the text changes.
 * HoverLink and PressedLink point into Links and last until the next layout. Mouse messages move
 * these two pointers and end in the owner's callbacks, which may themselves ask for a new layout.
 */
#include "foundation/controls/HyperBox.h"

#include <algorithm>

#include "foundation/app/App.h"
#include "foundation/app/ProgramStatus.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/controls/ScrollBarEx.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/MulDiv.h"

namespace {

constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr int kDragDistance = 5;

WideString Decimal(Integer v) {
    const std::string s = std::to_string(v);
    return WideString(s.begin(), s.end());
}

}  // namespace

// Id 7 with the text "Go" gives code 1, code 2, "7", code 3, "Go", code 1; CollectLinks reads this
// form back.
WideString MakeHyperLink(Integer id, const WideString& text) { return u"\1\2" + Decimal(id) + u"\3" + text + u"\1"; }

WideString MakeHyperLink2(Integer id, Integer subId, const WideString& text) {
    return u"\1\2" + Decimal(id) + u":" + Decimal(subId) + u"\3" + text + u"\1";
}

// TopLine starts out pointing at the box's own counter; LayoutText can point it at one the caller
// keeps, which must then live as long as it is in use.
THyperBox::THyperBox()
    : TopLine(&ownTopLine_),
      Margin(ScaleByDpi(4)),
      BackColor(GetSysColor(COLOR_BTNFACE)),
      ScrollBar(std::make_unique<TScrollBarEx>()) {
    ScrollBar->SetParent(this);
    ScrollBar->SetVisible(false);
    ScrollBar->OnChange = [this](TScrollBarEx&) { ScrollBarChange(); };
}

// Stores the colours and repaints. BuildLines reads TextColor and BackColor when it makes the
// lines.
void THyperBox::ApplyGuiColors() {
    const TGuiColors& colors = GuiColors();
    BackColor = colors.Panel;
    TextColor = colors.Text;
    LinkColor = colors.Link;
    HotColor = colors.HotLink;
    Invalidate();
}

THyperBox::~THyperBox() {
    StopAutoScroll();
    // Detaches the bar while this window still exists; the bar itself is freed later with the
    // member that owns it.
    ScrollBar->SetParent(nullptr);
    for (HFONT f : fonts_)
        if (f != 0) DeleteObject(f);
}

void THyperBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "THyperBox";
}

HFONT THyperBox::Font(bool bold, bool underline) {
    // Bold counts 1 and underline 2, so bold underlined is slot 3. Each font is made at its first
    // use and kept until the destructor.
    HFONT& f = fonts_[(bold ? 1 : 0) + (underline ? 2 : 0)];
    if (f == 0) {
        LOGFONT lf;
        lf.lfFaceName = "Arial";
        // A negative height asks for the character height: 8 points at 96 dots per inch give -11.
        lf.lfHeight = -MulDiv(8, ScreenPixelsPerInch(), 72);
        lf.lfWeight = bold ? 700 : 400;
        lf.lfUnderline = underline ? 1 : 0;
        f = CreateFontIndirect(lf);
    }
    return f;
}

int THyperBox::GetLineHeight() {
    if (lineHeight_ == 0) {
        HDC dc = CreateCompatibleDC(0);
        SelectObject(dc, Font(false, false));
        TEXTMETRIC tm;
        GetTextMetrics(dc, tm);
        DeleteDC(dc);
        // Measured once and kept. The minimum of 1 matters because LinkAt and AutoScrollStep
        // divide by it.
        lineHeight_ = std::max<int>(1, tm.tmHeight);
    }
    return lineHeight_;
}

void THyperBox::BuildLines(int width) {
    Lines.clear();
    THyperInlineStyle style;
    style.TextColor = TextColor;
    style.BackColor = BackColor;
    const int n = static_cast<int>(Text.size());
    int i = 0;
    while (i < n) {
        auto line = std::make_unique<THyperBoxLine>(*this);
        const int next = line->Build(i, width, style);
        Lines.push_back(std::move(line));
        // A line that takes in no text would repeat for ever, so the loop ends there, with that
        // line kept.
        if (next <= i) break;
        i = next;
    }
    LayoutWidth = width;
}

void THyperBox::CollectLinks() {
    Links.clear();
    // Both pointers refer to elements of Links, which has just been emptied.
    HoverLink = PressedLink = nullptr;
    const int n = static_cast<int>(Text.size());
    THyperBoxHLink open;
    bool isOpen = false;
    // A decimal number, possibly negative (tree boxes use the complement of
    // their node's id), up to either stop code.
    auto number = [&](int& i, WideChar stop1, WideChar stop2) {
        Int64 v = 0;
        bool negative = false;
        for (bool first = true;
             i < n && Text[static_cast<std::size_t>(i)] != stop1 && Text[static_cast<std::size_t>(i)] != stop2;
             ++i, first = false) {
            const WideChar c = Text[static_cast<std::size_t>(i)];
            // The cap lies one above the largest Integer, so long digit runs cannot overflow and
            // the smallest negative value can still be reached. Characters that are not digits are
            // skipped: "12x3" reads as 123.
            if (first && c == u'-') negative = true;
            else if (c >= u'0' && c <= u'9') v = std::min<Int64>(v * 10 + (c - u'0'), 0x80000000LL);
        }
        return static_cast<Integer>(std::clamp<Int64>(negative ? -v : v, INT32_MIN, INT32_MAX));
    };
    for (int i = 0; i < n; ++i) {
        const WideChar c = Text[static_cast<std::size_t>(i)];
        if (c != 1 && c != 5) continue;
        // Codes 1 and 5 both open and close a link, and whichever comes next closes the open one.
        // A link still open at the end of the text is not added.
        if (isOpen) {
            open.EndIndex = i;
            Links.push_back(open);
            isOpen = false;
            continue;
        }
        open = THyperBoxHLink();
        open.Inactive = c == 5;
        open.StartIndex = i;
        isOpen = true;
        // The header is code 2, the id, an optional ":" with a sub-id, and code 3. A hint between
        // two codes 4 may follow: "7:2", code 3, code 4, "tip", code 4 gives Id 7, SubId 2 and
        // Hint "tip".
        if (i + 1 < n && Text[static_cast<std::size_t>(i) + 1] == 2) {
            int k = i + 2;
            open.Id = number(k, u':', 3);
            if (k < n && Text[static_cast<std::size_t>(k)] == u':') {
                ++k;
                open.SubId = number(k, 3, 3);
            }
            if (k + 1 < n && Text[static_cast<std::size_t>(k) + 1] == 4) {
                const std::size_t close = Text.find(u'\4', static_cast<std::size_t>(k) + 2);
                // A hint without its closing code runs to the end of the text.
                const std::size_t end = close == WideString::npos ? Text.size() : close;
                open.Hint = Text.substr(static_cast<std::size_t>(k) + 2, end - static_cast<std::size_t>(k) - 2);
                k = static_cast<int>(end);
            }
            // Goes on after the header, so nothing inside the hint is taken for the start or end
            // of a link.
            i = std::min(k, n - 1);
        }
    }
}

void THyperBox::LayoutText(int width, int* topLine) {
    // The lines and links are about to be replaced, so a press or drag in progress is given up
    // first.
    if (HoverLink != nullptr || PressedLink != nullptr) CancelMode();
    if (width == 0) width = Width();
    TopLine = topLine != nullptr ? topLine : &ownTopLine_;
    // Moving the bar below may call ScrollBarChange, which ignores changes while this is set.
    layingOut_ = true;
    // A width of INT_MAX means no wrapping and must not be reduced by the margins.
    const int textWidth = width == INT_MAX ? INT_MAX : width - 2 * LeftMargin;
    BuildLines(textWidth);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    if (LineCount() > VisibleLines) {
        // The first pass at full width shows whether a bar is needed; the second makes room for
        // it. With a text width of 192 and a bar of 17, the lines are built again at 175.
        if (width != INT_MAX) BuildLines(textWidth - bar);
        *TopLine = std::clamp(*TopLine, 0, std::max(0, LineCount() - VisibleLines));
        if (!Suspended) {
            ScrollBar->Min = 0;
            // The bar's last position is Max - PageSize: the last page of lines.
            ScrollBar->Max = LineCount();
            // A page step leaves one line of the old page in view: 10 visible lines scroll by 9.
            ScrollBar->LargeChange = std::max(1, VisibleLines - 1);
            ScrollBar->PageSize = VisibleLines;
            ScrollBar->SetPosition(*TopLine);
            ScrollBar->SetBounds(Width() - bar - 2, 2, bar, Height() - 4);
            ScrollBar->CalcLayout(Height() - 4);
            ScrollBar->SetVisible(true);
        }
    } else {
        // With no limit on visible lines the top line is left as it was.
        if (VisibleLines != INT_MAX) *TopLine = 0;
        ScrollBar->SetVisible(false);
    }
    layingOut_ = false;
    MaxLineWidth = 0;
    for (const auto& line : Lines) MaxLineWidth = std::max(MaxLineWidth, line->Width);
    CollectLinks();
    // Comes last because finding the link under the mouse needs the new lines, top line and links.
    UpdateHoverLink();
    if (!Suspended) Invalidate();
}

const THyperBoxHLink* THyperBox::LinkByIndex(int index) const {
    for (const THyperBoxHLink& link : Links)
        if (index >= link.StartIndex && index <= link.EndIndex) return &link;
    return nullptr;
}

const THyperBoxHLink* THyperBox::LinkAt(int x, int y) {
    const int h = GetLineHeight();
    if (y < Margin) return nullptr;
    const int row = (y - Margin) / h + *TopLine;
    if (row < *TopLine || row >= LineCount() || row - *TopLine >= VisibleLines) return nullptr;
    const THyperBoxLine& line = *Lines[static_cast<std::size_t>(row)];
    int left = LeftMargin + line.Offset();
    // Painting shifts the text by HScroll, so the mouse position is shifted back by the same
    // amount.
    const int at = x - HScroll;
    for (int k = 0; k < line.Length; ++k) {
        const int w = line.Widths[static_cast<std::size_t>(k)];
        // Characters without width take no room on screen and cannot be hit.
        if (w > 0 && at >= left && at < left + w) return LinkByIndex(line.Start + k);
        left += w;
    }
    return nullptr;
}

const THyperBoxHLink* THyperBox::HotLink() const {
    // A pressed link stays hot when the mouse slips off it; during a drag the link under the mouse
    // counts instead.
    if (PressedLink != nullptr && !Dragging) return PressedLink;
    return HoverLink;
}

void THyperBox::UpdateHoverLink() {
    const THyperBoxHLink* link = mouseInside_ ? LinkAt(mouse_.x, mouse_.y) : nullptr;
    if (link == HoverLink) return;
    HoverLink = link;
    if (OnHoverChange) OnHoverChange(*this);
    Invalidate();
}

void THyperBox::SetCursorFor(int cursor) {
    if (App != nullptr) SetCursor(App->GetCursorHandle(cursor));
}

void THyperBox::MouseMove(POINT pt) {
    mouse_ = pt;
    mouseInside_ = true;
    UpdateHoverLink();
    int cursor = 1;
    if (PressedLink != nullptr && AllowDrag && OnDragLink) {
        // Five pixels along either axis start a drag; a smaller movement still ends as a click.
        if (!Dragging &&
            (std::abs(pt.x - DownPoint.x) >= kDragDistance || std::abs(pt.y - DownPoint.y) >= kDragDistance)) {
            if (!PressedLink->Inactive && OnLinkClick) {
                // The drag first clicks its link. The handler may lay the text out again and
                // replace Links, so it gets a copy, and the link is looked up afresh at the point
                // of the press.
                const THyperBoxHLink pressed = *PressedLink;
                OnLinkClick(*this, pressed, DownPoint, false);
                PressedLink = LinkAt(DownPoint.x, DownPoint.y);
            }
            Dragging = true;
            // The timer drives AutoScrollStep every 200 milliseconds, so the list goes on
            // scrolling while the mouse is held still outside the box.
            if (HandleAllocated()) timer_ = SetTimer(Handle(), kAutoScrollTimer, 200, nullptr);
        }
        if (Dragging) OnDragLink(*this, cursor);
    }
    if (!Dragging && OnLinkCursor) {
        const THyperBoxHLink* hot = HotLink();
        if (PressedLink != nullptr) cursor = OnLinkCursor(PressedLink->Id);
        else if (hot != nullptr && !hot->Inactive) cursor = OnLinkCursor(hot->Id);
    }
    SetCursorFor(cursor);
}

void THyperBox::ButtonUp(POINT pt) {
    mouse_ = pt;
    if (Dragging) {
        Dragging = false;
        StopAutoScroll();
        if (OnDragEnd) OnDragEnd(*this);
    } else {
        const THyperBoxHLink* hot = LinkAt(pt.x, pt.y);
        // A click needs the press and the release on the same link. The release that ends a drag
        // is not a click.
        if (hot != nullptr && hot == PressedLink && !hot->Inactive && OnLinkClick) {
            const THyperBoxHLink link = *hot;
            // Reset before the call, so the handler does not find the link still pressed; the copy
            // survives a new layout.
            PressedLink = nullptr;
            OnLinkClick(*this, link, pt, false);
        }
    }
    PressedLink = nullptr;
    UpdateHoverLink();
    Invalidate();
}

void THyperBox::DoubleClick(POINT pt) {
    mouse_ = pt;
    const THyperBoxHLink* hot = LinkAt(pt.x, pt.y);
    PressedLink = nullptr;
    // Unlike a single click, a double click is reported for inactive links as well, with the last
    // argument true.
    if (hot != nullptr && OnLinkClick) {
        const THyperBoxHLink link = *hot;
        OnLinkClick(*this, link, pt, true);
    }
    UpdateHoverLink();
    Invalidate();
}

void THyperBox::AutoScrollStep() {
    POINT screen;
    if (!GetCursorPos(screen)) return;
    const POINT pt = ScreenToClient(screen);
    const int h = GetLineHeight();
    int top = *TopLine;
    if (pt.y < 0) top = std::max(0, top - std::max(1, -pt.y / h));
    else if (pt.y >= Height() && LineCount() - VisibleLines > top)
        top = std::min(LineCount() - VisibleLines, top + std::max(1, (pt.y - Height()) / h));
    if (top == *TopLine) return;
    *TopLine = top;
    // TopLine already has the new value, so ScrollBarChange finds no difference if this calls it.
    ScrollBar->SetPosition(top);
    if (OnAutoScroll) OnAutoScroll(*this);
    Invalidate();
}

void THyperBox::StopAutoScroll() {
    if (timer_ != 0 && HandleAllocated()) KillTimer(Handle(), kAutoScrollTimer);
    // With the timer number at 0 a further call does nothing, so the several places that end a
    // drag need not check.
    timer_ = 0;
}

// Gives up a press or drag without a click and without OnDragEnd.
void THyperBox::CancelMode() {
    StopAutoScroll();
    Dragging = false;
    PressedLink = nullptr;
    HoverLink = nullptr;
    Invalidate();
}

bool THyperBox::HintShow(THintInfo& info) {
    // Runs before the link is looked up, because pending updates may change the text under the
    // mouse.
    if (IProgramStatus* status = GetProgramStatus()) status->UpdatePendingUI();
    const THyperBoxHLink* link = LinkAt(info.CursorPos.x, info.CursorPos.y);
    info.HintStr.clear();
    info.ReshowTimeout = 0;
    if (link != nullptr && !link->Inactive && OnLinkHint) OnLinkHint(info, link->Id, link->SubId);
    if (!info.HintStr.empty()) {
        info.ReshowTimeout = 300;
        // Points into Links, so it is good until the next layout.
        info.HintData = link;
    }
    return !info.HintStr.empty();
}

void THyperBox::ScrollBarChange() {
    if (layingOut_) return;
    const int top = std::clamp(ScrollBar->Position(), 0, std::max(0, LineCount() - VisibleLines));
    if (top == *TopLine) return;
    *TopLine = top;
    Invalidate();
}

void THyperBox::Paint(HDC dc) {
    if (Suspended) return;
    const RECT client = ClientRect();
    HBRUSH back = CreateSolidBrush(BackColor);
    FillRect(dc, client, back);
    DeleteObject(back);
    const int h = GetLineHeight();
    const int first = *TopLine;
    // VisibleLines may be INT_MAX; limiting it to the line count first keeps the addition from
    // overflowing.
    const int last = std::min(LineCount(), first + std::max(0, std::min(VisibleLines, LineCount())));
    // All bands are filled before any text is drawn, so a line's background cannot cover parts of
    // its neighbour's letters.
    for (int i = first; i < last; ++i) {
        const int y = Margin + h * (i - first);
        HBRUSH band = CreateSolidBrush(Lines[static_cast<std::size_t>(i)]->BackColor);
        FillRect(dc, RECT{0, y, client.right, y + h}, band);
        DeleteObject(band);
    }
    if (!Text.empty())
        for (int i = first; i < last; ++i)
            Lines[static_cast<std::size_t>(i)]->Draw(dc, LeftMargin + HScroll, Margin + h * (i - first));
    // Drawn last, since the bands span the full width and would paint over the frame.
    if (Border) {
        auto frame = [&](RECT r, COLORREF topLeft, COLORREF bottomRight) {
            HBRUSH a = CreateSolidBrush(topLeft);
            HBRUSH b = CreateSolidBrush(bottomRight);
            FillRect(dc, RECT{r.left, r.top, r.right, r.top + 1}, a);
            FillRect(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, a);
            FillRect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, b);
            FillRect(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, b);
            DeleteObject(a);
            DeleteObject(b);
        };
        frame(client, RGB(128, 128, 128), BackColor);
        frame(RECT{1, 1, client.right - 1, client.bottom - 1}, RGB(64, 64, 64), RGB(192, 192, 192));
    }
}

void THyperBox::WndProc(TMessage& message) {
    const POINT pt{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        // Reports the background as done; Paint fills the whole area itself, which avoids flicker.
        case WM_ERASEBKGND: message.Result = 1; return;
        case WM_MOUSEMOVE: MouseMove(pt); return;
        case WM_LBUTTONDOWN:
            mouse_ = pt;
            mouseInside_ = true;
            // Brings HoverLink up to the point of the press before it becomes the pressed link, as
            // no move may have come first.
            UpdateHoverLink();
            PressedLink = HoverLink;
            DownPoint = pt;
            // With the mouse captured, moves and the release still arrive when it leaves the box,
            // which dragging depends on.
            if (HandleAllocated()) SetCapture(Handle());
            Invalidate();
            return;
        case WM_LBUTTONUP:
            if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
            ButtonUp(pt);
            return;
        case WM_LBUTTONDBLCLK: DoubleClick(pt); return;
        case WM_RBUTTONUP:
            if (OnContextMenu) {
                OnContextMenu(*this, ClientToScreen(pt));
                message.Result = 0;
                return;
            }
            break;
        case WM_TIMER:
            if (message.WParam == kAutoScrollTimer) {
                AutoScrollStep();
                return;
            }
            break;
        case WM_CANCELMODE: CancelMode(); break;
        case WM_MOUSEWHEEL:
            // The bar handles the wheel, and its OnChange brings the new position back through
            // ScrollBarChange.
            ScrollBar->Perform(message.Msg, message.WParam, message.LParam);
            return;
        case CM_MOUSELEAVE:
            mouseInside_ = false;
            UpdateHoverLink();
            break;
        case CM_HINTSHOW:
            // For this message 0 lets the hint appear and 1 holds it back, the reverse of what
            // HintShow returns.
            message.Result = HintShow(*reinterpret_cast<THintInfo*>(message.LParam)) ? 0 : 1;
            return;
        // The timer belongs to the window handle, so it is stopped while that handle is still
        // there.
        case WM_DESTROY: StopAutoScroll(); break;
        default: break;
    }
    TWinControl::WndProc(message);
}
