// The large preview of a document file.

#include "shell/files/DocPreviewForm.h"

#include <algorithm>
#include <memory>

#include "document/layout/Page.h"
#include "document/layout/PaintSupport.h"
#include "document/model/Document.h"
#include "foundation/system/ShellUtils.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

namespace {

// Pixels between the pages and around them.
constexpr Integer PageGap = 10;

}  // namespace

// Lays the pages out once in pixels, in a column whose totals PlaceControls turns into scroll
// ranges, so it is called last. The form keeps a reference to the document, which must outlive it.
TDocPreviewForm::TDocPreviewForm(TDoc& doc) : doc_(doc) {
    SetCaption("Preview");
    VertBar.Vertical = true;
    for (TScrollBar* bar : {&VertBar, &HorzBar}) {
        bar->SetParent(this);
        bar->OnChange = [this](TScrollBar&) { View.Invalidate(); };
    }
    View.SetParent(this);
    View.OnPaint = [this](TPaintBox&, HDC dc, const RECT& client) { PaintPages(dc, client); };
    View.OnClick = [this](TPaintBox&) { ModalResult = 2; };
    // The pages one under another, centred in the widest.
    Integer y = PageGap;
    for (Integer i = 0; i < doc_.Pages.Count(); ++i) {
        const TPage& page = *doc_.Pages[i];
        const Integer w = doc_.TwipsToPixelsX(page.Width());
        const Integer h = doc_.TwipsToPixelsY(page.Height());
        // The left edge is 0 for now, because the widest page is not known yet. Pages of 600 by
        // 800 and 800 by 600 get the tops 10 and 820, a total width of 820 and a total height of
        // 1430.
        pages_.push_back(RECT{0, y, w, y + h});
        totalWidth_ = std::max(totalWidth_, w + 2 * PageGap);
        y += h + PageGap;
    }
    totalHeight_ = y;
    for (RECT& r : pages_) {
        // In that example the first page moves to 110 through 710 and the second to 10 through
        // 810.
        const Integer left = (totalWidth_ - (r.right - r.left)) / 2;
        r.right += left;
        r.left += left;
    }
    RECT area{};
    GetMainWorkArea(area);
    SetBounds(area.left, area.top, area.right - area.left, area.bottom - area.top);
    SetWindowState(TWindowState::wsMaximized);
    PlaceControls();
}

// Fits the view and both bars to the client area and recomputes the scroll ranges; runs again on
// each WM_SIZE.
void TDocPreviewForm::PlaceControls() {
    const RECT client = ClientRect();
    const Integer bar = GetSystemMetrics(SM_CXVSCROLL);
    const Integer hbar = GetSystemMetrics(SM_CYHSCROLL);
    // At least 1, so a tiny or minimized window gives no zero or negative sizes.
    const Integer w = std::max<Integer>(1, client.right - bar);
    const Integer h = std::max<Integer>(1, client.bottom - hbar);
    View.SetBounds(0, 0, w, h);
    VertBar.SetBounds(w, 0, bar, h);
    HorzBar.SetBounds(0, h, w, hbar);
    // The position is pulled back when the view has grown: with a height of 1430 and a view of
    // 1000 it may be 430 at most, so no empty space opens below the last page.
    VertBar.SetParams(std::min(VertBar.Position(), std::max<Integer>(0, totalHeight_ - h)), 0,
                      std::max<Integer>(0, totalHeight_ - 1));
    VertBar.SetScrollPage(h);
    VertBar.SmallChange = std::max<Integer>(1, h / 20);
    // Nine tenths of the view, so a page step keeps a strip of the old content in sight.
    VertBar.LargeChange = std::max<Integer>(1, h * 9 / 10);
    HorzBar.SetParams(std::min(HorzBar.Position(), std::max<Integer>(0, totalWidth_ - w)), 0,
                      std::max<Integer>(0, totalWidth_ - 1));
    HorzBar.SetScrollPage(w);
    HorzBar.SmallChange = std::max<Integer>(1, w / 20);
    HorzBar.LargeChange = std::max<Integer>(1, w * 9 / 10);
}

// Draws into a bitmap of the view's size and copies it in one go, which avoids flicker while
// scrolling.
void TDocPreviewForm::PaintPages(HDC dc, const RECT& client) {
    TBitmap buffer;
    buffer.SetSize(client.right - client.left, client.bottom - client.top);
    HDC target = buffer.Canvas().Handle();
    qrv::FillSolid(target, RECT{0, 0, buffer.Width(), buffer.Height()}, qrv::PaletteColor(5));
    SetStretchBltMode(target, HALFTONE);
    SetBkMode(target, TRANSPARENT);
    // Pages narrower than the view are centred in it.
    const Integer dx = HorzBar.Position() - std::max<Integer>(0, (buffer.Width() - totalWidth_) / 2);
    const Integer dy = VertBar.Position();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        RECT r = pages_[i];
        OffsetRect(r, -dx, -dy);
        // The pages are stored from top to bottom, so the first one below the view ends the loop,
        // while those above it are just skipped.
        if (r.top > buffer.Height() + PageGap) break;
        if (r.bottom < -PageGap) continue;
        qrv::FillSolid(target, r, qrv::PaletteColor(3));
        qrv::FrameSolid(target, RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, qrv::PaletteColor(6));
        doc_.PaintPage(target, static_cast<Integer>(i), r.left, r.top);
    }
    BitBlt(dc, client.left, client.top, buffer.Width(), buffer.Height(), target, 0, 0, SRCCOPY);
}

bool TDocPreviewForm::Key(Integer key) {
    const auto move = [](TScrollBar& bar, Integer to) {
        // The last position that still fills the view, by the scroll bar rule of maximum + 1 -
        // page size. End can therefore pass Max and be clamped to it.
        const Integer most = std::max<Integer>(0, bar.Max() + 1 - bar.GetScrollInfo().nPage);
        bar.SetPosition(std::clamp<Integer>(to, 0, most));
        // Called here so that a move by key repaints the view through the same handler the bars
        // use.
        if (bar.OnChange) bar.OnChange(bar);
    };
    switch (key) {
        case VK_ESCAPE: ModalResult = 2; return true;
        case VK_PRIOR: move(VertBar, VertBar.Position() - VertBar.LargeChange); return true;
        case VK_NEXT: move(VertBar, VertBar.Position() + VertBar.LargeChange); return true;
        case VK_HOME: move(VertBar, 0); return true;
        case VK_END: move(VertBar, VertBar.Max()); return true;
        case VK_UP: move(VertBar, VertBar.Position() - VertBar.SmallChange); return true;
        case VK_DOWN: move(VertBar, VertBar.Position() + VertBar.SmallChange); return true;
        case VK_LEFT: move(HorzBar, HorzBar.Position() - HorzBar.SmallChange); return true;
        case VK_RIGHT: move(HorzBar, HorzBar.Position() + HorzBar.SmallChange); return true;
        default: return false;
    }
}

void TDocPreviewForm::WndProc(TMessage& message) {
    if (message.Msg == WM_SIZE) {
        // The base class handles the new size first, then the controls are placed by the client
        // area.
        TForm::WndProc(message);
        PlaceControls();
        return;
    }
    // Handled keys stop here; those that Key refuses go on to the base class.
    if ((message.Msg == WM_KEYDOWN || message.Msg == CN_KEYDOWN) && Key(static_cast<Integer>(message.WParam))) {
        message.Result = 0;
        return;
    }
    TForm::WndProc(message);
}

void ShowDocumentPreview(TDoc& doc) {
    auto form = std::make_unique<TDocPreviewForm>(doc);
    form->ShowModal();
}
