// The Print dialog.

#include "document/layout/printing/PrintDlg.h"

#include <memory>

#include "document/layout/printing/TwoSidePrnOptions.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "foundation/app/CommandLine.h"
#include "foundation/forms/FormEx.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/PaperSizes.h"
#include "platform/gui/Printers.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/NumberText.h"

namespace {


// These three are bits of Options.Print.Flags. The constructor presets the check boxes from them,
// and Confirm clears and rewrites just these three, so other bits in the byte survive.
constexpr Byte FlagCollate = 1;
constexpr Byte FlagTwoSided = 2;
constexpr Byte FlagCutLines = 4;
// Not a flag bit, despite its value: it is the index of a question in OptionalMessageTable and the
// identifier passed when that question is asked.
constexpr Byte PaperQuestion = 8;

}  // namespace

TPrintDlgForm::TPrintDlgForm(TDoc& doc, TStringList& answers) : TStdDlgForm(470, 430), doc_(doc), answers_(answers) {
    SetCaption("Print");
    SetHelpTopic(4100);
    // Leaves the attached envelopes out. With 12 pages of which the last 2 are envelopes this is
    // 10: All prints indexes 0 to 9, and a caret on index 10 or 11 disables Current page.
    printable_ = doc.Pages.Count() - CountEnvelopePages(doc);
    auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    auto label = [&](TLabel& l, const char* text, int x, int y, int w) {
        place(l, x, y, w, 16);
        l.SetCaption(text);
    };
    auto check = [&](TCheckBox& c, const char* text, int x, int y, int w) {
        place(c, x, y, w, 18);
        c.SetCaption(text);
    };
    auto list = [&](TComboBox& c, int x, int y, int w) {
        place(c, x, y, w, 22);
        c.Style = TComboBoxStyle::csDropDownList;
    };

    // Printer.
    label(PrinterLbl, "&Name:", 10, 12, 60);
    list(PrinterBox, 80, 8, 380);
    const AnsiString defaultPrinter = GetDefaultPrinterName();
    for (const TPrinterInfo& p : EnumPrinters()) PrinterBox.AddItem(p.Name);
    const int def = PrinterBox.IndexOf(defaultPrinter);
    // Falls back to the first printer when the default one is not listed. With no printers the
    // index is -1, which the other methods read as an empty printer name.
    PrinterBox.SetItemIndex(def >= 0 ? def : PrinterBox.Count() > 0 ? 0 : -1);
    PrinterBox.OnChange = [this](TComboBox&) { PrinterChanged(); };
    label(StatusLbl, "", 10, 36, 450);
    label(TypeLbl, "", 10, 52, 450);
    label(WhereLbl, "", 10, 68, 450);
    label(CommentLbl, "", 10, 84, 450);
    check(PrintToFileChk, "Print to fi&le", 10, 104, 120);
    place(FileEdt, 140, 102, 320, 21);

    // Print range.
    place(AllRad, 10, 134, 220, 18);
    AllRad.SetCaption(Format("&All pages (%d)", printable_));
    place(CurrentRad, 10, 154, 220, 18);
    CurrentRad.SetCaption(Format("Curr&ent page (%d)", doc.Caret.Page + 1));
    // The caret on an attached envelope: the current page is not printable.
    CurrentRad.SetEnabled(doc.Caret.Page < printable_);
    place(SelectionRad, 10, 174, 220, 18);
    SelectionRad.SetCaption("&Selection");
    SelectionRad.SetEnabled(doc.HasSelection());
    place(PagesRad, 10, 194, 80, 18);
    PagesRad.SetCaption("Pa&ges:");
    range_ = {&AllRad, &CurrentRad, &SelectionRad, &PagesRad};
    for (TRadioButton* r : range_) r->SetGroup(&range_);
    AllRad.Select();
    place(PagesEdt, 90, 192, 140, 21);
    // Typing a page list selects its radio button too; otherwise Confirm would ignore the text and
    // print the range selected before.
    PagesEdt.OnChange = [this](TEdit&) { PagesRad.Select(); };
    label(PagesHintLbl, "Enter page numbers and/or page ranges separated by commas. For example, 1,3,7-14", 10, 218, 220);
    // Three lines in the dialog font.
    PagesHintLbl.SetBounds(ScaleDesign(10), ScaleDesign(218), ScaleDesign(220), ScaleDesign(46));
    check(ReverseChk, "Re&verse page order (... 3, 2, 1)", 10, 268, 220);
    label(FilterLbl, "Pr&int:", 10, 294, 50);
    list(FilterBox, 60, 290, 170);
    for (const char* s : {"All pages in range", "Odd pages only", "Even pages only"}) FilterBox.AddItem(s);
    FilterBox.SetItemIndex(0);

    // Two-sided printing and booklets.
    check(TwoSidedChk, "T&wo-sided printing", 250, 134, 140);
    TwoSidedChk.SetChecked((Options.Print.Flags & FlagTwoSided) != 0);
    TwoSidedChk.OnClick = [this](TCheckBox&) { UpdatePagesPerSheetLabel(); };
    place(OptionsBtn, 390, 131, 70, 24);
    OptionsBtn.SetCaption("Op&tions...");
    OptionsBtn.OnClick = [this](TButton&) { EditDuplexAnswers(); };
    check(BookletsChk, "Print &booklets:", 250, 162, 110);
    list(BookletSizeBox, 360, 160, 55);
    for (Integer size = 4; size <= 64; size += 4) BookletSizeBox.AddItem(std::to_string(size));
    BookletSizeBox.AddItem("Max");
    const Integer booklet = Options.Print.BookletSize;
    // Items 0 to 15 stand for 4 to 64 pages and item 16 is Max. A stored 20 gives (20 - 4) / 4 =
    // 4, the fifth item; sizes above 64 are held at item 15, and those below 4 show Max.
    BookletSizeBox.SetItemIndex(booklet == UnlimitedBooklet || booklet < 4 ? 16 : std::min<Integer>((booklet - 4) / 4, 15));
    BookletSizeBox.SetEnabled(false);
    label(BookletSizeLbl, "pages per boo&klet", 360, 184, 100);
    check(CutLinesChk, "Print c&ut lines", 250, 204, 150);
    CutLinesChk.SetChecked((Options.Print.Flags & FlagCutLines) != 0);
    CutLinesChk.SetEnabled(false);
    BookletsChk.OnClick = [this](TCheckBox&) { BookletsChanged(); };

    // Copies.
    label(CopiesLbl, "Number of &copies:", 250, 236, 120);
    place(CopiesEdt, 380, 232, 60, 21);
    CopiesEdt.SetText("1");
    check(CollateChk, "C&ollate", 250, 260, 120);
    CollateChk.SetChecked((Options.Print.Flags & FlagCollate) != 0);
    CollateChk.SetEnabled(printable_ > 1);

    // Zoom.
    label(PagesPerSheetLbl, "", 250, 294, 130);
    list(PagesPerSheetBox, 380, 290, 80);
    FillPagesPerSheet(false, 0);
    PagesPerSheetBox.OnChange = [this](TComboBox&) { PagesPerSheetChanged(); };
    UpdatePagesPerSheetLabel();
    label(PaperLbl, "Actual paper si&ze:", 250, 324, 130);
    list(PaperBox, 250, 342, 210);
    // This entry takes position 0, so entry i of the paper table lands at i + 1. Confirm stores
    // the position unchanged as PaperIndex, so nothing may be inserted before or between these
    // items.
    PaperBox.AddItem("Same as document page size");
    for (Integer i = 0; i < PredefinedPageCount; ++i) {
        AnsiString name;
        GetPaperSizeName(i, false, name);
        PaperBox.AddItem(name);
    }
    PaperBox.SetItemIndex(0);
    PrinterChanged();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(),
              Height());
}

// Looks the chosen name up in a fresh list of printers. When no printer matches, the labels keep
// their former text.
void TPrintDlgForm::PrinterChanged() {
    const int index = PrinterBox.ItemIndex();
    const AnsiString name = index >= 0 ? PrinterBox.Item(index) : AnsiString();
    for (const TPrinterInfo& p : EnumPrinters())
        if (p.Name == name) {
            StatusLbl.SetCaption("Status: " + p.Status);
            TypeLbl.SetCaption("Type: " + p.Type);
            WhereLbl.SetCaption("Where: " + p.Location);
            CommentLbl.SetCaption("Comment: " + p.Comment);
        }
}

void TPrintDlgForm::UpdatePagesPerSheetLabel() {
    PagesPerSheetLbl.SetCaption(TwoSidedChk.Checked() ? "Pages per s&heet side:" : "Pages per s&heet:");
}

// Rebuilds the list and selects the table entry given in select, or the first item if that entry
// was filtered out. Each item carries its table index, because positions shift when entries are
// skipped: without entry 2, entry 3 would sit at position 2. Read the choice through
// ChosenPagesPerSheet, not from the item position.
void TPrintDlgForm::FillPagesPerSheet(bool bookletsOnly, Integer select) {
    PagesPerSheetBox.Clear();
    for (Integer i = 0; i < PagesPerSheetCount; ++i) {
        if (bookletsOnly && !PagesPerSheetTable[static_cast<std::size_t>(i)].AllowedWithBooklets) continue;
        PagesPerSheetBox.AddItem(PagesPerSheetTable[static_cast<std::size_t>(i)].Label, i);
        if (i == select) PagesPerSheetBox.SetItemIndex(PagesPerSheetBox.Count() - 1);
    }
    if (PagesPerSheetBox.ItemIndex() < 0) PagesPerSheetBox.SetItemIndex(0);
}

Integer TPrintDlgForm::ChosenPagesPerSheet() const {
    const int index = PagesPerSheetBox.ItemIndex();
    return index >= 0 ? static_cast<Integer>(PagesPerSheetBox.Object(index)) : 0;
}

// Booklets force two-sided printing and narrow the pages-per-sheet list. Switching them on saves
// both settings, and switching them off puts them back. Confirm also reads savedTwoSided_ while
// booklets are on, so it must be saved before the box is ticked.
void TPrintDlgForm::BookletsChanged() {
    const bool on = BookletsChk.Checked();
    BookletSizeBox.SetEnabled(on);
    CutLinesChk.SetEnabled(on);
    // Must be read before the list is refilled, since refilling clears the selection it comes
    // from.
    const Integer current = ChosenPagesPerSheet();
    if (on) {
        savedPagesPerSheet_ = current;
        FillPagesPerSheet(true, PagesPerSheetTable[static_cast<std::size_t>(current)].AllowedWithBooklets ? current : 1);
        savedTwoSided_ = TwoSidedChk.Checked();
        TwoSidedChk.SetChecked(true);
    } else {
        FillPagesPerSheet(false, savedPagesPerSheet_);
        TwoSidedChk.SetChecked(savedTwoSided_);
    }
    UpdatePagesPerSheetLabel();
    TwoSidedChk.SetEnabled(!on);
    // The refill may have changed the entry, so the Collate box is brought into line with it here.
    PagesPerSheetChanged();
}

// Any entry but 0 forces collation on and locks the box. For example, with several printable pages
// and Collate unticked, choosing entry 1 saves false and ticks the box; going on to entry 2 saves
// nothing, as the box is already disabled; returning to entry 0 unticks it again.
void TPrintDlgForm::PagesPerSheetChanged() {
    const Integer index = ChosenPagesPerSheet();
    if (index != 0) {
        // Saves only while the box is enabled. Otherwise a move between two entries other than 0
        // would overwrite the user's choice with the forced tick.
        if (CollateChk.Enabled()) savedCollate_ = CollateChk.Checked();
        CollateChk.SetChecked(true);
        CollateChk.SetEnabled(false);
    } else {
        // A disabled box tells that its tick may be a forced one, so this test has to come before
        // the box is enabled again below.
        if (!CollateChk.Enabled()) CollateChk.SetChecked(savedCollate_);
        CollateChk.SetEnabled(printable_ > 1);
    }
}

// Runs the wizard on a copy of the printer's answers, all zero if it has none. If the wizard is
// cancelled the list stays as it was; if not, the record moves to the front of the list. The list
// reaches Options only when Confirm succeeds.
bool TPrintDlgForm::EditDuplexAnswers() {
    const int index = PrinterBox.ItemIndex();
    const AnsiString printer = index >= 0 ? PrinterBox.Item(index) : AnsiString();
    TDuplexAnswers answers;
    if (!FindDuplexAnswers(answers_, printer, answers)) answers = DecodeDuplexAnswers("000");
    if (!RunDuplexWizard(answers, printer)) return false;
    StoreDuplexAnswers(answers_, printer, answers);
    return true;
}

// Fills Choices.Answers for the chosen printer, asking for them when a two-sided job finds none.
// False means the user cancelled the wizard, and Confirm then stops. One-sided jobs get zero
// answers, so nothing remains from an earlier attempt.
bool TPrintDlgForm::LoadDuplexAnswers() {
    const int index = PrinterBox.ItemIndex();
    const AnsiString printer = index >= 0 ? PrinterBox.Item(index) : AnsiString();
    Choices.Answers = TDuplexAnswers{};
    if (!TwoSidedChk.Checked()) return true;
    if (!FindDuplexAnswers(answers_, printer, Choices.Answers)) {
        ShowInfoMessage(Format("The Two-Sided Printing options are printer-dependent. These have not been defined for "
                               "\"%s\" yet.\rPlease click on OK to specify adequate settings for your printer.\r"
                               "Quorvane will memorize them once and for all.",
                               printer.c_str()));
        if (!EditDuplexAnswers()) return false;
        // The wizard's answers went into the list under the same name, so they are read back from
        // there.
        FindDuplexAnswers(answers_, printer, Choices.Answers);
    }
    return true;
}

// Judges by the page size of the first section alone. Codes 1 and 9 are Letter and A4 in the
// Windows paper numbering and pass without a question. Otherwise only the answer 7, the No of
// Windows message boxes, refuses.
bool TPrintDlgForm::ConfirmPaperForTwoSided() {
    const TPageParams& p = doc_.Sections[0]->PageParams;
    const Integer code = GetPaperSizeDmCode(p.PageWidth, p.PageHeight);
    if (code == 1 || code == 9) return true;
    return ShowOptionalMessageDlg(OptionalMessageTable[PaperQuestion].Text, mtWarning, PaperQuestion) != 7;
}

// Turns the controls into Choices and stores the settings to remember. Every check that can refuse
// comes before the first write to Options, so a refused attempt leaves the stored settings alone;
// keep new checks above that point. After a refusal the dialog can be corrected and Confirm run
// again, which is why the ranges are cleared first. For a selection they stay empty.
bool TPrintDlgForm::Confirm() {
    if (!LoadDuplexAnswers()) return false;
    Choices.Ranges.clear();
    Choices.Selection = SelectionRad.Checked();
    if (PagesRad.Checked()) {
        // Typed pages are checked against the whole document, not printable_, so envelope pages
        // can be asked for by number.
        if (!ParsePageRanges(PagesEdt.Text().substr(0, 1024), doc_.Pages.Count(), Choices.Ranges)) {
            ShowWarningMessage("Page range is invalid.");
            PagesEdt.SetFocus();
            return false;
        }
    } else if (AllRad.Checked()) {
        // One pair, first and last index, both included.
        Choices.Ranges = {0, printable_ - 1};
    } else if (CurrentRad.Checked()) {
        Choices.Ranges = {doc_.Caret.Page, doc_.Caret.Page};
    }
    // Asked only while the paper follows the document. A refusal opens the paper list so that a
    // size can be picked.
    if (TwoSidedChk.Checked() && PaperBox.ItemIndex() == 0 && !ConfirmPaperForTwoSided()) {
        PaperBox.SetFocus();
        PaperBox.SetDroppedDown(true);
        return false;
    }
    Byte& flags = Options.Print.Flags;
    flags &= static_cast<Byte>(~(FlagCollate | FlagTwoSided | FlagCutLines));
    Choices.Filter = static_cast<Byte>(std::max(FilterBox.ItemIndex(), 0));
    Choices.Reverse = ReverseChk.Checked();
    // Two-sided printing forced on by booklets is not the user's own choice.
    const bool twoSided = BookletsChk.Checked() ? savedTwoSided_ : TwoSidedChk.Checked();
    if (twoSided) flags |= FlagTwoSided;
    Choices.TwoSided = TwoSidedChk.Checked();
    Options.Print.PrnDuplexInfo = SaveDuplexAnswerList(answers_);
    Choices.Booklets = BookletsChk.Checked();
    const int size = BookletSizeBox.ItemIndex();
    // Reverses the constructor's mapping: item 2 gives 2 * 4 + 4 = 12 pages, and item 16 or no
    // item gives no limit.
    Choices.BookletSize = size == 16 || size < 0 ? UnlimitedBooklet : size * 4 + 4;
    if (Choices.Booklets) Options.Print.BookletSize = Choices.BookletSize;
    Choices.CutLines = CutLinesChk.Checked();
    if (Choices.CutLines) flags |= FlagCutLines;
    const AnsiString copies = CopiesEdt.Text().substr(0, 8);
    // Text that is no number, zero and negative numbers all give one copy. The cut to eight
    // characters keeps the largest entry, 99999999, within a 32-bit integer.
    Choices.Copies = std::max<Integer>(1, StrToIntDef(copies, 1));
    Choices.Collate = CollateChk.Checked();
    const Integer perSheet = ChosenPagesPerSheet();
    // Collation forced on by several pages per sheet is not stored either.
    if (perSheet != 0 ? savedCollate_ : Choices.Collate) flags |= FlagCollate;
    Choices.PagesPerSheet = perSheet;
    Choices.PaperIndex = std::max(PaperBox.ItemIndex(), 0);
    const int printer = PrinterBox.ItemIndex();
    Choices.PrinterName = printer >= 0 ? PrinterBox.Item(printer) : AnsiString();
    Choices.OutputFile = PrintToFileChk.Checked() ? FileEdt.Text() : AnsiString();
    if (!Choices.PrinterName.empty()) GetPrinterDefaultDevMode(Choices.PrinterName, Choices.Mode);
    Confirmed = true;
    return true;
}

// The base class handles the button first, then an OK (1) is checked. Setting the result back to 0
// keeps the dialog open when Confirm refuses.
void TPrintDlgForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult == 1 && !Confirm()) ModalResult = 0;
}

// False means cancelled or refused, and choices is then left untouched. In start mode 2 with the
// switch set, the form is never shown and its preset controls are confirmed as they stand, though
// Confirm may still put its questions.
bool RunPrintDialog(TDoc& doc, TStringList& answers, TPrintChoices& choices) {
    auto form = std::make_unique<TPrintDlgForm>(doc, answers);
    if (StartMode == 2 && HasSwitch(swNoPrintDialog)) {
        if (!form->Confirm()) return false;
        choices = form->Choices;
        return true;
    }
    if (form->ShowModal() != 1) return false;
    // A result given without the OK button (a test's answer) still checks
    // and takes the choices.
    if (!form->Confirmed && !form->Confirm()) return false;
    choices = form->Choices;
    return true;
}
