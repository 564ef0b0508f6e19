#pragma once
// The Print Envelopes dialog: the printer (or a PDF file), the number of
// copies and their collation. The whole setup chosen (the printer with its
// settings, the file, the copies) is offered again the next time while
// the program runs; it is kept apart from the document print dialog's.

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/Printers.h"

struct TEnvelopePrintChoices {
    AnsiString PrinterName;  // empty with an output file
    AnsiString OutputFile;   // print to this PDF file
    // The printer's settings (DeviceName: the printer they were made for).
    DEVMODE Mode;
    Integer Copies = 1;
    bool Collate = true;
};

class TPrintEnvelopesForm : public TStdDlgForm {
public:
    TPrintEnvelopesForm();
    void DlgButtonClick(TControl& sender) override;

    TEnvelopePrintChoices Choices;

    TGroupBox PrinterGrp, CopiesGrp;
    TLabel NameLbl, StatusLbl, FileLbl, CopiesLbl;
    TComboBox PrinterBox;
    TCheckBox PrintToFileChk;
    TEditW FileEdt;
    TEditW CopiesEdt;
    TCheckBox CollateChk;
};

// True on OK with the choices filled.
bool RunEnvelopePrintDialog(TEnvelopePrintChoices& choices);
// The setup the dialog offers next (what OK left last), and forgetting it.
const TEnvelopePrintChoices& KeptEnvelopePrintSetup();
void ForgetEnvelopePrintSetup();
