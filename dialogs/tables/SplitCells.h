#pragma once
// The Split Cells dialog: how many columns and rows each selected cell
// becomes. OK refuses a split that would give a row more than 63 cells.

#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

class TSplitCellsForm : public TStdDlgForm {
public:
    TSplitCellsForm(TDoc& doc, Integer columns, Integer rows);

    TDoc& Doc;
    TLabel ColLbl, RowLbl;
    TUpDownEdit ColEdt, RowEdt;

    // Whether splitting the selected cells (the caret's) into that many
    // columns keeps every row within 63 cells.
    bool FitsRows(Integer columns) const;
    void DlgButtonClick(TControl& sender) override;
};

// Presets from and, on OK, stores in the "SplitCellsCols"/"SplitCellsRows"
// options; true on OK.
bool ExecuteSplitCellsDialog(TDoc& doc, Integer& columns, Integer& rows);

extern const char* const SplitCellsLimitMessage;
