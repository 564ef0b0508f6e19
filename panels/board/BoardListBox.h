#pragma once
// The list of the Control Board's list pages (bookmarks, index entries,
// sections, styles, lists): one row of UTF-8 text per item with an object,
// drawn in UTF-16; the rows are only replaced when they changed, so that
// the selection and the scroll place survive ordinary refreshes. An empty
// list shows a grey placeholder line and is disabled (the document window
// takes the focus the list had). A double click or
// Enter activates the selected row; other keys go to OnKey. With TypeAhead
// on, typed characters gather into a search text: the first row that
// begins with it (else with the last character alone) is selected, and the
// matching start of each row shows inverted until a move key, a click or
// the loss of the focus ends the search.

#include <functional>
#include <vector>

#include "foundation/controls/ListBoxEx.h"
#include "panels/board/RowHintWindow.h"
#include "platform/rtl/Strings.h"

class TBoardListBox : public TListBoxEx {
public:
    struct TRow {
        AnsiString Text;
        std::intptr_t Object = 0;
        bool operator==(const TRow&) const = default;
    };

    TBoardListBox();

    // Replaces the rows (or the placeholder) when they differ from those
    // shown; true when they did. Without rows the placeholder shows, a row
    // for each of its lines (parted by "\r").
    bool SetRows(const std::vector<TRow>& rows, const AnsiString& placeholder);
    const std::vector<TRow>& RowData() const { return rows_; }
    // The selected row's object, or 0 (with MultiSelect: the focused row's).
    std::intptr_t SelectedObject() const;
    // The objects of the selected rows in list order (with MultiSelect all
    // those highlighted, else the selected row's).
    std::vector<std::intptr_t> SelectedObjects() const;
    // The row that stays current when the selected rows go: from the
    // focused row on the first one not selected, else the last one not
    // selected; 0 when every row is selected.
    std::intptr_t KeptObject() const;
    // Selects the row alone (-1: none) and scrolls it into view.
    void SelectRow(int index);
    // Keeps the list's top row in the store (a document's) from now on:
    // each drawing writes it there, and a store other than the last one
    // brings back the top row it holds. nullptr lets go of the store.
    void KeepTopRowIn(int* store);

    // Gathers typed characters into a search over the rows.
    bool TypeAhead = false;
    // The right button selects the row under the mouse (OnClick told).
    bool RightButtonSelects = false;
    // The text typed so far (empty: no search runs).
    const WideString& TypedText() const { return typed_; }
    // One typed character: the row that matches the search is selected
    // (and OnClick told) unless the selected one already begins with it.
    void TypeChar(WideChar c);

    std::function<void(TBoardListBox&)> OnActivate;
    // The left button pressed on a row, before the list selects it; true
    // when the owner took the press (a tree's folding mark), which then
    // selects nothing.
    std::function<bool(TBoardListBox&, int index, POINT at)> OnPress;
    // The left button, pressed on a row, moved the mouse by up to 5 pixels
    // either way before it went up: the owner may start a drag of the row.
    std::function<void(TBoardListBox&)> OnDragStart;
    // Rows dragged onto other rows of the list (set both, and leave
    // OnDragStart unset): from the drag's start the list holds the mouse;
    // OnDragOver says whether the row under the pointer takes the dragged
    // row (the pointer shows so), and button up there calls OnDrop with
    // both rows' objects. Esc, the right button or the loss of the mouse
    // cancel the drag.
    std::function<bool(TBoardListBox&, std::intptr_t dragged, std::intptr_t target)> OnDragOver;
    std::function<void(TBoardListBox&, std::intptr_t dragged, std::intptr_t target)> OnDrop;
    // A row drag is under way.
    bool DraggingRow() const { return dragging_; }
    // A key the list does not handle; true when the owner did.
    std::function<bool(TBoardListBox&, WPARAM key)> OnKey;
    // The mouse over the rows: the object of the row under it, 0 off the
    // rows and when it leaves the list.
    std::function<void(TBoardListBox&, std::intptr_t object)> OnHover;
    // The hint of a row's object (empty: none), up to one and a half times
    // as wide as the list and asked again for the next row; the list takes
    // part in the hints once it is set.
    std::function<WideString(TBoardListBox&, std::intptr_t object)> OnHint;
    // The row's whole text when the list cuts it off (the text and its
    // margins at least as wide as the list), else empty: the hint of a row
    // too long to show.
    WideString CutOffText(std::intptr_t object) const;
    // The rows' font (0: the dialog font).
    HFONT RowFont = 0;
    // Rows of 9-point Arial 20 pixels high (the Bookmarks and Index pages).
    void UseArialRows();
    // A row's hint is its whole text when the list cuts it off, laid over
    // the row in the rows' font (OnHint is not asked).
    bool CutOffHints = false;

    UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    int* topStore_ = nullptr;
    void EndTypeAhead();
    // The object of the row at a point of the list; false off the rows.
    bool RowObjectAt(POINT at, std::intptr_t& object) const;
    // Over a row during a row drag: whether it takes the dragged one.
    bool DropAllowedAt(POINT at) const;
    void EndRowDrag(bool drop, POINT at);

    std::vector<TRow> rows_;
    TRowHints rowHints_;
    WideString typed_;
    // Where the left button went down, while a drag may start from there.
    bool pressed_ = false;
    POINT pressedAt_{0, 0};
    bool empty_ = true;
    // Delete went down in the list and ran its command; until the list
    // shows its rows again.
    bool deleteHeld_ = false;
    AnsiString placeholder_;
    bool dragging_ = false;
    std::intptr_t dragged_ = 0;
};
