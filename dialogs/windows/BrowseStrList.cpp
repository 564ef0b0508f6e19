// The rules of the string-list popup.

#include "dialogs/windows/BrowseStrList.h"

#include <algorithm>
#include <cctype>

#include "foundation/text/WideStringList.h"
#include "platform/gui/User.h"

namespace {

// Between popups: the last top row and selected row with their strings.
struct TRememberedBrowse {
    // -1 means that nothing has been remembered yet; the constructor tests for it before using the
    // row as an index.
    Integer Top = -1;
    AnsiString TopString;
    Integer Sel = -1;
    AnsiString SelString;
};

TRememberedBrowse& RememberedBrowse() {
    static TRememberedBrowse remembered;
    return remembered;
}

// Compares byte by byte, ignoring case; an empty prefix matches every text. The casts keep bytes
// above 127 from reaching tolower as negative values.
bool BrowseStartsWith(const AnsiString& text, const AnsiString& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

RECT BrowseRect(Integer left, Integer top, Integer right, Integer bottom) { return RECT{left, top, right, bottom}; }

}  // namespace

TBrowseStrListLayout LayoutBrowseStrList(Integer count, Integer textWidth, Integer textHeight, SIZE screen) {
    TBrowseStrListLayout l;
    l.ItemHeight = std::max<Integer>(1, textHeight + 6);
    const Integer column = std::min<Integer>(textWidth, screen.cx * 2 / 3);
    const Integer rowWidth = column + 34;
    l.Width = column + 40;
    const Integer room = screen.cy * 3 / 4;
    const Integer h = l.ItemHeight;
    // The 6 pixels are the 3 pixel margins above and below. With 20 pixel rows on a screen 600
    // high, room is 450: 10 rows need 206 and fit, 30 rows need 606 and scroll.
    l.ScrollMode = count * h + 6 > room;
    if (!l.ScrollMode) {
        l.VisibleCount = count;
        l.Height = count * h + 6;
        l.ListRect = BrowseRect(3, 3, 3 + rowWidth, 3 + count * h);
        return l;
    }
    // Two rows are given up to the buttons: (450 - 6) / 20 is 22, which leaves 20 for strings and
    // a height of 446. At least one string row is kept on a tiny screen.
    l.VisibleCount = std::max<Integer>(1, (room - 6) / h - 2);
    l.Height = (l.VisibleCount + 2) * h + 6;
    l.ListRect = BrowseRect(3, 3 + h, 3 + rowWidth, 3 + h + l.VisibleCount * h);
    const Integer bottom = l.ListRect.bottom;
    l.ButtonRects[bbStart] = BrowseRect(3, 3, 3 + h, 3 + h);
    l.ButtonRects[bbPageUp] = BrowseRect(3 + h, 3, 3 + 2 * h, 3 + h);
    // The line buttons take the width left over by the two square buttons beside them.
    l.ButtonRects[bbLineUp] = BrowseRect(3 + 2 * h, 3, 3 + rowWidth, 3 + h);
    l.ButtonRects[bbLineDown] = BrowseRect(3, bottom, 3 + rowWidth - 2 * h, bottom + h);
    l.ButtonRects[bbPageDown] = BrowseRect(3 + rowWidth - 2 * h, bottom, 3 + rowWidth - h, bottom + h);
    l.ButtonRects[bbEnd] = BrowseRect(3 + rowWidth - h, bottom, 3 + rowWidth, bottom + h);
    return l;
}

// The visible count is limited through Count(), so strings_ must stay declared before visible_. It
// is at least 1 even for an empty list.
TBrowseStrList::TBrowseStrList(const std::vector<AnsiString>& strings, Integer visibleCount)
    : strings_(strings), visible_(std::max<Integer>(1, std::min<Integer>(visibleCount, Count()))) {
    for (const AnsiString& s : strings_) list_.Add(s);
    const TRememberedBrowse& last = RememberedBrowse();
    const Integer lastTop = std::min<Integer>(last.Top, Count() - visible_);
    // Only the string at the remembered row is compared, not the whole list. The comparison uses
    // the row as saved, while the place restored is limited so that the last page stays full. For
    // an empty list lastTop is negative, which stops the test before String is called.
    if (lastTop >= 0 && last.Top < Count() && String(last.Top) == last.TopString) top_ = lastTop;
    sel_ = last.Sel >= 0 && last.Sel < Count() && String(last.Sel) == last.SelString ? last.Sel : top_;
}

// The range tests rely on the enum listing the three upward buttons before the three downward
// ones.
bool TBrowseStrList::ButtonEnabled(int button) const {
    if (button >= bbStart && button <= bbLineUp) return top_ > 0;
    if (button >= bbLineDown && button <= bbEnd) return top_ + visible_ < Count();
    return false;
}

void TBrowseStrList::ScrollByButton(int button) {
    const Integer last = std::max<Integer>(0, Count() - visible_);
    switch (button) {
        case bbStart: top_ = 0; break;
        // A page moves one row less than is shown, so a row of the old page stays in view: with 10
        // rows shown, top 20 goes to 11.
        case bbPageUp: top_ = std::max<Integer>(0, top_ - visible_ + 1); break;
        case bbLineUp: top_ = std::max<Integer>(0, top_ - 1); break;
        case bbLineDown: top_ = std::min<Integer>(last, top_ + 1); break;
        case bbPageDown: top_ = std::min<Integer>(last, top_ + visible_ - 1); break;
        case bbEnd: top_ = last; break;
        default: break;
    }
}

// Scrolls no further than needed: with 10 rows shown from row 0, selecting row 12 makes row 3 the
// top. The typed prefix is dropped when the new row does not start with it, so type-ahead begins
// afresh after a move by key.
void TBrowseStrList::Select(Integer row) {
    if (Count() == 0) return;
    sel_ = std::clamp<Integer>(row, 0, Count() - 1);
    if (sel_ < top_) top_ = sel_;
    else if (sel_ >= top_ + visible_) top_ = sel_ - visible_ + 1;
    KeepPrefixIfItFits();
}

bool TBrowseStrList::Key(int virtualKey) {
    switch (virtualKey) {
        // Paging counts from the selected row, not from the top row, and Select then does the
        // scrolling.
        case VK_PRIOR: Select(std::max<Integer>(0, sel_ - visible_ + 1)); return true;
        case VK_NEXT: Select(std::min<Integer>(Count() - 1, sel_ + visible_ - 1)); return true;
        case VK_END: Select(Count() - 1); return true;
        case VK_HOME: Select(0); return true;
        case VK_UP: Select(std::max<Integer>(0, sel_ - 1)); return true;
        case VK_DOWN: Select(std::min<Integer>(Count() - 1, sel_ + 1)); return true;
        default: return false;
    }
}

bool TBrowseStrList::TypeChar(char character) {
    // The character is added before the search, so Select later checks the new row against the
    // whole typed text. After a failed search the next character starts a new prefix.
    prefix_ += character;
    const Integer match = FindStringByPrefix(list_, prefix_, false);
    if (match < 0) {
        prefix_.clear();
        return false;
    }
    if (!BrowseStartsWith(String(sel_), prefix_)) Select(match);
    return true;
}

void TBrowseStrList::KeepPrefixIfItFits() {
    if (!prefix_.empty() && !BrowseStartsWith(String(sel_), prefix_)) prefix_.clear();
}

void TBrowseStrList::PressButton(int button) {
    pressed_ = button;
    // Pressing does not scroll yet; the count decides between repeating and a single scroll on
    // release.
    repeats_ = 0;
}

void TBrowseStrList::RepeatTick(bool overPressedButton) {
    // Ticks away from the button neither count nor reset the count, so repeating resumes when the
    // pointer returns.
    if (pressed_ == NoBrowseButton || !overPressedButton) return;
    if (++repeats_ >= 2) ScrollByButton(pressed_);
}

void TBrowseStrList::ReleaseButton(bool overPressedButton) {
    const int button = pressed_;
    // Cleared before the checks, so letting go elsewhere ends the press without scrolling.
    pressed_ = NoBrowseButton;
    if (!overPressedButton || button == NoBrowseButton) return;
    // A line button held for 5 ticks has already scrolled on ticks 2 to 5, and its release adds
    // nothing; after one tick the release gives the single step. Page Down held for 3 ticks
    // scrolls twice, then once more on release.
    if ((button != bbLineUp && button != bbLineDown) || repeats_ < 2) ScrollByButton(button);
}

void TBrowseStrList::Remember() const {
    // An empty list has no row to read, so what an earlier popup left stays remembered.
    if (Count() == 0) return;
    TRememberedBrowse& last = RememberedBrowse();
    last.Top = top_;
    last.TopString = String(top_);
    last.Sel = sel_;
    last.SelString = String(sel_);
}
