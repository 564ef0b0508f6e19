/*
 * Measures, places, paints and steers a short list of words in a hint window. ShowAt takes a copy
 * of the words, sizes the window and picks the side of the line; Paint then draws the rows itself,
 * and RowAt turns a click back into an index. Paint and RowAt rely on the same margin and row
 * height, so a change to the row layout has to reach ShowAt as well as those two. Measuring uses
 * the font current at the call, hence SetFont belongs before TextWidth and ShowAt.
 */
#include "dialogs/writing/CompletionPopup.h"

#include <algorithm>

#include "foundation/graphics/ScreenScaling.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/MulDiv.h"

namespace {

constexpr int PopupMargin = 2;
constexpr int TextIndent = 2;
// Covers the indent on the left and leaves the rest free on the right: a text 100 pixels wide
// gives a window of 100 + 8 + 2 * 2 = 112, with the text running from 4 to 104.
constexpr int ExtraWidth = 8;
// The smallest font the list is shown in, in points.
constexpr Integer SmallestPoints = 8;

}  // namespace

TCompletionPopup::~TCompletionPopup() {
    if (font_ != 0) DeleteObject(font_);
}

void TCompletionPopup::SetFont(const AnsiString& face, Integer halfPoints, Integer zoomPercent, bool bold,
                               bool italic) {
    // Whole points only, so 23 half-points count as 11; the lower limit applies before the zoom.
    const Integer points = std::max<Integer>(halfPoints / 2, SmallestPoints);
    LOGFONT lf;
    // A negative height asks GDI for the character height without internal leading. 24 half-points
    // at 150 percent on a 96 dpi screen are 12, then 18 points, then 24 pixels.
    lf.lfHeight = -static_cast<int>(MulDiv(MulDiv(points, std::max<Integer>(zoomPercent, 1), 100), ScreenPixelsPerInch(), 72));
    lf.lfWeight = bold ? 700 : 400;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfFaceName = face;
    if (font_ != 0) DeleteObject(font_);
    font_ = CreateFontIndirect(lf);
    fontHeight_ = -lf.lfHeight;
}

// The dialog font is never stored in font_, so the DeleteObject calls here only touch fonts that
// SetFont created.
HFONT TCompletionPopup::Font() const { return font_ != 0 ? font_ : GetDialogFont(); }

int TCompletionPopup::TextWidth(const WideString& text) const {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, Font());
    const int width = TextWidthW(dc, text);
    DeleteDC(dc);
    return width;
}

// Measures whatever font is selected into dc, so callers select Font() first. At least 1, because
// ShowAt and RowAt divide by it.
int TCompletionPopup::RowHeight(HDC dc) const {
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    return std::max<int>(tm.tmHeight, 1);
}

void TCompletionPopup::ShowAt(POINT topLeft, int aboveY, const std::vector<WideString>& words) {
    words_ = words;
    selected_ = 0;
    if (words_.empty()) {
        Hide();
        return;
    }
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, Font());
    int width = 0;
    for (const WideString& w : words_) width = std::max(width, TextWidthW(dc, w));
    const int row = RowHeight(dc);
    DeleteDC(dc);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // At most two fifths of the screen height, but at least one row: 1080 pixels and rows of 16
    // allow 432 / 16 = 27.
    const int rows = std::min<int>(static_cast<int>(words_.size()), std::max(1, screenHeight * 2 / 5 / row));
    const int w = width + ExtraWidth + 2 * PopupMargin;
    const int h = rows * row + 2 * PopupMargin;
    // Within the desktop's work area: a panel along the bottom would hide
    // the list's last rows.
    RECT work;
    GetWorkArea(work);
    // The left limit is applied last, so a list wider than the work area still starts at its left
    // edge.
    int x = std::max<int>(work.left, std::min<int>(topLeft.x, work.right - w));
    int y = topLeft.y;
    const bool above = y + h > work.bottom;
    if (above) {
        // Above the line, the best word next to the caret.
        y = aboveY - h;
        std::reverse(words_.begin(), words_.end());
        selected_ = static_cast<int>(words_.size()) - 1;
    }
    // Typing on does not make the list jump about.
    if (Showing() && above == shownAbove_ && x > shownX_) x = shownX_;
    // While the list stays up on the same side, its left edge can therefore only stay or move
    // left.
    shownX_ = x;
    shownAbove_ = above;
    if (!Showing()) PlayEventSound(seZarizAraz);
    ActivateHint(RECT{x, y, x + w, y + h}, WideString());
}

void TCompletionPopup::CreateParams(TCreateParams& params) {
    THintWindow::CreateParams(params);
    // A click leaves the focus in the document; a double click reaches
    // the list as one, to take the word.
    params.ExStyle |= WS_EX_NOACTIVATE;
    params.ClassStyle |= CS_DBLCLKS;
}

int TCompletionPopup::RowAt(int y) const {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, Font());
    const int row = RowHeight(dc);
    DeleteDC(dc);
    // Division truncates towards zero, so a y inside the top margin would also give 0; the test
    // below rules it out.
    const int index = (y - PopupMargin) / row;
    return y >= PopupMargin && index < static_cast<int>(words_.size()) ? index : -1;
}

void TCompletionPopup::WndProc(TMessage& message) {
    if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) {
        const int index = RowAt(GET_Y_LPARAM(message.LParam));
        if (index >= 0) {
            selected_ = index;
            if (HandleAllocated()) InvalidateRect(Handle(), nullptr, true);
            if (message.Msg == WM_LBUTTONDBLCLK && OnAccept) OnAccept();
        }
        message.Result = 0;
        return;
    }
    THintWindow::WndProc(message);
}

void TCompletionPopup::Hide() {
    HideHint();
    words_.clear();
    selected_ = 0;
}

void TCompletionPopup::MoveSelection(int delta) {
    if (words_.empty()) return;
    const int n = static_cast<int>(words_.size());
    // The remainder keeps the sign in C++, hence the second step: from row 0 of 5, a delta of -1
    // gives -1, then 4.
    selected_ = ((selected_ + delta) % n + n) % n;
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, true);
}

// The reference points into words_ and ends with the next ShowAt or Hide; copy the word before
// hiding the list.
const WideString& TCompletionPopup::Selected() const {
    static const WideString none;
    return words_.empty() ? none : words_[static_cast<std::size_t>(selected_)];
}

void TCompletionPopup::Paint(HDC dc) {
    RECT r = ClientRect();
    PaintBackground(dc);
    SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    const int row = RowHeight(dc);
    for (std::size_t i = 0; i < words_.size(); ++i) {
        const int top = PopupMargin + static_cast<int>(i) * row;
        const bool selected = static_cast<int>(i) == selected_;
        if (selected) {
            HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            RECT line{PopupMargin, top, r.right - PopupMargin, top + row};
            FillRect(dc, line, mark);
            DeleteObject(mark);
        }
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_INFOTEXT));
        ExtTextOutW(dc, PopupMargin + TextIndent, top, 0, nullptr, words_[i].data(), static_cast<int>(words_[i].size()),
                    nullptr);
    }
}
