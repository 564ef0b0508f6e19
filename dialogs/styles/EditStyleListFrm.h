#pragma once
// The Style dialog: the paragraph styles of a document as a tree of base
// styles or a flat list, each with its description, and the buttons that
// make, modify and delete styles. It edits a working copy of the style
// list held in a TFormatStyleListInfo request and never the document: the
// caller hands the request to the document's style-list operation, which
// makes the whole change one undoable step.

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "dialogs/styles/StyleListEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "foundation/styles/StyleTree.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"


// Bit of the internal options' flags: the styles are shown as a flat list.
constexpr Integer ifStyleFlatList = 0x8000;

// The style box: a list box whose rows can be dragged onto one another.
// A press and a move past the drag distance start a drag; the pointer
// shows whether the row under it takes the dragged one; releasing over
// such a row drops it there. A press that OnPressRow takes (the folding
// box of a row) starts no drag; Left and - on the selected row go to
// OnFoldKey with -1 (fold, or go to the base), Right and + with 1 (unfold).
class TStyleTreeBox : public TListBox {
public:
    bool DragEnabled = false;
    std::function<bool(int from, int to)> CanDrop;
    std::function<void(int from, int to)> OnDrop;
    std::function<bool(int row, int x)> OnPressRow;
    std::function<void(int row, int step)> OnFoldKey;
    bool Dragging() const { return dragging_; }
    void WndProc(TMessage& message) override;

private:
    int RowAt(LPARAM point) const;

    int pressRow_ = -1;
    int pressX_ = 0, pressY_ = 0;
    bool dragging_ = false;
};

class TEditStyleListForm : public TStdDlgForm {
public:
    explicit TEditStyleListForm(TFormatStyleListInfo& info);

    TStyleListEdit Edit;
    // The selected style; -1 none.
    Integer Current = -1;

    // The rows of the style box in order (depth 0 in the flat list).
    using TRow = TStyleTreeRow;
    const std::vector<TRow>& Rows() const { return rows_; }
    void RebuildTree();
    // Folds or unfolds the styles based on the style (tree view, a style
    // with derived styles); the folded styles are kept by stored name
    // across rebuilds. Folding away the current style makes this one
    // current.
    void SetCollapsed(Integer style, bool collapsed);
    bool IsCollapsed(Integer style) const;
    // Where a row's folding box lies in the style box, left and right.
    std::pair<int, int> FoldBoxSpan(int row) const;
    void UpdateControls();
    // Whether the style is the current style's base, or a base of that, and
    // so on.
    bool IsBaseOfCurrent(Integer style) const;
    // The style editor on a copy of the style; on OK the copy replaces it
    // and the style with its derived styles counts as changed.
    bool EditStyle(Integer index, Byte flags);
    void NewBtnClick();
    void DelStyleBtnClick();
    // The Import Styles dialog; its styles join the working list, those
    // of the same name replaced.
    void ImportBtnClick();
    // Whether the style can take target as its base by a drop (tree view
    // only): not itself, not its base already, not one derived from it.
    bool CanDropStyle(Integer style, Integer target) const;
    // Re-bases the style on target; the style and its derived styles count
    // as changed.
    bool DropStyle(Integer style, Integer target);
    // Duplicate names make the later style current and open its editor; two
    // styles sharing a hot key are accepted only when the user ignores it.
    bool ValidateStyles();
    void DlgButtonClick(TControl& sender) override;

    TLabel StylesLbl, DescLbl, DescStrLbl, ViewLbl;
    TStyleTreeBox StyleLstBx;
    TRadioButton TreeBtn, ListBtn;
    TButton NewBtn, EditBtn, DelBtn, ImportBtn;

private:
    // Unfolds the bases of the style, so that its row shows.
    void UnfoldBasesOf(Integer style);
    void FoldKey(int row, int step);

    std::vector<TRow> rows_;
    std::set<AnsiString> collapsed_;
    std::vector<TRadioButton*> viewGroup_;
};

// The Style dialog on the document's style list: info.Style comes preset
// with the style to select (-1 none). True on OK or Apply; info.NewStyles
// is then the new list (nullptr when nothing changed), info.Style the style
// to apply (-1 after OK) and info.Lists the list definitions the dialog
// changed in place (nullptr none). The document's definitions are left as
// they were when the dialog opened, whatever the outcome.
bool ExecuteStyleListDialog(TDoc& doc, TFormatStyleListInfo& info);
