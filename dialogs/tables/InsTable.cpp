// The Insert Table / Convert Text to Table dialog.

#include "dialogs/tables/InsTable.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "dialogs/tables/DefaultTable.h"
#include "dialogs/tables/TableDialogLayout.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/TableRow.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/sys/Files.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Asks for the size of a new table, or for how selected paragraphs are split into cells. In a
// conversion the separator buttons, the "Other" edit and the column edit all lead to Recalculate,
// which counts separators per paragraph and fills in the columns and rows. The ready_ flag holds
// it back until DetectSeparator has picked a starting separator, and again while it sets the edits
// itself. DlgButtonClick checks the input before OK takes effect, and ExecuteInsertTableDialog
// then reads the results from the form.
bool IsHyphenLike(WideChar c) { return c == u'-' || c == 0x2011 || c == 0x2013 || c == 0x2014; }

}  // namespace

TInsTableForm::TInsTableForm(TDoc& doc, bool convert)
    : TStdDlgForm(convert ? 330 : 220, 150), Doc(doc), Convert(convert) {
    SetCaption(convert ? "Convert Text to Table" : "Insert Table");
    const auto place = [](TWinControl& c, int x, int y, int w, int h, TWinControl& parent) {
        PlaceDesigned(c, parent, x, y, w, h);
    };
    // The size edits; with the separators they stand at the right, else
    // in the middle of the dialog.
    const int sizeLeft = convert ? 170 : 20;
    place(ColLbl, sizeLeft, 14, 120, 16, *this);
    ColLbl.SetCaption("Number of &columns:");
    place(ColEdt, sizeLeft, 32, 64, 21, *this);
    place(RowLbl, sizeLeft, 62, 120, 16, *this);
    RowLbl.SetCaption("Number of &rows:");
    place(RowEdt, sizeLeft, 80, 64, 21, *this);
    for (TUpDownEdit* e : {&ColEdt, &RowEdt}) {
        e->SetNrOfDigitsAfterSeparator(0);
        e->Min = 1;
        e->Increment = 1;
    }
    ColEdt.Max = MaxTableCells;
    // A conversion computes its rows from the selection, so no typing limit applies; 16384 is also
    // the bound for the stored row count below.
    RowEdt.Max = convert ? INT_MAX : 16384;
    ColEdt.Loaded();
    RowEdt.Loaded();

    if (convert) {
        place(SeparateLbl, 10, 8, 150, 16, *this);
        SeparateLbl.SetCaption("Separate text at:");
        const std::pair<TRadioButton*, const char*> radios[] = {{&ParRadBtn, "&Paragraph end marks"},
                                                                {&TabRadBtn, "&Tab characters"},
                                                                {&CommaRadBtn, "Co&mmas"},
                                                                {&OtherRadBtn, "&Other:"}};
        int y = 28;
        for (const auto& [radio, caption] : radios) {
            place(*radio, 14, y, radio == &OtherRadBtn ? 70 : 150, 18, *this);
            radio->SetCaption(caption);
            radio->OnClick = [this](TCheckBox& sender) {
                // The button that loses its mark is ignored, so only the newly chosen one
                // recalculates.
                if (!static_cast<TRadioButton&>(sender).Checked()) return;
                // While DetectSeparator makes the first choice ready_ is still false, and the
                // focus stays where it is.
                if (&sender == &OtherRadBtn && ready_) OtherEdt.SetFocus();
                Recalculate(false);
            };
            separatorGroup_.push_back(radio);
            y += 22;
        }
        for (TRadioButton* radio : separatorGroup_) radio->SetGroup(&separatorGroup_);
        place(OtherEdt, 86, 94, 30, 21, *this);
        OtherEdt.MaxLength = 1;
        OtherEdt.SetText("-");
        OtherEdt.OnChange = [this](TEdit&) { Recalculate(false); };
        RowEdt.SetEnabled(false);
        ColEdt.OnValueChanged = [this](TValidationEdit& sender) {
            // The typed column count is kept and only the rows follow from it.
            if (sender.IsValueValid()) Recalculate(true);
        };
        // Comes last in this branch, since it selects a button and fills both edits and so needs
        // them set up.
        DetectSeparator();
    } else {
        // Stored options may lie outside what the edits accept, so they are brought into range
        // first.
        ColEdt.SetValue(std::clamp<Integer>(Options.Internal.InsTableCols, 1, MaxTableCells));
        RowEdt.SetValue(std::clamp<Integer>(Options.Internal.InsTableRows, 1, 16384));
        place(DefBtn, 110, 30, 100, 24, *this);
        DefBtn.SetCaption("Default Properties");
        // The default-table document cannot be opened for editing or deleted from within itself.
        DefBtn.SetEnabled(!IsDefaultTableDoc(doc));
        DefBtn.OnClick = [this](TButton&) { DefBtnClick(); };
    }
    CenterTableDialog(*this);
    ColEdt.SetFocus();
}

// An empty "Other" edit counts as paragraph marks, so the preview numbers stay defined while the
// user retypes the character; DlgButtonClick refuses that state on OK.
Integer TInsTableForm::Separator() const {
    if (TabRadBtn.Checked()) return TableSeparatorTab;
    if (CommaRadBtn.Checked()) return TableSeparatorComma;
    if (OtherRadBtn.Checked()) {
        const WideString& text = OtherEdt.WideText();
        return text.empty() ? TableSeparatorParagraphs : static_cast<Integer>(text[0]);
    }
    return TableSeparatorParagraphs;
}

// Gives one count per paragraph, from the start of the first selected range to the end of the
// last, or an empty list without a selection. A selection from offset 5 of paragraph 2 to offset 3
// of paragraph 4 counts the rest of 2, all of 3 and three characters of 4.
std::vector<Integer> TInsTableForm::CountSeparators(Integer separator) const {
    std::vector<Integer> counts;
    if (!Doc.HasSelection()) return counts;
    const TDocRange& first = *Doc.Selection->GetItem(0);
    const TDocRange& last = *Doc.Selection->GetLast();
    for (Integer p = first.Start.Par; p <= last.End.Par && p < Doc.ParCount(); ++p) {
        const Integer start = p == first.Start.Par ? first.Start.Offset : 0;
        const Integer end = p == last.End.Par ? last.End.Offset : Doc.GetParLength(p);
        const WideString text = Doc.GetTextW(TTextPart{p, start, std::max<Integer>(0, end - start)}, 0);
        Integer n = 0;
        for (WideChar c : text) {
            if (separator == '-' ? IsHyphenLike(c) : c == static_cast<WideChar>(separator)) ++n;
        }
        counts.push_back(n);
    }
    return counts;
}

// Tries tab, comma and hyphen in that order and takes the first that fits, so a text with one tab
// and one comma in each paragraph is split at tabs. Counts of 2, 2, 2 fit; 2, 1, 2 do not, and
// neither do all zeros.
void TInsTableForm::DetectSeparator() {
    TRadioButton* chosen = &ParRadBtn;
    for (const auto& [separator, radio] :
         {std::pair<Integer, TRadioButton*>{TableSeparatorTab, &TabRadBtn}, {TableSeparatorComma, &CommaRadBtn},
          {'-', &OtherRadBtn}}) {
        const std::vector<Integer> counts = CountSeparators(separator);
        if (!counts.empty() && counts.front() > 0 &&
            std::all_of(counts.begin(), counts.end(), [&](Integer n) { return n == counts.front(); })) {
            chosen = radio;
            break;
        }
    }
    if (chosen == &OtherRadBtn) OtherEdt.SetText("-");
    chosen->Select();
    // Set only after the selection above, so that the numbers are computed once, by the call that
    // follows.
    ready_ = true;
    Recalculate(false);
}

void TInsTableForm::Recalculate(bool columnsTyped) {
    if (!Convert || !ready_) return;
    // Setting the column edit below can call back into this method through OnValueChanged; the
    // cleared flag makes such a call return at once.
    ready_ = false;
    OtherEdt.SetEnabled(OtherRadBtn.Checked());
    const Integer separator = Separator();
    const std::vector<Integer> counts = CountSeparators(separator);
    const Integer paragraphs = std::max<Integer>(1, static_cast<Integer>(counts.size()));
    Integer rows = paragraphs;
    if (!columnsTyped) {
        Integer columns = 1;
        if (separator != TableSeparatorParagraphs) {
            columns = MaxTableCells;
            // The paragraph with the fewest separators decides: counts of 2, 3 and 2 give 3
            // columns. Starting from MaxTableCells also caps the result.
            for (Integer n : counts) columns = std::min<Integer>(columns, n + 1);
        }
        ColEdt.SetValue(columns);
    } else if (separator == TableSeparatorParagraphs) {
        const Integer columns = std::max<Integer>(1, ColEdt.Value());
        // Rounded up, so that a last, partly filled row is counted: 7 paragraphs in 3 columns give
        // (7 + 2) / 3 = 3 rows. With any other separator each paragraph stays one row.
        rows = (paragraphs + columns - 1) / columns;
    }
    RowEdt.SetValue(rows);
    ready_ = true;
}

void TInsTableForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1) return;
    // The row edit is disabled in a conversion, where its value is computed, and is then not
    // checked.
    if (!ColEdt.ReportInvalidValue() || (RowEdt.Enabled() && !RowEdt.ReportInvalidValue())) {
        ModalResult = 0;
        return;
    }
    // Separator() would quietly fall back to paragraph marks here, so the user is asked for a
    // character instead.
    if (Convert && OtherRadBtn.Checked() && OtherEdt.WideText().empty()) {
        ShowInfoMessage("Please specify character to separate cells.");
        OtherEdt.SetFocus();
        ModalResult = 0;
    }
}

// The menu is built anew at each click, so "Restore" is enabled only if the file exists at that
// moment. It is still alive when the chosen item's handler runs.
void TInsTableForm::DefBtnClick() {
    TPopupMenu menu;
    auto edit = std::make_unique<TMenuItem>();
    edit->Caption = "Edit";
    edit->OnClick = [this](TMenuItem&) { EditDefaultsClick(); };
    menu.Items().Add(std::move(edit));
    auto restore = std::make_unique<TMenuItem>();
    restore->Caption = "Restore";
    restore->Enabled = FileExists(DefaultTableFileName());
    restore->OnClick = [this](TMenuItem&) { RestoreDefaultsClick(); };
    menu.Items().Add(std::move(restore));
    // Dropped down below the button's left edge.
    if (TMenuItem* chosen = TrackPopupMenu(menu.Items(), DefBtn.ClientToScreen(POINT{0, DefBtn.Height()})))
        chosen->Click();
}

void TInsTableForm::EditDefaultsClick() {
    EditDefaults = true;
    // Any result but 1 makes ExecuteInsertTableDialog return false, leaving the caller's columns
    // and rows unchanged.
    ModalResult = 2;
}

void TInsTableForm::RestoreDefaultsClick() {
    if (ShowMessageDlg("Do you want to revert to the built-in default properties for new tables?", mtConfirmation,
                       mbYes | mbNo) != MessageDlgButtonResult(0))
        return;
    RemoveDefaultTable();
}

bool ExecuteInsertTableDialog(TDoc& doc, Integer& columns, Integer& rows, Integer& separator, bool& editDefaults) {
    const bool convert = doc.HasSelection();
    auto form = std::make_unique<TInsTableForm>(doc, convert);
    const int result = form->ShowModal();
    // Copied before the result is tested, because "Edit" closes the dialog without OK and the
    // caller must still learn of it.
    editDefaults = form->EditDefaults;
    if (result != 1) return false;
    columns = form->ColEdt.Value();
    rows = form->RowEdt.Value();
    if (convert) {
        separator = form->Separator();
        if (separator < 32) separator = TableSeparatorParagraphs;
    } else {
        separator = TableSeparatorParagraphs;
        Options.Internal.InsTableCols = columns;
        Options.Internal.InsTableRows = rows;
    }
    return true;
}
