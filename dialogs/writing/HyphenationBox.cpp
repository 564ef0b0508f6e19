// The box of the Manual Hyphenation dialog.

#include "dialogs/writing/HyphenationBox.h"

#include <algorithm>

#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The letters start this far from the left edge.
constexpr int LeftMargin = 4;
// An offered gap is drawn in this colour whether or not it may be chosen; the marker's bars keep
// the other.
constexpr COLORREF SuggestionColor = RGB(255, 0, 0);
constexpr COLORREF ChosenColor = RGB(0, 0, 255);

void VerticalLine(HDC dc, int x, int top, int bottom, COLORREF color) {
    FillRectColor(dc, RECT{x, top, x + 1, bottom}, color);
}

}  // namespace

THyphenationBox::~THyphenationBox() {
    // The font is made on first use, so a box never measured or painted has none to delete.
    if (font_ != 0) DeleteObject(font_);
}

void THyphenationBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "THyphenationBox";
}

// Makes the font once and keeps it for the life of the box. The negative height asks GDI for the
// height of the characters, not of the cell: 12 points at 96 pixels an inch give -16.
HFONT THyphenationBox::Font() {
    if (font_ == 0) {
        LOGFONT lf;
        lf.lfHeight = -MulDiv(12, ScreenPixelsPerInch(), 72);
        lf.lfWeight = 700;
        lf.lfFaceName = "Arial";
        font_ = CreateFontIndirect(lf);
    }
    return font_;
}

// Turns the reserved letters into a range of gaps, gap g lying before the letter with index g.
// Nine letters with 2 reserved in front and 3 behind allow gaps 3 to 6. An empty word leaves last_
// below first_, so no gap can be chosen.
void THyphenationBox::SetWord(const WideString& word, const std::vector<Integer>& suggested, Integer reservedStart,
                              Integer reservedEnd) {
    word_ = word;
    const Integer n = static_cast<Integer>(word.size());
    first_ = std::max<Integer>(1, reservedStart + 1);
    last_ = std::min<Integer>(n - 1, n - reservedEnd);
    suggested_.clear();
    chosen_ = NoGap;
    for (const Integer gap : suggested) {
        if (gap <= 0 || gap >= n) continue;
        suggested_.push_back(gap);
        // A later gap replaces an earlier one: 2, 4 and 7 offered with 3 to 6 allowed leave 4
        // chosen. Those outside the range stay in suggested_ and are still drawn.
        if (gap >= first_ && gap <= last_) chosen_ = gap;
    }
    // The positions belong to the old word; emptying them makes the next Measure work them out
    // again.
    gaps_.clear();
    Invalidate();
}

bool THyphenationBox::HasSuggestions() const {
    return std::any_of(suggested_.begin(), suggested_.end(), [&](Integer g) { return g >= first_ && g <= last_; });
}

// Letters 10 and 8 pixels wide give gaps at 0, 12 and 22, one entry more than there are letters.
void THyphenationBox::Measure() {
    if (!gaps_.empty() || word_.empty()) return;
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, Font());
    // Gap 0 at 0, each next one a pixel after the letter before it, which
    // starts a pixel after its gap.
    gaps_.push_back(0);
    for (const WideChar c : word_) {
        SIZE size{};
        GetTextExtentPoint32W(dc, &c, 1, size);
        gaps_.push_back(gaps_.back() + 1 + static_cast<int>(size.cx) + 1);
    }
    SelectObject(dc, old);
    ReleaseDC(0, dc);
}

int THyphenationBox::GapX(Integer gap) {
    Measure();
    if (gaps_.empty()) return LeftMargin;
    return LeftMargin + gaps_[static_cast<std::size_t>(std::clamp<Integer>(gap, 0, static_cast<Integer>(gaps_.size()) - 1))];
}

Integer THyphenationBox::GapNearest(int x) {
    if (first_ > last_) return NoGap;
    Measure();
    Integer best = first_;
    // Looks at the reserved gaps too and clamps afterwards, so a click over the grey letters gives
    // the nearest allowed gap: with 3 to 6 allowed, a click at gap 8 gives 6.
    for (Integer gap = 1; gap < static_cast<Integer>(word_.size()); ++gap)
        if (std::abs(GapX(gap) - x) < std::abs(GapX(best) - x)) best = gap;
    return std::clamp(best, first_, last_);
}

// Works from back to front: ground, allowed range, frame, red lines, letters, and last the marker,
// which must cover a red line at the same gap.
void THyphenationBox::Paint(HDC dc) {
    Measure();
    const RECT r = ClientRect();
    FillRectColor(dc, r, RGB(192, 192, 192));
    if (first_ <= last_) FillRectColor(dc, RECT{GapX(first_) - 2, r.top, GapX(last_) + 3, r.bottom}, RGB(255, 255, 255));
    // A two-tone sunken frame.
    FillRectColor(dc, RECT{r.left, r.top, r.right, r.top + 1}, GetSysColor(COLOR_BTNSHADOW));
    FillRectColor(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, GetSysColor(COLOR_BTNSHADOW));
    FillRectColor(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
    FillRectColor(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
    for (const Integer gap : suggested_) VerticalLine(dc, GapX(gap), r.top + 2, r.bottom - 2, SuggestionColor);

    HGDIOBJ old = SelectObject(dc, Font());
    TEXTMETRIC metrics;
    GetTextMetrics(dc, metrics);
    const int top = (r.bottom - r.top - metrics.tmHeight) / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    for (std::size_t i = 0; i < word_.size(); ++i)
        TextOutW(dc, GapX(static_cast<Integer>(i)) + 1, top, &word_[i], 1);
    SelectObject(dc, old);

    if (chosen_ == NoGap) return;
    // Stacked bars 1, 3, 5, 7 and 9 pixels wide at the top and the bottom,
    // joined by a line red for an offered break.
    const int x = GapX(chosen_);
    // The bar for k = 0 is one pixel wide next to the frame and that for k = 4 nine wide, so both
    // ends widen towards the letters. The joining line starts 6 pixels in, just past the last bar.
    for (int k = 0; k < 5; ++k) {
        const int half = k;
        FillRectColor(dc, RECT{x - half, r.top + 1 + k, x + half + 1, r.top + 2 + k}, ChosenColor);
        FillRectColor(dc, RECT{x - half, r.bottom - 2 - k, x + half + 1, r.bottom - 1 - k}, ChosenColor);
    }
    const bool offered = std::find(suggested_.begin(), suggested_.end(), chosen_) != suggested_.end();
    VerticalLine(dc, x, r.top + 6, r.bottom - 6, offered ? SuggestionColor : ChosenColor);
}

void THyphenationBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        case WM_LBUTTONDOWN: {
            const Integer gap = GapNearest(GET_X_LPARAM(message.LParam));
            if (gap != NoGap) {
                chosen_ = gap;
                Invalidate();
                if (OnChoose) OnChoose(*this);
            }
            return;
        }
        default: break;
    }
    TWinControl::WndProc(message);
}
