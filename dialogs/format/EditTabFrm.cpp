// The "Tabs" dialog.

#include "dialogs/format/EditTabFrm.h"

#include <algorithm>
#include <memory>

#include "dialogs/format/EditTabStopFrm.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/TabManager.h"
#include "foundation/tables/MeasureUnits.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"

namespace {


// Edits a private copy of a tab table and, on OK, hands back the index of an equal shared table.
// Table is the master: its order gives the list rows, and a row number is used directly as a stop
// index, so it must stay sorted. The editing methods change Table, then call FillList to rebuild
// the rows and RefreshControls to make the radio buttons follow the chosen stop. ExecuteTabsDialog
// drives the form and calls TakeResult after acceptance, so a cancelled dialog leaves the caller's
// record and the tab manager as they were.
constexpr Integer MaxDefaultTabWidth = 31680;

// Indexed by a stop's kind, in the same order as the alignment buttons in the constructor.
const char* const TabKindNames[] = {"left", "center", "right", "decimal", "bar"};
const char* const TabLeaderNames[] = {"", ", dots", ", hyphens", ", underline"};

}  // namespace

TEditTabsForm::TEditTabsForm(const TTabsDialogData& data, TTabManager& manager, Integer selectIndex,
                             bool hideDefaultWidth)
    : TStdDlgForm(420, 262), Data(data), manager_(manager), hideDefaultWidth_(hideDefaultWidth) {
    SetCaption("Tabs");
    SetHelpTopic(11000);
    // Assign fills the form's own table, so editing does not touch the shared one. With no table
    // for the index, the dialog starts without stops.
    if (const TTabTable* shared = manager_.Table(Data.TabTable)) Table.Assign(*shared);
    Table.Sort();

    const auto place = [](TControl& c, TWinControl& parent, int x, int y, int w, int h) { PlaceDesigned(c, parent, x, y, w, h); };
    // Each label stands just before its control, so its key reaches it.
    place(TabStopLbl, *this, 8, 8, 150, 16);
    TabStopLbl.SetCaption("&Tab positions:");
    place(TabStopLstBx, *this, 8, 26, 150, 150);
    TabStopLstBx.OnClick = [this](TListBox&) { RefreshControls(); };
    TabStopLstBx.OnDblClick = [this](TListBox&) { ModifyTabStop(); };
    place(DefTabStopLbl, *this, 8, 186, 150, 16);
    DefTabStopLbl.SetCaption("Default tab &positions:");
    place(DefTabStopUpDnEdt, *this, 8, 204, 90, 21);

    place(AlignGrpBx, *this, 170, 8, 152, 116);
    AlignGrpBx.SetCaption("Alignment");
    place(LeaderGrpBx, *this, 170, 130, 152, 96);
    LeaderGrpBx.SetCaption("Leader");
    struct TRadio {
        TRadioButton& Button;
        const char* Caption;
    };
    // The order matters: a button's place in kinds_ or leaders_ is the number stored in the stop,
    // so right is kind 2 and hyphens is leader 2.
    const TRadio kinds[] = {{LeftAlignRadBtn, "&left"},
                            {CenterAlignRadBtn, "&center"},
                            {RightAlignRadBtn, "&right"},
                            {DecimalAlignRadBtn, "d&ecimal"},
                            {BarAlignRadBtn, "&bar"}};
    const TRadio leaders[] = {{NoneLeaderRadBtn, "&1 none"},
                              {DotsLeaderRadBtn, "&2 .........."},
                              {HyphenLeaderRadBtn, "&3 ----------"},
                              {UlineLeaderRadBtn, "&4 ______"}};
    int y = 18;
    for (const TRadio& r : kinds) {
        place(r.Button, AlignGrpBx, 10, y, 130, 18);
        r.Button.SetCaption(r.Caption);
        r.Button.OnClick = [this](TCheckBox& sender) { KindOrLeaderClicked(sender); };
        kinds_.push_back(&r.Button);
        y += 19;
    }
    y = 18;
    for (const TRadio& r : leaders) {
        place(r.Button, LeaderGrpBx, 10, y, 130, 18);
        r.Button.SetCaption(r.Caption);
        r.Button.OnClick = [this](TCheckBox& sender) { KindOrLeaderClicked(sender); };
        leaders_.push_back(&r.Button);
        y += 19;
    }

    const struct {
        TButton& Button;
        const char* Caption;
        int X;
    } buttons[] = {{AddTabStopBtn, "&Add...", 8}, {EditTabStopBtn, "&Modify...", 88}, {DelTabStopBtn, "&Delete", 168}};
    for (const auto& b : buttons) {
        place(b.Button, *this, b.X, 234, 74, 22);
        b.Button.SetCaption(b.Caption);
    }
    AddTabStopBtn.OnClick = [this](TButton&) { AddTabStop(); };
    EditTabStopBtn.OnClick = [this](TButton&) { ModifyTabStop(); };
    DelTabStopBtn.OnClick = [this](TButton&) { DeleteTabStop(); };

    AnsiString suffix;
    GetUnitSuffix(suffix);
    DefTabStopUpDnEdt.SetNrOfDigitsAfterSeparator(2);
    DefTabStopUpDnEdt.SetTailString(suffix);
    DefTabStopUpDnEdt.Min = TwipsToUnitHundredths(MinTabPosition);
    DefTabStopUpDnEdt.Max = TwipsToUnitHundredths(MaxDefaultTabWidth);
    DefTabStopUpDnEdt.Increment = 10;
    DefTabStopUpDnEdt.Loaded();
    // The check is off while the starting value goes in, so a width outside Min and Max is shown
    // as it is; it is on again for what the user enters.
    DefTabStopUpDnEdt.RangeCheck = false;
    DefTabStopUpDnEdt.SetValue(TwipsToUnitHundredths(Data.DefaultTabWidth));
    DefTabStopUpDnEdt.RangeCheck = true;
    DefTabStopLbl.SetVisible(!hideDefaultWidth_);
    DefTabStopUpDnEdt.SetVisible(!hideDefaultWidth_);

    // Must come after the edit is set up: FillList formats the positions with that edit, using its
    // digits and unit suffix, even when the edit is hidden.
    FillList(UndefinedAttr);
    // An index outside the list is ignored, which leaves the first row chosen by FillList.
    if (selectIndex != UndefinedAttr && selectIndex >= 0 && selectIndex < TabStopLstBx.Count())
        TabStopLstBx.SetItemIndex(selectIndex);
    RefreshControls();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TEditTabsForm::FillList(Integer selectPosition) {
    TabStopLstBx.Clear();
    // Row 0 is the fallback, and -1 stands for an empty table. The loop replaces it when a stop
    // sits at the wanted position.
    int select = Table.Count() > 0 ? 0 : -1;
    for (Integer i = 0; i < Table.Count(); ++i) {
        Integer position = 0, kind = 0, leader = 0;
        UnpackTabStop(Table.Stop(i), position, kind, leader);
        AnsiString row = DefTabStopUpDnEdt.FormatValue(TwipsToUnitHundredths(position));
        row += "  ";
        // A kind outside the known range is listed as left, which keeps the index inside the name
        // array.
        row += kind >= 0 && kind <= tkBar ? TabKindNames[kind] : TabKindNames[tkLeft];
        if (kind != tkBar && leader > 0 && leader <= 3) row += TabLeaderNames[leader];
        TabStopLstBx.AddItem(row, static_cast<std::intptr_t>(Table.Stop(i)));
        if (position == selectPosition) select = static_cast<int>(i);
    }
    TabStopLstBx.SetItemIndex(select);
}

void TEditTabsForm::RefreshControls() {
    // Checking a button from code can run its OnClick. The flag makes KindOrLeaderClicked return
    // at once, so half-updated buttons are not written back into the stop.
    refreshing_ = true;
    const bool any = Table.Count() > 0;
    const int row = Selected();
    // With no valid row, 0 stands in for the stop, so the kind and leader can still be unpacked
    // below.
    const Cardinal stop = any && row >= 0 && row < Table.Count() ? Table.Stop(row) : 0;
    const Integer kind = TabStopKind(stop);
    const bool bar = any && kind == tkBar;
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        kinds_[i]->SetEnabled(any);
        kinds_[i]->SetChecked(any && static_cast<Integer>(i) == std::min<Integer>(kind, tkBar));
    }
    // A leader above 3 has no button and is shown as none; the stop itself is not changed by this.
    const Integer leader = TabStopLeader(stop) <= 3 ? TabStopLeader(stop) : 0;
    for (std::size_t i = 0; i < leaders_.size(); ++i) {
        // A bar stop shows no leader, so the whole group is disabled and cleared for it.
        leaders_[i]->SetEnabled(any && !bar);
        leaders_[i]->SetChecked(any && !bar && static_cast<Integer>(i) == leader);
    }
    EditTabStopBtn.SetEnabled(any);
    DelTabStopBtn.SetEnabled(any);
    refreshing_ = false;
}

// Rebuilds the table from a copy of its stops with one exchanged. The new stop must have the
// position of the old one, as it does from KindOrLeaderClicked: then the order still holds without
// a sort and the row number stays the same.
void TEditTabsForm::ReplaceSelected(Cardinal stop) {
    const int row = Selected();
    if (row < 0 || row >= Table.Count()) return;
    std::vector<Cardinal> stops = Table.Stops();
    stops[static_cast<std::size_t>(row)] = stop;
    Table.Clear();
    for (Cardinal s : stops) Table.AddTab(s);
    FillList(TabStopPosition(stop));
    TabStopLstBx.SetItemIndex(row);
}

void TEditTabsForm::KindOrLeaderClicked(TCheckBox& sender) {
    // Turning a button off is half of another one going on.
    if (refreshing_ || !sender.Checked()) return;
    const int row = Selected();
    if (row < 0 || row >= Table.Count()) return;
    Integer position = 0, kind = 0, leader = 0;
    UnpackTabStop(Table.Stop(row), position, kind, leader);
    const bool wasBar = kind == tkBar;
    // Both groups are read, whichever was clicked. For a center stop with dots, clicking right
    // gives kind 2 and keeps leader 1.
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i]->Checked()) kind = static_cast<Integer>(i);
    // A bar has no leader of its own: a stop that was one keeps the leader
    // it had before.
    if (!wasBar)
        for (std::size_t i = 0; i < leaders_.size(); ++i)
            if (leaders_[i]->Checked()) leader = static_cast<Integer>(i);
    ReplaceSelected(MakeTabStop(position, kind, leader));
    // Needed after a change of kind: turning a stop into a bar disables the leader buttons, and
    // turning it back enables them with the kept leader checked.
    RefreshControls();
}

void TEditTabsForm::AddTabStop() {
    if (Table.Count() >= MaxTabStopsPerTable) {
        ShowInfoMessage(Format("The Number of Tab Positions in a Tab Table cannot exceed %d.", MaxTabStopsPerTable));
        return;
    }
    // An undefined stop makes the position dialog open with an empty edit.
    Integer stop = UndefinedAttr;
    if (!ExecuteTabPositionDialog(stop)) return;
    const Integer position = TabStopPosition(static_cast<Cardinal>(stop));
    // At a position already taken nothing is added; the existing stop keeps its alignment and
    // leader and is merely selected.
    if (!Table.HasTabAt(position)) {
        Table.AddTab(MakeTabStop(position, tkLeft, 0));
        Table.Sort();
    }
    FillList(position);
    RefreshControls();
    FocusList();
}

void TEditTabsForm::ModifyTabStop() {
    const int row = Selected();
    if (row < 0 || row >= Table.Count()) return;
    const Cardinal old = Table.Stop(row);
    Integer stop = static_cast<Integer>(old);
    if (!ExecuteTabPositionDialog(stop)) return;
    const Integer position = TabStopPosition(static_cast<Cardinal>(stop));
    // The old stop is removed before the test, otherwise an unchanged position would count as
    // taken. If the new position belongs to another stop, that one stays and the moved stop is
    // merged into it.
    Table.DeleteTabAt(TabStopPosition(old));
    if (!Table.HasTabAt(position)) {
        // The position dialog returns a left stop without leader, so the alignment and leader come
        // from the old stop.
        Table.AddTab(MakeTabStop(position, TabStopKind(old), TabStopLeader(old)));
        Table.Sort();
    }
    FillList(position);
    RefreshControls();
    FocusList();
}

void TEditTabsForm::DeleteTabStop() {
    const int row = Selected();
    if (row < 0 || row >= Table.Count()) return;
    Table.DeleteTabAt(TabStopPosition(Table.Stop(row)));
    // No position is asked for, so the selection goes to the first row, or to none when the table
    // is now empty.
    FillList(UndefinedAttr);
    RefreshControls();
    FocusList();
}

void TEditTabsForm::FocusList() {
    // The list shows the stop just chosen, and Enter there closes the
    // dialog, as a focused button would run again instead.
    if (HandleAllocated() && IsWindowVisible(Handle())) TabStopLstBx.SetFocus();
}

void TEditTabsForm::DlgButtonClick(TControl& sender) {
    // The base class sets ModalResult first; putting it back to 0 keeps the dialog open. A hidden
    // width is not checked, as the user could not correct it.
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult == 1 && !hideDefaultWidth_ && !DefTabStopUpDnEdt.ReportInvalidValue()) ModalResult = 0;
}

void TEditTabsForm::TakeResult() {
    // The width is taken only when the edit shows another value than the
    // one it came with, so the rounding of the unit never moves a width
    // that was not edited.
    if (!hideDefaultWidth_ && DefTabStopUpDnEdt.IsValueValid() &&
        DefTabStopUpDnEdt.Value() != TwipsToUnitHundredths(Data.DefaultTabWidth))
        Data.DefaultTabWidth = UnitHundredthsToTwips(DefTabStopUpDnEdt.Value());
    // The lookup may add a table to the manager, so it waits until the dialog has been accepted.
    Data.TabTable = manager_.GetTableIndex(Table);
}

bool ExecuteTabsDialog(TTabsDialogData& data, TTabManager& manager, Integer selectIndex, Byte hideDefaultWidth) {
    auto form = std::make_unique<TEditTabsForm>(data, manager, selectIndex, hideDefaultWidth != 0);
    if (form->ShowModal() != 1) return false;
    form->TakeResult();
    // The whole record is copied back, including the fields the dialog did not change.
    data = form->Data;
    return true;
}
