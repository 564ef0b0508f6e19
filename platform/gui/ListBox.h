#pragma once
// A list box of text items, one column, each item with an object value.
// Rows are ItemHeight pixels from the top index down; a click selects,
// Up and Down move the selection, Home and End go to the first and last
// row, Page Up and Page Down a page of rows; the wheel scrolls three rows. With
// OnDrawItem set the owner draws each row (a font in its own face, a
// colour swatch, an underline sample) on the background the box filled.
// A double click selects as a click does, then runs OnDblClick; Space
// chooses the selected row again (the first when none is), as a click on
// it would.
// With MultiSelect a click selects one row alone, a click with Ctrl held
// adds or removes a row, a click with Shift held selects the rows from the
// current one, and Ctrl+A selects every row; ItemIndex is the row clicked
// last. With CheckBoxes each row starts with a box that a click on it or
// the space bar ticks or clears (OnCheckClick follows). With Columns above
// one the rows are laid out in that many columns side by side, each as
// many rows high as fit, filled top to bottom and then left to right; the
// box scrolls a column at a time, Left and Right go a column over. With
// ColumnScrollBar too a scroll bar along the bottom shows while there are
// more columns than fit, and scrolls them; the rows fit above it.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/WinControl.h"

class TScrollBar;

class TListBox : public TWinControl {
public:
    TListBox();
    ~TListBox() override;

    int Count() const { return static_cast<int>(items_.size()); }
    const AnsiString& Item(int index) const { return items_[static_cast<std::size_t>(index)].Text; }
    std::intptr_t Object(int index) const { return items_[static_cast<std::size_t>(index)].Object; }
    void AddItem(const AnsiString& text, std::intptr_t object = 0);
    void Clear();

    int ItemHeight = 16;
    int Columns = 1;
    bool ColumnScrollBar = false;
    // The bar along the bottom while it shows, else nullptr.
    TScrollBar* ColumnBar() const;
    // Rows that fit the client height (at least one in a box of columns).
    int Rows() const;
    // The rows shown at once: Rows() in each column.
    int VisibleItems() const { return Columns > 1 ? Rows() * Columns : Rows(); }
    // Where the item shows, relative to the top index (empty when it does not).
    RECT ItemRect(int index) const;
    // The item at the point of the client area, -1 for none.
    int ItemAt(int x, int y) const;
    int TopIndex() const { return topIndex_; }
    // Kept within 0..Count - Rows.
    void SetTopIndex(int index);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    bool MultiSelect = false;
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;

    bool CheckBoxes = false;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);

    // The rows' background and text colours, and a selected row's; unset,
    // the system's window and highlight colours.
    struct TColors {
        COLORREF Window = 0, Text = 0, Highlight = 0, HighlightText = 0;
    };
    std::optional<TColors> Colors;

    std::function<void(TListBox& sender)> OnClick;
    std::function<void(TListBox& sender, int index)> OnCheckClick;
    // The second press of a double click on an item, after OnClick.
    std::function<void(TListBox& sender)> OnDblClick;
    // A key pressed in the box, before the box's own keys; true when it
    // was taken.
    std::function<bool(TListBox& sender, int virtualKey)> OnKeyDown;
    // Draws item `index` in `rect`; the DC has the dialog font and the
    // text colour of the selected or normal state set.
    std::function<void(TListBox& sender, HDC dc, int index, const RECT& rect, bool selected)> OnDrawItem;

    UINT DialogCode() const override { return DLGC_WANTARROWS; }
    void SetBounds(int left, int top, int width, int height) override;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    virtual void PaintItems(HDC dc);

private:
    struct TItem {
        AnsiString Text;
        std::intptr_t Object = 0;
        bool Selected = false;
        bool Checked = false;
    };
    void ToggleCheck(int index);
    // Whether the column bar shows: more items than the columns hold in
    // the rows of the whole height.
    bool ColumnBarNeeded() const;
    // Shows, places and sets the column bar, or hides it.
    void LayoutColumnBar();
    // A click or key on a row: the selection it makes, then OnClick.
    void ChooseRow(int index, bool control, bool shift);
    std::vector<TItem> items_;
    int topIndex_ = 0;
    int itemIndex_ = -1;
    std::unique_ptr<TScrollBar> columnBar_;
    bool settingColumnBar_ = false;
};
