// The Style dialog.

#include "dialogs/styles/EditStyleListFrm.h"

#include <cstdlib>
#include <memory>

#include "dialogs/styles/EditStyleFrm.h"
#include "dialogs/styles/ImportStylesFrm.h"
#include "document/model/Document.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/StyleTree.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/KeyCodes.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Runs the Style dialog on a working copy of the document's style list, shown as a tree of bases
// or as a flat list sorted by name. Edit holds the copy and carries out the changes, Current is
// the index of the selected style, and rows_ tells which style stands in each row of the box.
// Whatever alters the styles, the folding, the view or the selection from code ends in
// RebuildTree, which refills rows_ and the box together. On closing, the styles are validated and
// the request says whether one is to be applied. ExecuteStyleListDialog saves the list definitions
// first, because the nested dialogs may change them in place.
bool FlatStyleList() { return (Options.Internal.Flags & ifStyleFlatList) != 0; }

}  // namespace


int TStyleTreeBox::RowAt(LPARAM point) const {
    if (ItemHeight <= 0) return -1;
    // The coordinate is signed and is negative above the box during a captured drag. It is tested
    // before the division, which would round -5 / 17 to 0 and report the top row. With rows 17
    // high and row 4 on top, y = 40 gives 4 + 2 = 6.
    const int y = GET_Y_LPARAM(point);
    const int row = y < 0 ? -1 : TopIndex() + y / ItemHeight;
    return row >= 0 && row < Count() ? row : -1;
}

// A drag passes through two states: a press stores pressRow_, and movement beyond the system's
// drag distance raises dragging_. Release, loss of the capture or a press on a folding box clears
// them.
void TStyleTreeBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_LBUTTONDOWN: {
            const int row = RowAt(message.LParam);
            // A press on a folding box does not reach the base class, so it neither selects the
            // row nor begins a drag. The focus therefore has to be set here.
            if (row >= 0 && OnPressRow && OnPressRow(row, GET_X_LPARAM(message.LParam))) {
                SetFocus();
                pressRow_ = -1;
                return;
            }
            TListBox::WndProc(message);
            // With dragging disabled no row is remembered, and the mouse-move and release branches
            // then stay idle.
            pressRow_ = DragEnabled ? row : -1;
            pressX_ = GET_X_LPARAM(message.LParam);
            pressY_ = GET_Y_LPARAM(message.LParam);
            dragging_ = false;
            return;
        }
        case WM_KEYDOWN:
            if (OnFoldKey && ItemIndex() >= 0) {
                const WPARAM key = message.WParam;
                // Left and minus give -1, right and plus give 1; other keys give 0 and go on to
                // the list box.
                const int step = key == VK_LEFT || key == VK_SUBTRACT ? -1 : key == VK_RIGHT || key == VK_ADD ? 1 : 0;
                if (step != 0) {
                    OnFoldKey(ItemIndex(), step);
                    return;
                }
            }
            break;
        case WM_MOUSEMOVE:
            if (pressRow_ >= 0 && (message.WParam & MK_LBUTTON) != 0) {
                const int dx = std::abs(GET_X_LPARAM(message.LParam) - pressX_);
                const int dy = std::abs(GET_Y_LPARAM(message.LParam) - pressY_);
                // Small movements during a click stay below the system's threshold and do not
                // count as a drag. The capture lets the release arrive even when the mouse has
                // left the box.
                if (!dragging_ && (dx > GetSystemMetrics(SM_CXDRAG) || dy > GetSystemMetrics(SM_CYDRAG))) {
                    dragging_ = true;
                    SetCapture(Handle());
                }
                if (dragging_) {
                    const int to = RowAt(message.LParam);
                    const bool ok = CanDrop && CanDrop(pressRow_, to);
                    SetCursor(LoadSystemCursor(ok ? IDC_ARROW : IDC_NO));
                }
                return;
            }
            break;
        case WM_LBUTTONUP:
            if (dragging_) {
                const int from = pressRow_;
                const int to = RowAt(message.LParam);
                // The state is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at
                // once; that handler then has nothing to cancel. The source row was copied to from
                // beforehand.
                dragging_ = false;
                pressRow_ = -1;
                ReleaseCapture();
                // The target is tested again at the point of release, where RowAt may give -1 or a
                // row the last mouse move did not cover.
                if (CanDrop && CanDrop(from, to) && OnDrop) OnDrop(from, to);
                return;
            }
            pressRow_ = -1;
            break;
        case WM_CAPTURECHANGED:
            // Another window took the capture, so the drag is abandoned without a drop.
            if (dragging_ && static_cast<HWND>(message.LParam) != Handle()) {
                dragging_ = false;
                pressRow_ = -1;
            }
            break;
        default: break;
    }
    TListBox::WndProc(message);
}

TEditStyleListForm::TEditStyleListForm(TFormatStyleListInfo& info) : TStdDlgForm(492, 330), Edit(info) {
    SetCaption("Style");
    SetHelpTopic(12000);
    Buttons->ButtonIndexes = "021";
    Buttons->CreateButtons();
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(StylesLbl, 10, 8, 257, 16);
    StylesLbl.SetCaption("&Styles:");
    place(StyleLstBx, 10, 27, 257, 250);
    StyleLstBx.ItemHeight = ScaleDesign(17);
    place(ViewLbl, 280, 8, 200, 16);
    ViewLbl.SetCaption("View as ...");
    place(TreeBtn, 280, 27, 90, 18);
    TreeBtn.SetCaption("&tree");
    place(ListBtn, 380, 27, 90, 18);
    ListBtn.SetCaption("&list");
    viewGroup_ = {&TreeBtn, &ListBtn};
    TreeBtn.SetGroup(&viewGroup_);
    ListBtn.SetGroup(&viewGroup_);
    place(NewBtn, 280, 60, 96, 23);
    NewBtn.SetCaption("&New...");
    place(EditBtn, 384, 60, 96, 23);
    EditBtn.SetCaption("&Modify...");
    place(DelBtn, 280, 90, 96, 23);
    DelBtn.SetCaption("&Delete");
    place(ImportBtn, 384, 90, 96, 23);
    ImportBtn.SetCaption("&Import...");
    place(DescLbl, 280, 126, 200, 16);
    DescLbl.SetCaption("Description");
    place(DescStrLbl, 280, 144, 200, 133);
    DescStrLbl.NoPrefix = true;

    StyleLstBx.OnDrawItem = [this](TListBox& box, HDC dc, int index, const RECT& rect, bool selected) {
        // RebuildTree fills rows_ and the box one after the other, so a row drawn in between may
        // have no entry yet.
        if (index < 0 || index >= Integer(rows_.size())) return;
        const AnsiString& text = box.Item(index);
        const TRow& row = rows_[size_t(index)];
        // In the tree the styles the current one is based on, up to its
        // root, stand out in bold, as the program's tree views show the
        // path to their selected node.
        if (!FlatStyleList() && !selected && IsBaseOfCurrent(row.Style)) {
            SelectObject(dc, GetBoldDialogFont());
            SetTextColor(dc, RGB(0, 0, 128));
        }
        const int indent = ScaleDesign(14);
        // In the tree each row leaves room for the folding box of its
        // depth; a row with derived styles draws it, "+" while folded.
        int x = rect.left + 3 + row.Depth * indent;
        if (!FlatStyleList()) {
            if (row.HasChildren) {
                // An odd size gives the box a middle pixel for the strokes: 14 becomes 15, with 7
                // pixels on either side of the centre line.
                const int size = ScaleDesign(9) | 1;
                const int top = rect.top + (rect.bottom - rect.top - size) / 2;
                const RECT frame{x, top, x + size, top + size};
                FillSysColor(dc, frame, COLOR_WINDOW);
                FrameSysColor(dc, frame, COLOR_BTNSHADOW);
                const int mid = size / 2;
                FillSysColor(dc, RECT{x + 2, top + mid, x + size - 2, top + mid + 1}, COLOR_WINDOWTEXT);
                if (row.Collapsed)
                    FillSysColor(dc, RECT{x + mid, top + 2, x + mid + 1, top + size - 2}, COLOR_WINDOWTEXT);
            }
            // Rows without a box move on by the same amount, so the names at one depth line up.
            x += indent;
        }
        TextOut(dc, x, rect.top + 1, text.c_str(), static_cast<int>(text.size()));
    };
    StyleLstBx.OnPressRow = [this](int row, int x) {
        // A row without derived styles has an empty span, which the test for right <= left turns
        // away. Returning false passes the press on as an ordinary click.
        const auto [left, right] = FoldBoxSpan(row);
        if (FlatStyleList() || right <= left || x < left || x >= right) return false;
        SetCollapsed(rows_[size_t(row)].Style, !rows_[size_t(row)].Collapsed);
        return true;
    };
    StyleLstBx.OnFoldKey = [this](int row, int step) { FoldKey(row, step); };
    StyleLstBx.OnClick = [this](TListBox& box) {
        const int row = box.ItemIndex();
        if (row >= 0 && row < Integer(rows_.size())) Current = rows_[size_t(row)].Style;
        // The bases shown in bold follow the current style.
        box.Invalidate();
        UpdateControls();
    };
    StyleLstBx.CanDrop = [this](int from, int to) {
        return from >= 0 && to >= 0 && from < int(rows_.size()) && to < int(rows_.size()) &&
               CanDropStyle(rows_[size_t(from)].Style, rows_[size_t(to)].Style);
    };
    StyleLstBx.OnDrop = [this](int from, int to) {
        if (from >= 0 && to >= 0 && from < int(rows_.size()) && to < int(rows_.size()))
            DropStyle(rows_[size_t(from)].Style, rows_[size_t(to)].Style);
    };
    // A double click applies the style, as Apply does.
    StyleLstBx.OnDblClick = [this](TListBox& box) {
        if (!Buttons) return;
        // DlgButtonClick decides by the last button clicked and not by its sender, so the double
        // click has to set it first.
        Buttons->LastClicked = 2;
        DlgButtonClick(box);
    };
    const auto viewChange = [this](TCheckBox&) {
        const bool flat = ListBtn.Checked();
        // Both radio buttons share this handler. Nothing is rebuilt when the option already agrees
        // with them, as when the chosen button is clicked again.
        if (flat == FlatStyleList()) return;
        Options.Internal.Flags = flat ? (Options.Internal.Flags | ifStyleFlatList) : (Options.Internal.Flags & ~ifStyleFlatList);
        RebuildTree();
    };
    TreeBtn.OnClick = viewChange;
    ListBtn.OnClick = viewChange;
    NewBtn.OnClick = [this](TButton&) { NewBtnClick(); };
    EditBtn.OnClick = [this](TButton&) {
        if (Current >= 0) EditStyle(Current, 0);
    };
    DelBtn.OnClick = [this](TButton&) { DelStyleBtnClick(); };
    ImportBtn.OnClick = [this](TButton&) { ImportBtnClick(); };

    const Integer preset = Edit.Request().Style;
    // A request that names no style of this list opens the dialog without a selection.
    Current = preset >= 0 && preset < Edit.Styles().Count() ? preset : -1;
    RebuildTree();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Folding is remembered by stored name and not by index, so it stays with the style when deletions
// or imports move the indexes.
bool TEditStyleListForm::IsCollapsed(Integer style) const {
    const TStyleList& list = Edit.Styles();
    return style >= 0 && style < list.Count() && collapsed_.count(list[style]->StoredName) != 0;
}

void TEditStyleListForm::SetCollapsed(Integer style, bool collapsed) {
    const TStyleList& list = Edit.Styles();
    if (FlatStyleList() || style < 0 || style >= list.Count() || collapsed == IsCollapsed(style)) return;
    // CanBeBase is false when Current derives from the style being folded. Unless the selection
    // moves up to that style, RebuildTree would unfold the branch again at once to show Current.
    if (collapsed) {
        collapsed_.insert(list[style]->StoredName);
        // The current style folded away under it hands the selection on.
        if (Current >= 0 && Current < list.Count() && Current != style && !Edit.CanBeBase(style, Current))
            Current = style;
    } else {
        collapsed_.erase(list[style]->StoredName);
    }
    RebuildTree();
}

// Walks up from the style's base and unfolds each one. With C based on B and B on A, asking for C
// unfolds B and A but leaves C as it is. The seen marks end the walk if the bases form a loop.
void TEditStyleListForm::UnfoldBasesOf(Integer style) {
    const TStyleList& list = Edit.Styles();
    std::vector<bool> seen(size_t(list.Count()), false);
    for (Integer s = style >= 0 && style < list.Count() ? list[style]->BaseStyle : -1;
         s >= 0 && s < list.Count() && !seen[size_t(s)]; s = list[s]->BaseStyle) {
        seen[size_t(s)] = true;
        collapsed_.erase(list[s]->StoredName);
    }
}

// Must agree with the drawing code, which places the box at 3 plus 14 for each depth, scaled.
// Unscaled, depth 2 gives 31 up to 42, two pixels wider than the 9-pixel box, which makes it
// easier to hit.
std::pair<int, int> TEditStyleListForm::FoldBoxSpan(int row) const {
    if (row < 0 || row >= Integer(rows_.size()) || !rows_[size_t(row)].HasChildren) return {0, 0};
    const int left = 3 + rows_[size_t(row)].Depth * ScaleDesign(14);
    return {left, left + ScaleDesign(11)};
}

void TEditStyleListForm::FoldKey(int row, int step) {
    if (FlatStyleList() || row < 0 || row >= Integer(rows_.size())) return;
    // The row is copied because SetCollapsed rebuilds rows_, which would leave a reference
    // dangling.
    const TRow r = rows_[size_t(row)];
    if (step > 0) {
        if (r.HasChildren) SetCollapsed(r.Style, false);
    } else if (r.HasChildren && !r.Collapsed) {
        SetCollapsed(r.Style, true);
    } else {
        // Left on a folded or childless row goes to its base.
        const Integer base = Edit.Styles()[r.Style]->BaseStyle;
        // A root has no base to go to, so the key does nothing there.
        if (base < 0 || base >= Edit.Styles().Count()) return;
        Current = base;
        RebuildTree();
    }
}

bool TEditStyleListForm::CanDropStyle(Integer style, Integer target) const {
    const TStyleList& list = Edit.Styles();
    if (FlatStyleList() || style < 0 || style >= list.Count() || target < 0 || target >= list.Count()) return false;
    // Dropping a style on itself or on the base it already has would change nothing, and CanBeBase
    // rules out a target that would close a loop.
    return target != style && list[style]->BaseStyle != target && Edit.CanBeBase(style, target);
}

bool TEditStyleListForm::DropStyle(Integer style, Integer target) {
    if (!CanDropStyle(style, target) || !Edit.Rebase(style, target)) return false;
    // Selecting the moved style makes RebuildTree unfold its new bases, so it is visible where it
    // was dropped.
    Current = style;
    RebuildTree();
    return true;
}

// The box must receive its items in the order of rows_, since clicks, drops and drawing all use
// the row number as an index into it.
void TEditStyleListForm::RebuildTree() {
    const TStyleList& list = Edit.Styles();
    rows_.clear();
    if (FlatStyleList()) {
        for (Integer s : StylesByName(list)) rows_.push_back({s, 0});
    } else {
        // The current style always shows.
        UnfoldBasesOf(Current);
        rows_ = BuildStyleTree(list, collapsed_);
    }
    StyleLstBx.DragEnabled = !FlatStyleList();
    StyleLstBx.Clear();
    int selected = -1;
    for (const TRow& row : rows_) {
        // The count before the item is added is the row it will get. If Current has no row,
        // selected stays -1 and the selection is cleared.
        if (row.Style == Current) selected = StyleLstBx.Count();
        StyleLstBx.AddItem(list[row.Style]->DisplayName, row.Style);
    }
    StyleLstBx.SetItemIndex(selected);
    // The box scrolls only when the selected row is out of view, and then puts it about halfway
    // down: row 40 with 14 rows showing makes row 33 the top one.
    if (selected >= 0 && (selected < StyleLstBx.TopIndex() || selected >= StyleLstBx.TopIndex() + StyleLstBx.Rows()))
        StyleLstBx.SetTopIndex(selected - StyleLstBx.Rows() / 2);
    UpdateControls();
}

bool TEditStyleListForm::IsBaseOfCurrent(Integer style) const {
    const TStyleList& list = Edit.Styles();
    if (Current < 0 || Current >= list.Count()) return false;
    // The chain ends at a style without a base; its length bounds a cycle
    // a damaged list might hold.
    Integer base = list[Current]->BaseStyle;
    for (Integer steps = 0; base >= 0 && base < list.Count() && steps < list.Count(); ++steps) {
        if (base == style) return true;
        base = list[base]->BaseStyle;
    }
    return false;
}

void TEditStyleListForm::UpdateControls() {
    // Current can be -1, and an index past the end is caught as well, so Modify, Delete and Apply
    // are available only for a style that exists.
    const bool current = Current >= 0 && Current < Edit.Styles().Count();
    // Descriptions are UTF-8; the label draws the system code page.
    DescStrLbl.SetCaption(current ? Utf8ToAnsi(Edit.Styles()[Current]->GetDescription(true)) : AnsiString());
    (FlatStyleList() ? ListBtn : TreeBtn).Select();
    EditBtn.SetEnabled(current);
    DelBtn.SetEnabled(current);
    if (TDlgButton* apply = Buttons->Buttons[2]) apply->SetEnabled(current);
}

bool TEditStyleListForm::EditStyle(Integer index, Byte flags) {
    TStyleList& list = Edit.Styles();
    if (index < 0 || index >= list.Count()) return false;
    // The edit dialog writes to its style with each change, so it gets a copy that belongs to the
    // same list. Cancel then just drops the copy.
    TStyle copy(&list, *list[index]);
    copy.ParFormat[psStyle] = list[index]->ParFormat[psStyle];
    if (!ExecuteEditStyleDialog(copy, index, flags)) return false;
    list[index]->Assign(copy);
    // The style slot of a paragraph style holds its own index, so it is set again after the whole
    // format has been assigned.
    list[index]->ParFormat[psStyle] = index;
    Edit.MarkChanged(index);
    // The edit may have changed the name, so the built-in styles are identified anew.
    if (StyleManager) StyleManager->IdentifyBuiltInStyles(list);
    RebuildTree();
    return true;
}

void TEditStyleListForm::NewBtnClick() {
    // The edit dialog needs a style with a place in the list, so the new one is added first and
    // dropped again if the user cancels.
    const Integer index = Edit.AddNewStyle();
    if (EditStyle(index, esNewStyle)) {
        Current = index;
        // EditStyle has already rebuilt the rows, but with the old selection; this second pass
        // selects the new style and unfolds its bases.
        RebuildTree();
    } else {
        Edit.DropNewStyle(index);
    }
}

void TEditStyleListForm::DelStyleBtnClick() {
    if (Edit.DeleteStyleAsking(Current, false)) RebuildTree();
}

void TEditStyleListForm::ImportBtnClick() {
    TDoc* doc = Edit.Styles().Doc();
    if (!doc) return;
    TTemplateDoc source;
    std::vector<Integer> chosen;
    // The chosen indexes refer to the styles of source, which therefore has to live until
    // ImportStyles has finished with them.
    if (!ExecuteImportStylesDialog(*doc, source, chosen) || !source.Doc->Styles) return;
    if (Edit.ImportStyles(*source.Doc->Styles, chosen, true, Current)) RebuildTree();
}

bool TEditStyleListForm::ValidateStyles() {
    const Integer duplicate = Edit.FindDuplicateName();
    if (duplicate >= 0) {
        ShowInfoMessage(Format("The style list contains several styles with the same \"%s\" name. Duplicate names are "
                               "not allowed. Please rename style(s).",
                               Edit.Styles()[duplicate]->DisplayName));
        Current = duplicate;
        RebuildTree();
        // A built-in style can be one of the duplicates, so its name is made editable here.
        EditStyle(duplicate, esNameEditable);
        // The result is false even after a successful rename. The dialog stays open and the next
        // attempt checks the whole list again, which finds further duplicates one by one.
        return false;
    }
    // Two styles may share a hot key when the user says so.
    const auto [first, second] = Edit.FindSharedHotKey();
    // A negative first index means that no two styles share a key.
    if (first < 0) return true;
    const TStyleList& list = Edit.Styles();
    const Integer key = list[second]->HotKey;
    const AnsiString text = Format("Styles \"%s\" and \"%s\" have same hot key (%s).", list[first]->DisplayName,
                                   list[second]->DisplayName, KeyCodeToText(key));
    return ShowMessageDlg(text, mtWarning, mbIgnore | mbCancel) == MessageDlgButtonResult(6);
}

void TEditStyleListForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    const Byte kind = Buttons->LastClicked;
    // This button leaves without validation, as its changes are to be discarded.
    if (kind == 1) return;
    if (!ValidateStyles()) {
        ModalResult = 0;
        return;
    }
    // Button 2 asks for the current style to be applied as well; otherwise -1 leaves the request
    // with the changes to the list alone. Both end with result 1, so the caller tells them apart
    // by Style.
    Edit.Request().Style = kind == 2 ? Current : -1;
    ModalResult = 1;
}

bool ExecuteStyleListDialog(TDoc& doc, TFormatStyleListInfo& info) {
    // The definitions are saved before the dialog opens, since a later copy could already contain
    // changes made through the List dialog.
    const std::vector<std::unique_ptr<TAutoList>> saved = SaveListDefinitions(doc);
    TStyleListEdit::MakeWorkingCopy(doc, info);
    auto form = std::make_unique<TEditStyleListForm>(info);
    const bool ok = form->ShowModal() == 1;
    // Without changes the working copy is dropped even after OK, so that applying a style does not
    // also replace the document's style list.
    if (!ok || form->Edit.Unchanged()) info.NewStyles.reset();
    if (!ok) info.Style = -1;
    // Definitions changed in place go back; on OK the request carries the
    // changed ones, for the style-list operation to change them undoably.
    if (ok) TakeChangedListDefinitions(doc, saved, info);
    else RestoreListDefinitions(doc, saved);
    return ok;
}
