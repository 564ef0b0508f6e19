// The character grid of the Symbols & Characters window.

#include "dialogs/format/CharMap.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/fonts/Fonts.h"
#include "platform/fonts/InfoContext.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/MulDiv.h"
#include "platform/text/CharSets.h"

// Shows characters in a scrolling grid with one selected cell, which a separate preview window can
// magnify. SetFontName fills characters_ from a font or from PresetCharacters; SetFavourites fills
// it together with fonts_, one font name per character. Keys, mouse and callers all select through
// SelectIndex, which clamps the index, scrolls it into view, reports a change and places the
// preview. Painting, hit testing and the scroll bar share topRow_, and movingScrollBar_ makes the
// bar's handler ignore positions set by the code itself.
TCharMap::TCharMap() : CellWidth(ScaleByDpi(30)), CellHeight(ScaleByDpi(32)) {
    TabStop = true;
    scrollBar_.Vertical = true;
    scrollBar_.SetParent(this);
    scrollBar_.OnChange = [this](TScrollBar& bar) {
        if (movingScrollBar_) return;
        const int limit = std::max(0, TotalRows() - VisibleRows);
        if (bar.Position() > limit) {
            bar.SetPosition(limit);
            return;
        }
        topRow_ = bar.Position();
        HidePreview();
        Invalidate();
    };
}

TCharMap::~TCharMap() {
    if (gridFont_) DeleteFont(gridFont_);
}

void TCharMap::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TCharMap";
    // Without this class style Windows sends no WM_LBUTTONDBLCLK, and OnDblClick would not be
    // reached.
    params.ClassStyle |= CS_DBLCLKS;
}

// The extra pixel in height leaves room for the bottom frame line of the last row, as each cell is
// painted one pixel into the next. The bar stands 3 pixels right of the columns.
void TCharMap::AdjustSize() {
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    SetBounds(Left(), Top(), Columns * CellWidth + bar + 3, VisibleRows * CellHeight + 1);
    scrollBar_.SetBounds(Columns * CellWidth + 3, 0, bar, VisibleRows * CellHeight + 1);
}

// Rounds up to whole rows: 50 characters in 20 columns need (50 + 19) / 20 = 3. The result is at
// least VisibleRows, so a short set still fills the view with empty cells.
int TCharMap::TotalRows() const {
    const int count = static_cast<int>(characters_.size());
    return std::max((count + Columns - 1) / Columns, VisibleRows);
}

// Finds the first cell with the code, or -1. Favourites may hold one code in several fonts, which
// is why SelectFavourite compares the font too.
int TCharMap::IndexOf(Integer code) const {
    const auto at = std::find(characters_.begin(), characters_.end(), code);
    return at == characters_.end() ? -1 : static_cast<int>(at - characters_.begin());
}

namespace {

// A face at the grid's size, 32 half-points.
HFONT MakeGridFont(const AnsiString& name) {
    LOGFONT lf;
    // 32 half-points are 16 points, and 144 is 72 points per inch times two: at 96 pixels per inch
    // the height is 32 * 96 / 144, rounded to 21. The minus sign asks for character height rather
    // than cell height.
    lf.lfHeight = -MulDiv(32, ScreenPixelsPerInch(), 144);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfFaceName = name;
    return CreateFontIndirect(lf);
}

}  // namespace

AnsiString TCharMap::SelectedFont() const {
    if (!fonts_.empty() && selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(fonts_.size()))
        return fonts_[static_cast<std::size_t>(selectedIndex_)];
    return fontName_;
}

void TCharMap::SetFavourites(const std::vector<Integer>& codes, const std::vector<AnsiString>& fonts) {
    // Both are read before the lists are replaced, because SelectedFont looks into the old fonts_
    // at the old index.
    const Integer code = selectedCode_;
    const AnsiString font = SelectedFont();
    if (!gridFont_) gridFont_ = MakeGridFont(AnsiString());
    characters_ = codes;
    fonts_ = fonts;
    // Keeps the two lists equally long, since the other methods use one index for both: missing
    // names become empty, surplus ones are cut.
    fonts_.resize(characters_.size());
    UpdateScrollBar();
    // Makes SelectIndex see a change, so that OnSelect fires even when the same position is
    // selected again in the new list.
    selectedIndex_ = -1;
    SelectFavourite(code, font);
    Invalidate();
}

// Falls back to the first cell when the pair is not found. It relies on fonts_ being as long as
// characters_, as SetFavourites leaves it.
void TCharMap::SelectFavourite(Integer code, const AnsiString& font) {
    int index = 0;
    for (std::size_t i = 0; i < characters_.size(); ++i)
        if (characters_[i] == code && fonts_[i] == font) {
            index = static_cast<int>(i);
            break;
        }
    SelectIndex(index);
}

void TCharMap::SetFontName(const AnsiString& name) {
    fontName_ = name;
    if (gridFont_) DeleteFont(gridFont_);
    gridFont_ = MakeGridFont(name);
    characters_.clear();
    // An empty fonts_ is what marks the grid as showing a single font; SelectedFont and Paint both
    // go by it.
    fonts_.clear();
    hasMap_ = false;
    if (!PresetCharacters.empty()) {
        characters_ = PresetCharacters;
    } else {
        TInfoContext info;
        info.SelectFont(gridFont_);
        GetFontCharacters(info, characters_, hasMap_);
        info.SelectFont(0);
    }
    // Zero makes the next Paint measure the new font.
    gridTextHeight_ = 0;
    subsets_.clear();
    bool specials = false;
    // Only neighbouring repeats are merged, so the characters are expected in range order; a range
    // that comes back later would be listed twice. Characters outside the known ranges are noted
    // and get one entry at the end.
    for (Integer code : characters_) {
        const Integer subset = FindUnicodeRange(static_cast<LongWord>(code));
        if (subset == NoUnicodeSubset) specials = true;
        else if (subsets_.empty() || subsets_.back() != subset) subsets_.push_back(subset);
    }
    if (specials) subsets_.push_back(NoUnicodeSubset);
    UpdateScrollBar();
    // Keeps the selected character across a change of font when the new set has it, otherwise
    // starts at the first.
    const int kept = IndexOf(selectedCode_);
    selectedIndex_ = -1;
    SelectIndex(kept >= 0 ? kept : 0);
    Invalidate();
}

void TCharMap::UpdateScrollBar() {
    movingScrollBar_ = true;
    const int total = TotalRows();
    scrollBar_.SetEnabled(total > VisibleRows);
    scrollBar_.SetParams(std::min(topRow_, std::max(0, total - 1)), 0, std::max(0, total - 1));
    scrollBar_.SetPageSize(VisibleRows);
    // One row less than a page, so that a row of the old view stays visible after paging.
    scrollBar_.LargeChange = std::max(1, VisibleRows - 1);
    movingScrollBar_ = false;
}

// Limits the row so that the view stays within the rows of TotalRows: with 20 rows and 8 visible
// the top is at most 12.
void TCharMap::SetTopRow(int row) {
    row = std::clamp(row, 0, std::max(0, TotalRows() - VisibleRows));
    if (row == topRow_) return;
    topRow_ = row;
    // Without the flag the bar's handler would treat this as the user scrolling and hide the
    // preview.
    movingScrollBar_ = true;
    scrollBar_.SetPosition(topRow_);
    movingScrollBar_ = false;
    Invalidate();
}

void TCharMap::Select(Integer code) {
    const int index = IndexOf(code);
    SelectIndex(index >= 0 ? index : 0);
}

int TCharMap::FirstIndexInSubset(Integer subset) const {
    for (std::size_t i = 0; i < characters_.size(); ++i)
        if (FindUnicodeRange(static_cast<LongWord>(characters_[i])) == subset) return static_cast<int>(i);
    return -1;
}

int TCharMap::LastIndexInSubset(Integer subset) const {
    // The decrement sits in the test because i is unsigned and could not drop below zero to end
    // the loop.
    for (std::size_t i = characters_.size(); i-- > 0;)
        if (FindUnicodeRange(static_cast<LongWord>(characters_[i])) == subset) return static_cast<int>(i);
    return -1;
}

// scrollHint is the index of another cell to bring into view first, or negative for none. The
// selected cell has the last word: with 20 columns, 8 visible rows and the top at 0, hint 250 (row
// 12) moves the top to 5, then index 90 (row 4) moves it back to 4.
void TCharMap::SelectIndex(int index, int scrollHint, bool preview) {
    if (characters_.empty()) {
        selectedIndex_ = -1;
        HidePreview();
        return;
    }
    const int last = static_cast<int>(characters_.size()) - 1;
    index = std::clamp(index, 0, last);
    if (scrollHint >= 0) {
        // The hinted row above the view becomes the top, below it the
        // last visible row.
        const int hinted = std::min(scrollHint, last) / Columns;
        if (hinted < topRow_) SetTopRow(hinted);
        else if (hinted >= topRow_ + VisibleRows) SetTopRow(hinted - VisibleRows + 1);
    }
    // Compared before the index is overwritten; selecting the same cell again repaints and places
    // the preview but does not call OnSelect.
    const bool changed = index != selectedIndex_;
    selectedIndex_ = index;
    selectedCode_ = characters_[static_cast<std::size_t>(index)];
    const int row = index / Columns;
    if (row < topRow_) SetTopRow(row);
    else if (row >= topRow_ + VisibleRows) SetTopRow(row - VisibleRows + 1);
    Invalidate();
    preview_ = preview;
    if (changed && OnSelect) OnSelect(*this);
    // Comes last because the place depends on the final selection and top row.
    PlacePreview();
}

void TCharMap::HidePreview() {
    preview_ = false;
    PlacePreview();
}

void TCharMap::PlacePreview() {
    if (LargePreview == nullptr) return;
    // The preview needs a selected cell and a visible window to be placed over. previewPlaced_
    // ensures that it is told to hide only after this grid has shown it.
    if (!preview_ || selectedIndex_ < 0 || !HandleAllocated() || !IsWindowVisible(Handle())) {
        if (previewPlaced_) LargePreview->HidePreview();
        previewPlaced_ = false;
        return;
    }
    // Five thirds of a cell, a third up and left of the cell it magnifies.
    const int row = selectedIndex_ / Columns - topRow_;
    // For cells of 30 by 32 the preview is 50 by 53 pixels, shifted by 10 both ways: column 2 of
    // visible row 1 puts it at 50, 22 before conversion to screen coordinates.
    POINT at{(selectedIndex_ % Columns) * CellWidth - CellWidth / 3, row * CellHeight - CellHeight / 3};
    at = ClientToScreen(at);
    const RECT place{at.x, at.y, at.x + CellWidth * 5 / 3, at.y + CellHeight * 5 / 3};
    LargePreview->OnMouse = [this](UINT msg, POINT screen) { MouseFromPreview(msg, screen); };
    LargePreview->ShowCharacter(place, selectedCode_, SelectedFont());
    previewPlaced_ = true;
}

void TCharMap::MouseFromPreview(UINT msg, POINT screen) {
    // The press was meant for the cells under the preview.
    screen = ScreenToClient(screen);
    // Repacks the point as a mouse message carries it, x in the low word and y in the high one;
    // the masks keep a negative x from spilling into y. MK_LBUTTON must be passed on because the
    // WM_MOUSEMOVE case tests it.
    SendMessage(Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                static_cast<LPARAM>((screen.x & 0xFFFF) | ((screen.y & 0xFFFF) << 16)));
}

// Points outside the grid are clamped to its border cells, so a drag beyond the edge keeps
// selecting. An empty cell gives -1, or with nearest the closest filled one: with 50 characters in
// 20 columns, column 15 of row 2 leads to index 35 just above it, distance 1, not to 49 at
// distance 6. On equal distances the first in reading order wins.
int TCharMap::CellAt(POINT point, bool nearest) const {
    const int width = Columns * CellWidth;
    const int height = VisibleRows * CellHeight;
    point.x = std::clamp<int>(point.x, 0, std::max(0, width - 1));
    point.y = std::clamp<int>(point.y, 0, std::max(0, height - 1));
    const int column = std::min(static_cast<int>(point.x) / CellWidth, Columns - 1);
    const int row = static_cast<int>(point.y) / CellHeight + topRow_;
    const int count = static_cast<int>(characters_.size());
    const int index = column + Columns * row;
    if (index < count) return index;
    if (!nearest) return -1;
    // The existing cell of the visible rows closest in columns plus rows.
    int best = -1, bestDistance = 0;
    for (int r = topRow_; r < topRow_ + VisibleRows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const int i = c + Columns * r;
            if (i >= count) continue;
            const int distance = std::abs(c - column) + std::abs(r - row);
            if (best < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
    return best;
}

// True means that the key was used, even when the selection could not move, so the base class does
// not see it.
bool TCharMap::KeyDown(int key) {
    if (characters_.empty()) return false;
    const int last = static_cast<int>(characters_.size()) - 1;
    const int page = std::max(1, VisibleRows - 1);
    const int index = selectedIndex_;
    switch (key) {
        case VK_LEFT: SelectIndex(index - 1, -1, true); return true;
        case VK_RIGHT: SelectIndex(index + 1, -1, true); return true;
        case VK_UP:
            if (index >= Columns) SelectIndex(index - Columns, -1, true);
            return true;
        case VK_DOWN:
            // Moves down only while there is a lower row, and a short last row catches the move:
            // with 50 characters in 20 columns, 35 goes to 49 instead of 55.
            if (index / Columns < last / Columns) SelectIndex(std::min(index + Columns, last), -1, true);
            return true;
        case VK_HOME: SelectIndex(0, -1, true); return true;
        case VK_END: SelectIndex(last, -1, true); return true;
        // Selects the first cell of the row one page above the top, and SelectIndex scrolls there:
        // from top row 10 with a page of 7 this is row 3.
        case VK_PRIOR: SelectIndex(std::max(0, (topRow_ - page) * Columns), -1, true); return true;
        case VK_NEXT:
            if (topRow_ + VisibleRows < TotalRows()) {
                // Scrolls first, as the selection on the next line is computed from the new top
                // row.
                SetTopRow(std::min(std::max(0, TotalRows() - VisibleRows), topRow_ + page));
                SelectIndex(std::min(topRow_ * Columns, last), -1, true);
            }
            return true;
        default: return false;
    }
}

void TCharMap::Paint(HDC dc) {
    HGDIOBJ oldFont = SelectObject(dc, gridFont_);
    if (gridTextHeight_ == 0) {
        // The height of a capital centres the characters in their cells.
        SIZE size{};
        const WideChar a = u'A';
        GetTextExtentPoint32W(dc, &a, 1, size);
        gridTextHeight_ = static_cast<int>(size.cy);
    }
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const bool focused = Focused();
    for (int r = 0; r < VisibleRows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const int index = c + Columns * (r + topRow_);
            // The extra pixel makes neighbouring cells share one frame line instead of drawing a
            // double one.
            const RECT cell{c * CellWidth, r * CellHeight, (c + 1) * CellWidth + 1, (r + 1) * CellHeight + 1};
            const bool selected = index == selectedIndex_;
            FillSysColor(dc, cell, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
            FrameRect(dc, cell, black);
            if (index >= static_cast<int>(characters_.size())) continue;
            const Integer code = characters_[static_cast<std::size_t>(index)];
            // Characters are drawn as one UTF-16 unit, so a code above 0xFFFF leaves its cell
            // blank.
            if (code > 0xFFFF) continue;
            const WideChar ch = static_cast<WideChar>(code);
            // A favourite shows in its own font.
            HFONT own = fonts_.empty() ? 0 : MakeGridFont(fonts_[static_cast<std::size_t>(index)]);
            if (own) SelectObject(dc, own);
            int advance = 0;
            GetCharWidth32W(dc, ch, ch, &advance);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            TextOutW(dc, cell.left + (CellWidth - advance) / 2, cell.top + (CellHeight - gridTextHeight_) / 2, &ch, 1);
            if (own) {
                // The font has to be out of the device context before it is deleted, and the next
                // cell may need the grid's font again.
                SelectObject(dc, gridFont_);
                DeleteFont(own);
            }
            // The inner frame marks the keyboard focus; it is left out while the preview covers
            // the cell.
            if (selected && focused && !preview_) {
                const RECT inner{cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2};
                HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHTTEXT));
                FrameRect(dc, inner, mark);
                DeleteObject(mark);
            }
        }
    DeleteObject(black);
    SelectObject(dc, oldFont);
}

void TCharMap::WndProc(TMessage& message) {
    switch (message.Msg) {
        // Claims the background as erased, because Paint fills the cells itself and a separate
        // erase would flicker.
        case WM_ERASEBKGND: message.Result = 1; return;
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        case WM_LBUTTONDOWN:
            SetFocus();
            if (!characters_.empty()) {
                // With the capture, moves and the release still arrive here when the pointer
                // leaves the grid during a drag.
                SetCapture(Handle());
                SelectIndex(CellAt(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}, true), -1,
                            true);
            }
            return;
        case WM_MOUSEMOVE:
            if (GetCapture() == Handle() && (message.WParam & MK_LBUTTON) != 0)
                SelectIndex(CellAt(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}, true), -1,
                            true);
            return;
        case WM_LBUTTONUP:
            if (GetCapture() == Handle()) ReleaseCapture();
            HidePreview();
            return;
        case WM_LBUTTONDBLCLK:
            HidePreview();
            if (!characters_.empty() && OnDblClick) OnDblClick(*this);
            return;
        case WM_KEYDOWN:
            if (KeyDown(static_cast<int>(message.WParam))) return;
            break;
        case WM_SETFOCUS: Invalidate(); break;
        case WM_KILLFOCUS:
            // Hides the magnified cell and repaints, so that the focus frame goes too.
            HidePreview();
            Invalidate();
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}
