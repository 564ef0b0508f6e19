#pragma once
// The rules of the string-list popup, apart from its window: where its
// rows and scroll buttons go for a number of strings on a screen, which
// rows show and which is selected as the user scrolls, presses keys and
// types the start of a string, and the scroll place and selection one
// popup leaves for the next one on the same strings.

#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

// The scroll buttons: to the start, a page up, a line up (the top row);
// a line down, a page down, to the end (the bottom row); and none.
enum : int {
    bbStart = 0,
    bbPageUp = 1,
    bbLineUp = 2,
    bbLineDown = 3,
    bbPageDown = 4,
    bbEnd = 5,
    BrowseButtonCount = 6,
    NoBrowseButton = 6,
};

// The popup's geometry in pixels of its client area.
struct TBrowseStrListLayout {
    Integer ItemHeight = 0;
    Integer Width = 0, Height = 0;
    // The list does not fit three quarters of the screen: it shows
    // VisibleCount rows between two rows of scroll buttons.
    bool ScrollMode = false;
    Integer VisibleCount = 0;
    RECT ListRect{};
    RECT ButtonRects[BrowseButtonCount]{};
};

// The layout of count strings whose widest is textWidth and tallest
// textHeight pixels on a screen of that size: rows 6 pixels taller than the
// text, the text column at most two thirds of the screen wide, the popup
// 40 pixels wider than it.
TBrowseStrListLayout LayoutBrowseStrList(Integer count, Integer textWidth, Integer textHeight, SIZE screen);

class TBrowseStrList {
public:
    // The strings (UTF-8) and the rows shown at once; the scroll place and
    // selection the last popup left come back when their strings are the
    // same.
    TBrowseStrList(const std::vector<AnsiString>& strings, Integer visibleCount);

    Integer Count() const { return static_cast<Integer>(strings_.size()); }
    const AnsiString& String(Integer row) const { return strings_[static_cast<std::size_t>(row)]; }
    Integer TopIndex() const { return top_; }
    Integer SelIndex() const { return sel_; }
    const AnsiString& TypedPrefix() const { return prefix_; }

    bool ButtonEnabled(int button) const;
    void ScrollByButton(int button);
    // The row selected and scrolled into view (above: it becomes the top
    // row; below: the last one shown).
    void Select(Integer row);
    // Page Up, Page Down, Home, End, Up and Down; false for other keys.
    bool Key(int virtualKey);
    // Type-ahead: the typed text grows by the character and the best match
    // is selected unless the selected row already starts with it; false
    // (the text cleared) when no row starts with it.
    bool TypeChar(char character);

    // A button held down: each timer tick over it counts, and from the
    // second on scrolls again; releasing over it scrolls once more for the
    // start, page and end buttons, and for the line buttons only after a
    // short press.
    void PressButton(int button);
    void RepeatTick(bool overPressedButton);
    void ReleaseButton(bool overPressedButton);
    int PressedButton() const { return pressed_; }

    // Keeps the scroll place and the selection, with their strings, for
    // the next popup.
    void Remember() const;

private:
    void KeepPrefixIfItFits();

    std::vector<AnsiString> strings_;
    TStringList list_;
    Integer visible_;
    Integer top_ = 0;
    Integer sel_ = 0;
    AnsiString prefix_;
    int pressed_ = NoBrowseButton;
    Integer repeats_ = 0;
};
