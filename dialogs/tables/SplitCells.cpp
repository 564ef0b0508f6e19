// The Split Cells dialog.

#include "dialogs/tables/SplitCells.h"

#include <algorithm>
#include <map>
#include <memory>

#include "dialogs/tables/TableDialogLayout.h"
#include "document/model/tables/TableMap.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"

// Asks how many columns and rows the selected table cells are to be split into, and refuses a
// column count that would overfill a row. ExecuteSplitCellsDialog builds the form from the last
// stored counts, shows it modally and stores the new counts after OK. On OK both edits are
// validated before FitsRows runs, because FitsRows works with the value of the column edit.
const char* const SplitCellsLimitMessage = "This operation would exceed the maximum number of columns in a table row.";

TSplitCellsForm::TSplitCellsForm(TDoc& doc, Integer columns, Integer rows) : TStdDlgForm(200, 134), Doc(doc) {
    SetCaption("Split Cells");
    PlaceDesigned(ColLbl, *this, 16, 12, 170, 16);
    ColLbl.SetCaption("Number of &columns:");
    PlaceDesigned(ColEdt, *this, 16, 30, 80, 21);
    PlaceDesigned(RowLbl, *this, 16, 60, 170, 16);
    RowLbl.SetCaption("Number of &rows:");
    PlaceDesigned(RowEdt, *this, 16, 78, 80, 21);
    for (TUpDownEdit* e : {&ColEdt, &RowEdt}) {
        e->SetNrOfDigitsAfterSeparator(0);
        e->Min = 1;
        e->Max = MaxTableCells;
        e->Increment = 1;
        e->Loaded();
    }
    ColEdt.SetValue(std::clamp<Integer>(columns, 1, MaxTableCells));
    RowEdt.SetValue(std::clamp<Integer>(rows, 1, MaxTableCells));
    CenterTableDialog(*this);
    ColEdt.SetFocus();
}

bool TSplitCellsForm::FitsRows(Integer columns) const {
    TTableMap map;
    // A split into one column adds no cells, and without a table to read there is no row to count,
    // so both cases pass.
    if (columns < 2 || !ReadSelectionTable(Doc, map)) return true;
    std::map<Integer, Integer> counts;
    for (const TCellRef& cell : SelectedCells(Doc, map)) {
        const TTableMapRow& row = map.Rows[static_cast<std::size_t>(cell.Row)];
        if (cell.Cell >= row.UsableCells()) continue;
        auto [at, fresh] = counts.try_emplace(cell.Row, row.Record.UsedCells());
        // One cell becomes several, a gain of columns - 1. In a row of 60 cells with two selected
        // and 3 columns asked, the count goes to 62, then 64, and the split is refused.
        at->second += columns - 1;
        if (at->second > MaxTableCells) return false;
    }
    return true;
}

void TSplitCellsForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1) return;
    if (!ColEdt.ReportInvalidValue() || !RowEdt.ReportInvalidValue()) {
        ModalResult = 0;
    } else if (!FitsRows(ColEdt.Value())) {
        ShowWarningMessage(SplitCellsLimitMessage);
        ModalResult = 0;
    }
}

bool ExecuteSplitCellsDialog(TDoc& doc, Integer& columns, Integer& rows) {
    auto form = std::make_unique<TSplitCellsForm>(doc, Options.Internal.SplitCellsCols, Options.Internal.SplitCellsRows);
    if (form->ShowModal() != 1) return false;
    columns = form->ColEdt.Value();
    rows = form->RowEdt.Value();
    Options.Internal.SplitCellsCols = columns;
    Options.Internal.SplitCellsRows = rows;
    return true;
}
