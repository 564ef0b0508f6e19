/*
 * Draws a row of tabs and shows one sheet at a time beneath them. The control keeps non-owning
 * pointers to its sheets and each sheet points back, so whichever is destroyed first unhooks
 * itself from the other. Mouse clicks, arrow keys and access keys all end in SetActivePageIndex,
 * which swaps the visible sheet, rescues the focus and then fires OnChange. Tab rectangles are
 * measured afresh from the captions for both painting and hit testing, so the two agree without a
 * cached layout.
 */
#include "platform/gui/PageControl.h"

#include <algorithm>

#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/DialogKeys.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/KeyboardCues.h"
#include "platform/gui/Menus.h"

// A sheet starts hidden; the control shows it once it becomes the active page.
TTabSheet::TTabSheet() { visible_ = false; }

TTabSheet::~TTabSheet() {
    // Without this the control's page list would keep a dangling pointer.
    if (pageControl_ != nullptr) pageControl_->RemovePage(*this);
}

void TTabSheet::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TTabSheet";
    params.Caption = caption_;
}

void TTabSheet::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    // The caption is drawn on the tab by the control, and its width shifts the tabs after it, so
    // the control is repainted rather than the sheet.
    if (pageControl_ != nullptr) pageControl_->Invalidate();
}

void TTabSheet::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { FillSysColor(dc, ClientRect(), COLOR_BTNFACE); });
        return;
    }
    TWinControl::WndProc(message);
}

TPageControl::TPageControl() { TabStop = true; }

TPageControl::~TPageControl() {
    // Clearing the back pointers keeps a sheet that outlives the control from calling RemovePage
    // on it.
    for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
}

void TPageControl::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TPageControl";
}

TTabSheet* TPageControl::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

void TPageControl::AddPage(TTabSheet& page) {
    if (page.pageControl_ != nullptr) page.pageControl_->RemovePage(page);
    page.pageControl_ = this;
    pages_.push_back(&page);
    // Hides a sheet that was the active page of its former control, so it does not cover the page
    // shown here.
    page.SetVisible(false);
    page.SetParent(this);
    PlacePages();
    // The first page added becomes active by itself, which also fires OnChange.
    if (active_ < 0) SetActivePageIndex(0);
    Invalidate();
}

void TPageControl::RemovePage(TTabSheet& page) {
    const auto it = std::find(pages_.begin(), pages_.end(), &page);
    if (it == pages_.end()) return;
    const int index = static_cast<int>(it - pages_.begin());
    pages_.erase(it);
    page.pageControl_ = nullptr;
    // The page that takes the removed one's place shows without OnChange:
    // pages go when the dialog is torn down, and nothing is turned then.
    if (index < active_) --active_;
    else if (index == active_) {
        // The next page slides into the gap, or the new last one is taken: removing page 2 of 0..2
        // gives min(2, 1) = 1, and removing the only page gives min(0, -1) = -1, no active page.
        active_ = std::min(index, PageCount() - 1);
        if (TTabSheet* now = ActivePage()) now->SetVisible(true);
    }
    Invalidate();
}

// Turns to the first enabled page whose caption has this access key and moves the focus into it,
// even if that page was already active. True means the key was used.
bool TPageControl::DialogChar(char key) {
    for (int i = 0; i < PageCount(); ++i) {
        TTabSheet& page = *pages_[static_cast<std::size_t>(i)];
        if (key == 0 || MenuAccessKey(page.Caption()) != key || !page.Enabled()) continue;
        SetActivePageIndex(i);
        if (TWinControl* first = NextTabControl(page, nullptr, true)) first->SetFocus();
        else SetFocus();
        return true;
    }
    return false;
}

void TPageControl::SetActivePageIndex(int index) {
    // Any index out of range means no active page.
    if (index < -1 || index >= PageCount()) index = -1;
    if (index == active_) return;
    TTabSheet* old = ActivePage();
    // Set before the sheets are switched, so OnChange, fired last, already sees the new page.
    active_ = index;
    if (TTabSheet* now = ActivePage()) now->SetVisible(true);
    if (old != nullptr) {
        // The focus does not stay on a page that is hidden.
        HWND focus = GetFocus();
        bool focusOnOld = false;
        // Walks up from the focused window, so a control nested at any depth in the old page
        // counts.
        if (old->HandleAllocated())
            for (HWND h = focus; h != 0; h = GetParent(h))
                if (h == old->Handle()) focusOnOld = true;
        old->SetVisible(false);
        if (focusOnOld) SetFocus();
    }
    Invalidate();
    if (OnChange) OnChange(*this);
}

void TPageControl::SelectNextPage(bool forward) {
    const int n = PageCount();
    for (int step = 1; step < n; ++step) {
        // Wraps around and skips disabled pages. With 4 pages and page 1 active, forward tries 2,
        // 3, 0 and backward (1 + 3) % 4 = 0, then 3, 2.
        const int i = ((active_ < 0 ? 0 : active_) + (forward ? step : n - step)) % n;
        if (pages_[static_cast<std::size_t>(i)]->Enabled()) {
            SetActivePageIndex(i);
            return;
        }
    }
}

RECT TPageControl::DisplayRect() const {
    // The max calls keep the rectangle from turning inside out when the control is smaller than
    // its margins.
    return RECT{2, TabHeight + 2, std::max(2, width_ - 2), std::max(TabHeight + 2, height_ - 2)};
}

int TPageControl::TabWidth(int index) const {
    const AnsiString shown = StripAccessKeyMarks(pages_[static_cast<std::size_t>(index)]->Caption());
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, shown.data(), static_cast<int>(shown.size()), size);
    DeleteDC(dc);
    // Paint centres the caption, so the 16 extra pixels leave 8 on each side.
    return size.cx + 16;
}

RECT TPageControl::TabRect(int index) const {
    int x = 2;
    // Tabs lie edge to edge: with widths 40 and 50, tab 1 spans 42 to 92. An index past the end
    // gives a rectangle of no width after the last tab.
    for (int i = 0; i < index && i < PageCount(); ++i) x += TabWidth(i);
    const int w = index >= 0 && index < PageCount() ? TabWidth(index) : 0;
    return RECT{x, 2, x + w, TabHeight + 1};
}

void TPageControl::PlacePages() {
    const RECT r = DisplayRect();
    for (TTabSheet* p : pages_) p->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TPageControl::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    // Must follow the base call, since DisplayRect works from width_ and height_.
    PlacePages();
}

void TPageControl::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_LBUTTONDOWN: {
            const POINT pt{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            for (int i = 0; i < PageCount(); ++i) {
                const RECT t = TabRect(i);
                // Right and bottom are exclusive, so a click on a shared edge hits one tab only.
                if (pt.x >= t.left && pt.x < t.right && pt.y >= t.top && pt.y < t.bottom &&
                    pages_[static_cast<std::size_t>(i)]->Enabled()) {
                    SetActivePageIndex(i);
                    SetFocus();
                    break;
                }
            }
            message.Result = 0;
            return;
        }
        case WM_KEYDOWN:
            if (message.WParam == VK_LEFT || message.WParam == VK_RIGHT) {
                SelectNextPage(message.WParam == VK_RIGHT);
                return;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: Invalidate(); break;
        default: break;
    }
    TWinControl::WndProc(message);
}

void TPageControl::Paint(HDC dc) {
    const RECT client = ClientRect();
    FillSysColor(dc, client, COLOR_BTNFACE);
    const RECT page = DisplayRect();
    FrameSysColor(dc, RECT{page.left - 1, page.top - 1, page.right + 1, page.bottom + 1}, COLOR_BTNSHADOW);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < PageCount(); ++i) {
        RECT t = TabRect(i);
        const bool active = i == active_;
        // The active tab grows by 2 pixels to the left, top and right to stand out; clicks still
        // go by the plain TabRect.
        if (active) t = RECT{t.left - 2, t.top - 2, t.right + 2, t.bottom + 1};
        FillSysColor(dc, t, COLOR_BTNFACE);
        FrameSysColor(dc, RECT{t.left, t.top, t.right, t.bottom + (active ? 0 : 1)}, COLOR_BTNSHADOW);
        // Wipes the frame line between the active tab and the page, so they look joined; the tab's
        // side lines stay because the fill is inset by 1.
        if (active) FillSysColor(dc, RECT{t.left + 1, t.bottom - 1, t.right - 1, t.bottom + 1}, COLOR_BTNFACE);
        const TTabSheet& sheet = *pages_[static_cast<std::size_t>(i)];
        const AnsiString shown = StripAccessKeyMarks(sheet.Caption());
        SetTextColor(dc, GetSysColor(sheet.Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, shown.data(), static_cast<int>(shown.size()), size);
        const int x = (t.left + t.right - size.cx) / 2;
        const int y = (t.top + t.bottom - size.cy) / 2;
        DrawCaption(dc, *this, x, y, sheet.Caption());
        if (active && Focused() && FocusCuesShown(*this)) FrameSysColor(dc, RECT{x - 2, y - 1, x + size.cx + 2, y + size.cy + 1}, COLOR_WINDOWTEXT);
    }
}
