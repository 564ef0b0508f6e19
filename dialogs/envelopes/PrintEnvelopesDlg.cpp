// The Print Envelopes dialog.

#include "dialogs/envelopes/PrintEnvelopesDlg.h"

#include <algorithm>
#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/Printers.h"
#include "platform/gui/User.h"
#include "platform/rtl/NumberText.h"

namespace {

// The envelope print setup left by the last OK while the program runs,
// apart from the document print dialog's; none before the first.
bool SetupKept = false;
// Counts only while SetupKept is true; until then the dialog uses its own starting values.
TEnvelopePrintChoices KeptSetup;

constexpr const char* DefaultOutputFile = "Envelopes.pdf";

}  // namespace

TPrintEnvelopesForm::TPrintEnvelopesForm() : TStdDlgForm(462, 230) {
    SetCaption("Print Envelopes");
    SetHelpTopic(36000);
    PlaceDesigned(PrinterGrp, *this, 12, 6, 438, 120);
    PrinterGrp.SetCaption("Printer");
    PlaceDesigned(NameLbl, PrinterGrp, 12, 27, 54, 16);
    NameLbl.SetCaption("&Name:");
    PlaceDesigned(PrinterBox, PrinterGrp, 78, 24, 340, 21);
    PrinterBox.Style = TComboBoxStyle::csDropDownList;
    for (const TPrinterInfo& printer : EnumPrinters()) PrinterBox.AddItem(printer.Name);
    const AnsiString keptPrinter = SetupKept ? KeptSetup.Mode.DeviceName : AnsiString();
    int chosen = PrinterBox.IndexOf(keptPrinter.empty() ? GetDefaultPrinterName() : keptPrinter);
    // A kept printer that is no longer listed gives way to the first row, not to the default
    // printer. With no printers at all nothing is selected.
    PrinterBox.SetItemIndex(chosen >= 0 ? chosen : PrinterBox.Count() > 0 ? 0 : -1);
    PlaceDesigned(StatusLbl, PrinterGrp, 12, 54, 400, 16);
    StatusLbl.SetCaption(PrinterBox.Count() > 0 ? "Status: Ready" : "Status: no printer; print to a file");
    PlaceDesigned(PrintToFileChk, PrinterGrp, 12, 84, 110, 18);
    PrintToFileChk.SetCaption("Print to fi&le");
    // Without a printer a file is the only target left, so the box starts checked whatever was
    // kept.
    PrintToFileChk.SetChecked(PrinterBox.Count() == 0 || (SetupKept && !KeptSetup.OutputFile.empty()));
    PlaceDesigned(FileLbl, PrinterGrp, 126, 85, 66, 16);
    FileLbl.SetCaption("F&ile name:");
    PlaceDesigned(FileEdt, PrinterGrp, 196, 82, 222, 21);
    FileEdt.SetWideText(Utf8ToWide(SetupKept && !KeptSetup.OutputFile.empty() ? KeptSetup.OutputFile
                                                                               : AnsiString(DefaultOutputFile)));
    PlaceDesigned(CopiesGrp, *this, 12, 132, 210, 86);
    CopiesGrp.SetCaption("Copies");
    PlaceDesigned(CopiesLbl, CopiesGrp, 12, 27, 110, 16);
    CopiesLbl.SetCaption("Number of &copies:");
    PlaceDesigned(CopiesEdt, CopiesGrp, 140, 24, 50, 21);
    CopiesEdt.SetText(IntToStr(SetupKept ? KeptSetup.Copies : 1));
    PlaceDesigned(CollateChk, CopiesGrp, 12, 56, 100, 18);
    CollateChk.SetCaption("C&ollate");
    CollateChk.SetChecked(!SetupKept || KeptSetup.Collate);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// The base class settles ModalResult first, and only 1 (OK) goes on to read the controls. Setting
// it back to 0 refuses the OK and keeps the dialog open.
void TPrintEnvelopesForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1) return;
    const int printer = PrinterBox.ItemIndex();
    Choices.OutputFile = PrintToFileChk.Checked() ? WideToUtf8(FileEdt.WideText()) : AnsiString();
    // A file name takes precedence over the printer, so at most one of the two names is filled.
    Choices.PrinterName = printer >= 0 && Choices.OutputFile.empty() ? PrinterBox.Item(printer) : AnsiString();
    if (Choices.PrinterName.empty() && Choices.OutputFile.empty()) {
        ShowMessageDlg("Please choose a printer or a file to print to.", mtInformation, mbOK);
        ModalResult = 0;
        return;
    }
    // Cutting the text to 8 characters keeps the number small enough to convert. "250" gives 250,
    // "0" gives 1, "12345" gives 9999, and text that is no number gives 1.
    Choices.Copies = std::clamp<Integer>(StrToIntDef(CopiesEdt.Text().substr(0, 8), 1), 1, 9999);
    Choices.Collate = CollateChk.Checked();
    // The settings kept for this printer stay; another printer starts from
    // its defaults.
    const AnsiString device = printer >= 0 ? PrinterBox.Item(printer) : AnsiString();
    if (SetupKept && KeptSetup.Mode.DeviceName == device) Choices.Mode = KeptSetup.Mode;
    else if (device.empty() || !GetPrinterDefaultDevMode(device, Choices.Mode)) Choices.Mode = DEVMODE{};
    // The mode taken over carries a copy count of its own, which has to follow the one entered.
    // The limit keeps the value within a short.
    Choices.Mode.Copies = static_cast<short>(std::min<Integer>(Choices.Copies, 0x7FFF));
    // Reached only after the checks above, so Cancel or a refused OK leaves the earlier setup in
    // place.
    KeptSetup = Choices;
    SetupKept = true;
}

const TEnvelopePrintChoices& KeptEnvelopePrintSetup() { return KeptSetup; }

// Both are reset together: the flag decides whether the dialog uses the setup, while
// KeptEnvelopePrintSetup returns it without looking at the flag.
void ForgetEnvelopePrintSetup() {
    KeptSetup = TEnvelopePrintChoices();
    SetupKept = false;
}

// On Cancel the caller's choices stay untouched.
bool RunEnvelopePrintDialog(TEnvelopePrintChoices& choices) {
    auto form = std::make_unique<TPrintEnvelopesForm>();
    if (form->ShowModal() != 1) return false;
    choices = form->Choices;
    return true;
}
