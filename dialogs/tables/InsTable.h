#pragma once
// The Insert Table dialog, also "Convert Text to Table" on a selection:
// the number of columns and rows of a new table, or the columns and the
// separator the selected paragraphs are split at (detected from the text:
// a tab, comma or hyphen that every paragraph holds equally often, else
// one paragraph per cell).

#include "foundation/controls/EditW.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

#include <vector>

class TDoc;

// Separator codes of the conversion: paragraph end marks, tab, comma;
// any other value is the character itself.
constexpr Integer TableSeparatorParagraphs = 2;
constexpr Integer TableSeparatorTab = 9;
constexpr Integer TableSeparatorComma = 44;

class TInsTableForm : public TStdDlgForm {
public:
    // convert: the selected paragraphs of doc become the table.
    TInsTableForm(TDoc& doc, bool convert);

    TDoc& Doc;
    const bool Convert;

    // The chosen separator code (Convert only).
    Integer Separator() const;
    // How often the separator occurs in each selected paragraph (the
    // hyphen counts the non-breaking hyphen and the dashes too).
    std::vector<Integer> CountSeparators(Integer separator) const;

    void DlgButtonClick(TControl& sender) override;
    // "Default Properties": its menu of Edit (EditDefaults set, the dialog
    // closed with Cancel) and Restore (the default-table document deleted
    // after a confirmation).
    void DefBtnClick();
    void EditDefaultsClick();
    void RestoreDefaultsClick();

    // Set by Edit: the caller opens the default-table document.
    bool EditDefaults = false;

    TLabel SeparateLbl, ColLbl, RowLbl;
    TButton DefBtn;
    TRadioButton ParRadBtn, TabRadBtn, CommaRadBtn, OtherRadBtn;
    TEditW OtherEdt;
    TUpDownEdit ColEdt, RowEdt;

private:
    void DetectSeparator();
    void Recalculate(bool columnsTyped);

    std::vector<TRadioButton*> separatorGroup_;
    bool ready_ = false;
};

// The dialog on doc: without a selection the size of a new table (preset
// from and, on OK, stored in the "InsTableCols"/"InsTableRows" options);
// with one the conversion's columns, rows and separator code. True on OK;
// editDefaults tells that the user asked to edit the default properties.
bool ExecuteInsertTableDialog(TDoc& doc, Integer& columns, Integer& rows, Integer& separator, bool& editDefaults);
