#pragma once
// The "Tabs" dialog: the stops of a private tab table (at most 50), each
// with its position, alignment and leader, and optionally the document's
// default tab width. The caller gets back the index of the tab manager's
// shared table equal to the edited one (-1 for no stops); the shared
// tables are only ever added to.

#include <vector>

#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "foundation/styles/TabTable.h"
#include "platform/gui/Button.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TTabManager;

// What the Tabs dialog edits; Reserved passes through unchanged.
struct TTabsDialogData {
    Integer DefaultTabWidth = 720;  // twips
    Integer TabTable = -1;          // shared table index; -1 none
    Integer Reserved = 0;
    bool operator==(const TTabsDialogData&) const = default;
};

class TEditTabsForm : public TStdDlgForm {
public:
    // selectIndex: the list row chosen first (UndefinedAttr: the first).
    TEditTabsForm(const TTabsDialogData& data, TTabManager& manager, Integer selectIndex, bool hideDefaultWidth);

    TTabsDialogData Data;
    // The stops being edited, sorted by position.
    TTabTable Table;

    // The list row chosen, -1 when the table is empty.
    int Selected() const { return TabStopLstBx.ItemIndex(); }
    // Add, Modify and Delete as their buttons run them (Add and Modify ask
    // for the position in the "Tab position" dialog).
    void AddTabStop();
    void ModifyTabStop();
    void DeleteTabStop();

    // OK keeps the dialog open while the default width is no valid number.
    void DlgButtonClick(TControl& sender) override;
    // After OK: Data takes the default width (when shown) and the index of
    // the shared table equal to Table.
    void TakeResult();

    TLabel TabStopLbl, DefTabStopLbl;
    TListBox TabStopLstBx;
    TUpDownEdit DefTabStopUpDnEdt;
    TGroupBox AlignGrpBx, LeaderGrpBx;
    TRadioButton LeftAlignRadBtn, CenterAlignRadBtn, RightAlignRadBtn, DecimalAlignRadBtn, BarAlignRadBtn;
    TRadioButton NoneLeaderRadBtn, DotsLeaderRadBtn, HyphenLeaderRadBtn, UlineLeaderRadBtn;
    TButton AddTabStopBtn, EditTabStopBtn, DelTabStopBtn;

private:
    // Refills the list from the table and selects the stop at the position
    // (UndefinedAttr or none there: the first row).
    void FillList(Integer selectPosition);
    // Enables and checks the buttons for the table and its chosen stop.
    void RefreshControls();
    // A kind or leader button was turned on: the chosen stop takes them.
    void KindOrLeaderClicked(TCheckBox& sender);
    void ReplaceSelected(Cardinal stop);
    // After Add, Modify and Delete.
    void FocusList();

    TTabManager& manager_;
    bool hideDefaultWidth_;
    bool refreshing_ = false;
    std::vector<TRadioButton*> kinds_, leaders_;
};

// Runs the Tabs dialog on the record (help topic 11000); on OK the record
// takes the default width (unchanged when hideDefaultWidth) and the index
// of the shared table equal to the edited stops, and true is returned.
bool ExecuteTabsDialog(TTabsDialogData& data, TTabManager& manager, Integer selectIndex, Byte hideDefaultWidth);
