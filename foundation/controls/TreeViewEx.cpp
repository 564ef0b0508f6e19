/*
 * Turns the node tree into one string of coded text for the hyperlink box, then derives the
 * control's height, the scroll bars and the scroll limits from the laid-out text. Clicks and
 * scroll bar moves change state (collapsed flags, the selected id, the offsets) and then call
 * Rebuild, which makes the text anew. Code that changes nodes or SelectedId directly has to call
 * Rebuild too, or the box keeps the old text.
 */
#include "foundation/controls/TreeViewEx.h"

#include <algorithm>

#include "foundation/controls/ScrollBarEx.h"
#include "platform/gui/Gdi.h"
#include "platform/text/CodePage.h"

namespace {

WideString Number(Integer v) {
    const std::string s = std::to_string(v);
    return WideString(s.begin(), s.end());
}

// The colour stands in decimal between two copies of the code character: RGB(0, 0, 128) is 128 *
// 65536, so code 14 gives character 14, "8388608", character 14.
WideString Colour(WideChar code, COLORREF c) { return WideString(1, code) + Number(static_cast<Integer>(c)) + code; }

// The row runs on by reference through the recursion. A node is tested before it is counted, so
// the first one is row 0; a collapsed node counts but its subtree is skipped, so a hidden id gives
// -1.
int CountRows(const TTreeNodeEx& node, Integer id, int& row) {
    for (int i = 0; i < node.Count(); ++i) {
        const TTreeNodeEx& child = node.Child(i);
        if (child.Id == id) return row;
        ++row;
        if (!child.Collapsed) {
            const int found = CountRows(child, id, row);
            if (found >= 0) return found;
        }
    }
    return -1;
}

}  // namespace

TTreeViewEx::TTreeViewEx()
    : HScrollBar(std::make_unique<TScrollBarEx>()),
      VScrollBar(std::make_unique<TScrollBarEx>()),
      SelectionBackColor(GetSysColor(COLOR_HIGHLIGHT)),
      SelectionTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT)),
      AncestorColor(RGB(0, 0, 128)) {
    Box.HotTrack = false;
    Box.Border = false;
    Box.SetParent(this);
    Box.OnLinkClick = [this](THyperBox&, const THyperBoxHLink& link, POINT pt, bool dbl) { LinkClick(link, pt, dbl); };
    Box.OnAutoScroll = [this](THyperBox&) { VScrollBar->SetPosition(*TopLine()); };
    HScrollBar->Vertical = false;
    for (TScrollBarEx* bar : {HScrollBar.get(), VScrollBar.get()}) {
        bar->SetParent(this);
        bar->SetVisible(false);
        bar->OnChange = [this](TScrollBarEx& sender) { ScrollBarChange(sender); };
    }
}

// The box and the bars have this window as parent; they are detached before the members and then
// the base class are destroyed.
TTreeViewEx::~TTreeViewEx() {
    HScrollBar->SetParent(nullptr);
    VScrollBar->SetParent(nullptr);
    Box.SetParent(nullptr);
}

void TTreeViewEx::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TTreeViewEx";
}

// Writes one line per visible node in the same depth-first order as CountRows, so a row number is
// also a line number in the box. The flag first is shared by all levels: only the very first line
// goes without a break before it.
void TTreeViewEx::Render(const TTreeNodeEx& parent, int depth, const TTreeNodeEx* selected, WideString& text,
                         bool& first) const {
    for (int i = 0; i < parent.Count(); ++i) {
        const TTreeNodeEx& node = parent.Child(i);
        if (!first) text += u'\r';
        first = false;
        const bool isSelected = &node == selected;
        if (isSelected) text += Colour(16, SelectionBackColor) + Colour(14, SelectionTextColor);
        for (int d = 0; d < depth; ++d) text += u" \x0B ";
        text += u' ';
        // The complement makes even id 0 negative (-1), which a minus sign would not; LinkClick
        // tells the two links apart by the sign and complements again.
        if (node.Count() > 0) text += MakeHyperLink(~node.Id, node.Collapsed ? u"\x07" : u"\x06");
        else text += u'\x0B';
        text += u' ';
        const bool ancestor = node.Contains(selected);
        if (ancestor) text += u'\x0C' + Colour(14, AncestorColor);
        text += MakeHyperLink(node.Id, qrv::ToWide(node.Caption, CP_UI));
        // An ancestor row is never the selected row, as Contains leaves out the node itself, so
        // returning to the box's text colour here cannot cut off the selection colours.
        if (ancestor) text += WideString(u"\x0C") + Colour(14, Box.TextColor);
        if (isSelected) text += Colour(16, Box.BackColor) + Colour(14, Box.TextColor);
        if (!node.Collapsed) Render(node, depth + 1, selected, text, first);
    }
}

void TTreeViewEx::Rebuild() {
    rebuilding_ = true;
    const TTreeNodeEx* selected = SelectedId >= 0 ? Roots.FindNode(SelectedId) : nullptr;
    WideString text;
    bool first = true;
    Render(Roots, 0, selected, text, first);
    Box.Text = text;
    // The first layout has no line limit, because the row count and the widest line must be known
    // before the visible rows can be worked out.
    Box.VisibleLines = INT_MAX;
    Box.LayoutText(INT_MAX, TopLine());
    const int h = Box.GetLineHeight();
    const int m = Box.Margin;
    const int rows = Box.LineCount();
    const int widest = Box.MaxLineWidth;
    const int vBar = GetSystemMetrics(SM_CXVSCROLL);
    const int hBar = GetSystemMetrics(SM_CYHSCROLL);
    int capacity = std::max(0, (MaxHeight - 2 * m - 2) / h);
    bool vNeeded = rows > capacity;
    const bool hNeeded = Width() - 2 - (vNeeded ? vBar : 0) < 2 * THyperBox::LeftMargin + widest;
    // The horizontal bar takes height, so fewer rows fit. With MaxHeight 200, margin 4 and
    // 16-pixel lines, 190 / 16 gives 11 rows; a 17-pixel bar leaves 173 / 16, so 10, and an 11-row
    // tree now needs the vertical bar.
    if (hNeeded) {
        capacity = std::max(0, (MaxHeight - 2 * m - 2 - hBar) / h);
        vNeeded = rows > capacity;
    }
    visibleRows_ = std::min(capacity, rows);
    int& top = *TopLine();
    // The reference writes the corrected row back to the caller's holder if there is one: 30 rows
    // with 10 visible allow at most 20.
    top = std::clamp(top, 0, std::max(0, rows - visibleRows_));
    Box.VisibleLines = visibleRows_;
    const int boxWidth = std::max(0, Width() - 2 - (vNeeded ? vBar : 0));
    const int boxHeight = visibleRows_ * h + m;
    Box.SetBounds(1, 1, boxWidth, boxHeight);
    const int overflow = std::max(0, 2 * THyperBox::LeftMargin + widest - boxWidth);
    int offset = HOffsetHolder != nullptr ? *HOffsetHolder : Box.HScroll;
    // Offsets are zero or negative: text 80 pixels too wide for the box allows -80 to 0. The
    // scroll bar gets the positive counterpart.
    offset = std::clamp(offset, -overflow, 0);
    Box.HScroll = offset;
    if (HOffsetHolder != nullptr) *HOffsetHolder = offset;
    const int height = boxHeight + m + 2 + (hNeeded ? hBar : 0);
    SetBounds(Left(), Top(), Width(), height);
    if (hNeeded) {
        HScrollBar->Min = 0;
        HScrollBar->Max = widest + 2 * THyperBox::LeftMargin;
        HScrollBar->PageSize = boxWidth;
        HScrollBar->LargeChange = boxWidth * 9 / 10;
        HScrollBar->SetPosition(-offset);
        HScrollBar->SetBounds(1, height - 1 - hBar, boxWidth, hBar);
        HScrollBar->CalcLayout(boxWidth);
    }
    if (vNeeded) {
        VScrollBar->Min = 0;
        VScrollBar->Max = rows;
        VScrollBar->PageSize = visibleRows_;
        VScrollBar->LargeChange = std::max(1, visibleRows_ - 1);
        VScrollBar->SetPosition(top);
        VScrollBar->SetBounds(Width() - 1 - vBar, 1, vBar, height - 2 - (hNeeded ? hBar : 0));
        VScrollBar->CalcLayout(height - 2 - (hNeeded ? hBar : 0));
    }
    HScrollBar->SetVisible(hNeeded);
    VScrollBar->SetVisible(vNeeded);
    rebuilding_ = false;
    Box.Invalidate();
}

int TTreeViewEx::VisibleIndexOf(Integer id) const {
    int row = 0;
    return CountRows(Roots, id, row);
}

// Needs an earlier Rebuild, since no rows are visible before it. Scrolls as little as possible:
// with top 5 and 10 visible rows, row 17 gives top 8 and so becomes the last row shown.
void TTreeViewEx::ScrollNodeIntoView(Integer id) {
    if (visibleRows_ <= 0) return;
    const int row = VisibleIndexOf(id);
    if (row < 0) return;
    int& top = *TopLine();
    if (row < top) top = row;
    else if (row > top + visibleRows_ - 1) top = row - visibleRows_ + 1;
    Rebuild();
}

void TTreeViewEx::LinkClick(const THyperBoxHLink& link, POINT point, bool doubleClick) {
    if (link.Id < 0) {
        if (TTreeNodeEx* node = Roots.FindNode(~link.Id)) {
            node->Collapsed = !node->Collapsed;
            // When a collapse hides the selected node, the selection moves to the node just
            // toggled. OnSelectionChange does not fire for this.
            if (SelectedId >= 0 && VisibleIndexOf(SelectedId) < 0) SelectedId = node->Id;
            if (OnToggle) OnToggle(*this);
        }
    } else {
        const bool changed = SelectedId != link.Id;
        SelectedId = link.Id;
        if (changed && OnSelectionChange) OnSelectionChange(*this, point);
        if (doubleClick && OnSelect) OnSelect(*this);
    }
    Rebuild();
    Invalidate();
}

void TTreeViewEx::ScrollBarChange(TScrollBarEx& bar) {
    // Rebuild sets the bars' positions itself; without this test a notice from them would start a
    // rebuild inside the running one.
    if (rebuilding_) return;
    if (&bar == HScrollBar.get()) {
        Box.HScroll = -bar.Position();
        if (HOffsetHolder != nullptr) *HOffsetHolder = -bar.Position();
    } else {
        *TopLine() = bar.Position();
    }
    Rebuild();
    Invalidate();
}

void TTreeViewEx::PaintWindow(HDC dc) {
    const RECT r = ClientRect();
    HBRUSH fill = CreateSolidBrush(Box.BackColor);
    FillRect(dc, r, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, r, frame);
    DeleteObject(frame);
}

void TTreeViewEx::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { PaintWindow(dc); });
        return;
    }
    TWinControl::WndProc(message);
}
