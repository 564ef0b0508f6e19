#pragma once
// The Print dialog (TPrintDlgForm): the printer and its facts, print to
// file, the print range (all pages, the current page, the selection, typed
// page ranges), reverse order, the odd/even filter, two-sided printing
// with the printer's options, booklets and their size, cut lines, copies
// and collation, pages per sheet and the actual paper size. OK checks the
// ranges and the two-sided answers, stores the choices in the print
// options and fills TPrintChoices.

#include <vector>

#include "document/layout/printing/DocPrint.h"
#include "foundation/controls/EditW.h"
#include "platform/gui/RadioButton.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/rtl/StringList.h"

class TDoc;

class TPrintDlgForm : public TStdDlgForm {
public:
    // answers: the stored two-sided answers list, edited by the dialog.
    TPrintDlgForm(TDoc& doc, TStringList& answers);

    void DlgButtonClick(TControl& sender) override;
    // The checks and the storing of OK; false keeps the dialog open.
    bool Confirm();
    // The booklet box was clicked.
    void BookletsChanged();
    // The pages-per-sheet choice changed.
    void PagesPerSheetChanged();
    // Runs the two-sided wizard for the chosen printer; true on OK.
    bool EditDuplexAnswers();

    TPrintChoices Choices;
    // Confirm ran and accepted the choices.
    bool Confirmed = false;

    TLabel PrinterLbl;
    TComboBox PrinterBox;
    TLabel StatusLbl, TypeLbl, WhereLbl, CommentLbl;
    TCheckBox PrintToFileChk;
    TEditW FileEdt;
    TRadioButton AllRad, CurrentRad, SelectionRad, PagesRad;
    TEditW PagesEdt;
    TLabel PagesHintLbl;
    TCheckBox ReverseChk;
    TLabel FilterLbl;
    TComboBox FilterBox;
    TCheckBox TwoSidedChk;
    TButton OptionsBtn;
    TCheckBox BookletsChk;
    TComboBox BookletSizeBox;
    TLabel BookletSizeLbl;
    TCheckBox CutLinesChk;
    TLabel CopiesLbl;
    TEditW CopiesEdt;
    TCheckBox CollateChk;
    TLabel PagesPerSheetLbl;
    TComboBox PagesPerSheetBox;
    TLabel PaperLbl;
    TComboBox PaperBox;

private:
    void PrinterChanged();
    void UpdatePagesPerSheetLabel();
    void FillPagesPerSheet(bool bookletsOnly, Integer select);
    Integer ChosenPagesPerSheet() const;
    // The two-sided answers of the chosen printer when two-sided printing
    // is checked (asking for them when the printer has none yet); false
    // when the user cancelled the wizard.
    bool LoadDuplexAnswers();
    bool ConfirmPaperForTwoSided();

    TDoc& doc_;
    TStringList& answers_;
    Integer printable_ = 0;
    std::vector<TRadioButton*> range_;
    bool savedTwoSided_ = false;
    bool savedCollate_ = true;
    Integer savedPagesPerSheet_ = 0;
};

// Runs the Print dialog; true with the choices when printing is to go on.
// With the "NoPrintDialog" switch in print mode it confirms itself.
bool RunPrintDialog(TDoc& doc, TStringList& answers, TPrintChoices& choices);
