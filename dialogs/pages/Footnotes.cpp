// The Footnote & Endnote dialog.

#include "dialogs/pages/Footnotes.h"

#include <cstdint>
#include <memory>

#include "dialogs/FntFormat.h"
#include "dialogs/format/FontPreview.h"
#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/pages/ConvertNotes.h"
#include "document/model/Document.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/StringList.h"
#include "platform/text/CharSets.h"
#include "platform/text/Locale.h"

namespace {

// The Font Format dialog's help as the notes dialog opens it.
constexpr Integer kNoteFontHelpTopic = 14000;

// The scope the dialog returned last in this run.
Byte lastNoteApplyTo = atWholeDocument;

// "1, 2, 3, 4, 5, 6, 7, ..." in a note number format, as interface text
// (the symbols' marks are no plain ASCII).
AnsiString NumberFormatSample(Integer format) {
    // Every mark is followed by a comma and a blank, the seventh too, so the dots can be added
    // directly. The result is UTF-8, which the list's drawing handler turns back into wide text.
    WideString sample;
    for (Integer n = 1; n <= 7; ++n) sample += NoteMarkTextToWide(FormatNoteNumber(n, format)) + u", ";
    return WideToUtf8(sample + u"...");
}

// A font of the dialog font's size in the face.
HFONT DialogSizeFont(const AnsiString& face) {
    LOGFONT lf;
    // The negative height means 11 pixels of character height. The caller owns the font and has to
    // delete it.
    lf.lfHeight = -11;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfFaceName = face;
    return CreateFontIndirect(lf);
}

// The row whose attached value matches, the first one if several do, or -1 when none does.
Integer IndexOfObject(const TComboBox& box, std::intptr_t object) {
    for (int i = 0; i < box.Count(); ++i)
        if (box.Object(i) == object) return i;
    return -1;
}

// The client height: the custom-mark row and then the apply-to row go.
int FormHeight(Byte mode) {
    // Each row that goes saves 28: 286 with everything, 258 without the custom mark, 230 without
    // the apply-to row as well.
    return mode == nmSection ? 230 : mode == nmOptions ? 258 : 286;
}

void ShowRow(TComboBox& box, int row) {
    // A list already on the row is left alone, so refreshing the dialog does not set it again.
    if (box.ItemIndex() != row) box.SetItemIndex(row);
}

}  // namespace

// The form works on its own copies of the settings and the data, so the caller's values stay as
// they are until ExecuteFootnoteDialog copies them back. The controls are built and given their
// first values before Manager.Active is set at the end.
TFootnoteForm::TFootnoteForm(const TNoteSettings& footnotes, const TNoteSettings& endnotes,
                             const TNoteDialogData& data, Byte mode, const TStrings& applyToChoices,
                             Byte applyTo, bool insideMainText)
    : TStdDlgForm(350, FormHeight(mode)), Footnotes(footnotes), Endnotes(endnotes), Data(data) {
    // Without Insert there is no custom mark to give.
    const bool optionsMode = mode != nmInsert;
    const bool sectionMode = mode == nmSection;
    SetCaption("Footnote & Endnote");
    SetHelpTopic(37600);
    // Anything but the endnote kind counts as 1, so the rest of the form has just two kinds to
    // tell apart.
    if (Data.Note.Story != stEndnotesKind) Data.Note.Story = 1;
    const auto place = [](TControl& c, TWinControl& parent, int x, int y, int w, int h) { PlaceDesigned(c, parent, x, y, w, h); };
    place(FootRadBtn, *this, 12, 14, 110, 18);
    FootRadBtn.SetCaption("&Footnotes:");
    place(FootLocatCmbBx, *this, 130, 12, 208, 21);
    place(EndRadBtn, *this, 12, 42, 110, 18);
    EndRadBtn.SetCaption("&Endnotes:");
    place(EndLocatCmbBx, *this, 130, 40, 208, 21);
    kindGroup_ = {&FootRadBtn, &EndRadBtn};
    for (TRadioButton* button : kindGroup_) {
        button->SetGroup(&kindGroup_);
        // A button that is being cleared reports nothing; only the newly checked one changes the
        // kind.
        button->OnClick = [this](TCheckBox& sender) {
            if (sender.Checked()) Manager.ControlChanged(sender);
        };
        // In insert mode a double click on a kind inserts a note of it.
        button->OnDblClick = [this](TRadioButton&) {
            // The double click goes through the Insert button itself, so it obeys the same
            // conditions: where that button is absent, hidden or disabled, nothing is inserted.
            TDlgButton* insert = Buttons->Buttons[0];
            if (insert && insert->Visible() && insert->Enabled()) insert->Click();
        };
    }
    // The value attached to each item is the setting itself. Rows are found and read back by this
    // value, so their order and captions can change freely.
    FootLocatCmbBx.AddItem("Bottom of page", npBottomOfPage);
    FootLocatCmbBx.AddItem("Below text", npBeneathText);
    EndLocatCmbBx.AddItem("End of section", npEndOfSection);
    EndLocatCmbBx.AddItem("End of document", npEndOfDocument);

    place(FormatGrpBx, *this, 8, 72, 334, optionsMode ? 118 : 146);
    FormatGrpBx.SetCaption("Format");
    // Each label stands just before its control, so its key reaches it.
    int y = 20;
    // Places a label and its control inside the group box and moves y on by 28, giving tops of 20,
    // 48, 76 and so on. Rows therefore stand in the order of the calls, and a button sharing the
    // row just placed goes to y - 28.
    const auto row = [&](TLabel& label, const char* caption, TWinControl& control, int width) {
        place(label, FormatGrpBx, 10, y + 3, 110, 16);
        label.SetCaption(caption);
        place(control, FormatGrpBx, 122, y, width, 21);
        y += 28;
    };
    row(NumFmtLbl, "Number for&mat:", NumFmtCmbBx, 200);
    for (Integer format : NumberFormats) NumFmtCmbBx.AddItem(NumberFormatSample(format), format);
    // The numbers and the start show in Arial, which has the symbols.
    numberFont_ = DialogSizeFont("Arial");
    NumFmtCmbBx.OnDrawItem = [this](TComboBox& sender, HDC dc, int row, const RECT& rect, bool) {
        SelectObject(dc, numberFont_);
        const WideString text = Utf8ToWide(sender.Item(row));
        TEXTMETRIC tm;
        GetTextMetrics(dc, tm);
        // Centres the line in the row: text 14 high in a row of 18 starts 2 below the top.
        const int y = rect.top + (rect.bottom - rect.top - tm.tmHeight) / 2;
        ExtTextOutW(dc, rect.left + 2, y, 0, nullptr, text.data(), static_cast<int>(text.size()), nullptr);
    };
    StartAtUpDnEdt.TextFont = numberFont_;
    // No custom mark for the note-options command, which inserts nothing.
    CustomMarkLbl.SetVisible(!optionsMode);
    CustomMarkEdt.SetVisible(!optionsMode);
    SymbBtn.SetVisible(!optionsMode);
    if (!optionsMode) {
        row(CustomMarkLbl, "&Custom mark:", CustomMarkEdt, 100);
        place(SymbBtn, FormatGrpBx, 230, y - 28, 92, 22);
        SymbBtn.SetCaption("&Symbol...");
        SymbBtn.OnClick = [this](TButton&) { ChooseSymbolMark(); };
    }
    row(StartAtLbl, "S&tart at:", StartAtUpDnEdt, 70);
    place(FntBtn, FormatGrpBx, 230, y - 28, 92, 22);
    FntBtn.SetCaption("F&ont...");
    row(NumberingLbl, "&Numbering:", NumberingCmbBx, 200);
    // The apply-to row stands 8 below the group box: 72 + 118 + 8 = 198, or 72 + 146 + 8 = 226
    // with the custom mark.
    const int applyY = optionsMode ? 198 : 226;
    place(ApplyLbl, *this, 12, applyY + 3, 110, 16);
    ApplyLbl.SetCaption("Appl&y changes to:");
    place(ApplyCmbBx, *this, 130, applyY, 208, 21);
    // One section's settings apply to it alone.
    ApplyLbl.SetVisible(!sectionMode);
    ApplyCmbBx.SetVisible(!sectionMode);
    for (TComboBox* box : {&FootLocatCmbBx, &EndLocatCmbBx, &NumFmtCmbBx, &NumberingCmbBx, &ApplyCmbBx}) {
        box->Style = TComboBoxStyle::csDropDownList;
        // The apply-to list needs no handler, since ApplyTo reads it once the dialog has closed.
        if (box != &ApplyCmbBx) box->OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    }
    for (Integer i = 0; i < applyToChoices.Count(); ++i)
        ApplyCmbBx.AddItem(applyToChoices.Get(i), reinterpret_cast<std::intptr_t>(applyToChoices.GetObject(i)));
    const Integer applyRow = IndexOfObject(ApplyCmbBx, applyTo);
    // A scope that is not offered falls back to the first row. An empty list gets -1, for which
    // ApplyTo answers the whole document.
    ApplyCmbBx.SetItemIndex(applyRow >= 0 ? applyRow : (ApplyCmbBx.Count() > 0 ? 0 : -1));

    // The text is set before OnChange is connected. The other way round it would count as typing,
    // and GetDataFromControls would clear the symbol font that came with the mark.
    CustomMarkEdt.SetWideText(Data.Note.CustomMark);
    CustomMarkEdt.OnChange = [this](TEdit& sender) { Manager.ControlChanged(sender); };
    StartAtUpDnEdt.SetNrOfDigitsAfterSeparator(0);
    StartAtUpDnEdt.Min = 1;
    StartAtUpDnEdt.Max = 16383;
    StartAtUpDnEdt.Increment = 1;
    StartAtUpDnEdt.Loaded();
    Manager.RegisterEdit(StartAtUpDnEdt);
    StartAtUpDnEdt.OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    FntBtn.OnClick = [this](TButton&) {
        // The kind chosen at the time of the click decides which mark format is edited. The Font
        // dialog gets a copy, so the format stays as it was unless a change is reported.
        TCharFormat& mark = Data.Note.Story == stEndnotesKind ? Data.EndnoteMarkFormat : Data.FootnoteMarkFormat;
        TCharFormat edited = mark;
        // The sample is the number the notes start at.
        FontPreviewText = StartAtUpDnEdt.WideText();
        const bool changed = ExecuteFontFormatDialog(edited, ffUndefinedAllowed, kNoteFontHelpTopic);
        // Cleared at once, so that this number does not stay behind as the sample text.
        FontPreviewText.clear();
        if (changed) mark = edited;
    };

    // Insert, Cancel and Apply; the note-options command has Apply (the
    // default) before Cancel and no Insert.
    Buttons->ButtonIndexes = optionsMode ? "21" : "012";
    Buttons->CreateButtons();
    if (TDlgButton* insert = Buttons->Buttons[0]) {
        insert->SetCaption("&Insert");
        // A custom mark and a new note belong to the main text.
        insert->SetEnabled(insideMainText);
    }
    if (TDlgButton* apply = Buttons->Buttons[2]) {
        apply->SetCaption(sectionMode ? "OK" : "&Apply");
        apply->Default = optionsMode;
        // The section's OK stands wider, towards the form's free left side.
        if (sectionMode) {
            // Only the left edge moves: a button 80 wide grows by 40 to 120 and starts 40 further
            // left, while its right edge stays in place.
            const int extra = static_cast<int>(Buttons->ButtonWidth) / 2;
            apply->SetBounds(apply->Left() - extra, apply->Top(), apply->Width() + extra, apply->Height());
        }
    }
    CustomMarkLbl.SetEnabled(insideMainText);
    CustomMarkEdt.SetEnabled(insideMainText);
    SymbBtn.SetEnabled(insideMainText);
    // Left of the bar's buttons; offered once a document with notes is known.
    place(ConvertBtn, *this, 8, FormHeight(mode) - 30, 74, 22);
    ConvertBtn.SetCaption("Con&vert...");
    ConvertBtn.SetEnabled(false);
    ConvertBtn.SetVisible(!sectionMode);

    // The manager's two hooks: the first takes the changed control's value into the form's data,
    // the second shows that data in the controls.
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    // The stored start number is put in without a range check; the check applies from here on to
    // what the user types.
    StartAtUpDnEdt.RangeCheck = false;
    SetDataToControls();
    StartAtUpDnEdt.RangeCheck = true;
    Manager.Active = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

TFootnoteForm::~TFootnoteForm() {
    // The edits only borrow these fonts, so they let go of them before the handles are deleted.
    CustomMarkEdt.TextFont = 0;
    StartAtUpDnEdt.TextFont = 0;
    for (HFONT font : {markFont_, numberFont_})
        if (font != 0) DeleteObject(font);
}

void TFootnoteForm::ShowMarkInFont(const AnsiString& fontName) {
    // The edit gives up the old font before it is deleted. An empty name makes no new one and
    // leaves the edit without a font of its own, as for a typed mark.
    CustomMarkEdt.TextFont = 0;
    if (markFont_ != 0) DeleteObject(markFont_);
    markFont_ = 0;
    if (!fontName.empty()) CustomMarkEdt.TextFont = markFont_ = DialogSizeFont(fontName);
    CustomMarkEdt.Invalidate();
}

Byte TFootnoteForm::ApplyTo() const {
    const int row = ApplyCmbBx.ItemIndex();
    return row >= 0 ? static_cast<Byte>(ApplyCmbBx.Object(row)) : Byte(atWholeDocument);
}

void TFootnoteForm::FillNumberingList() {
    // Restarting on each page is offered for footnotes only. The list is rebuilt just when the
    // number of rows changes; Clear drops the chosen row, so SetDataToControls chooses it again
    // right after this call.
    const int rows = Data.Note.Story == stEndnotesKind ? 2 : 3;
    if (rows == numberingRows_) return;
    numberingRows_ = rows;
    NumberingCmbBx.Clear();
    NumberingCmbBx.AddItem("Continuous", nrContinuous);
    NumberingCmbBx.AddItem("Restart each section", nrEachSection);
    if (rows == 3) NumberingCmbBx.AddItem("Restart each page", nrEachPage);
}

// Takes over the value of the control that changed and no other, so a refresh or an invalid entry
// elsewhere cannot overwrite settings. Location goes to its own kind, while format, numbering and
// start go to the settings Current() returns.
void TFootnoteForm::GetDataFromControls(TControl* sender) {
    Manager.HoldInvalidEdits();
    if (sender == &FootRadBtn) Data.Note.Story = 1;
    if (sender == &EndRadBtn) Data.Note.Story = stEndnotesKind;
    const auto chosen = [](const TComboBox& box, Integer& field) {
        // Without a chosen row the setting keeps its value, so one that no item stands for
        // survives.
        if (box.ItemIndex() >= 0) field = static_cast<Integer>(box.Object(box.ItemIndex()));
    };
    if (sender == &FootLocatCmbBx) chosen(FootLocatCmbBx, Footnotes.Position);
    if (sender == &EndLocatCmbBx) chosen(EndLocatCmbBx, Endnotes.Position);
    TNoteSettings& current = Current();
    if (sender == &NumFmtCmbBx) chosen(NumFmtCmbBx, current.NumberFormat);
    if (sender == &NumberingCmbBx && NumberingCmbBx.ItemIndex() >= 0)
        current.Restart = static_cast<Byte>(NumberingCmbBx.Object(NumberingCmbBx.ItemIndex()));
    // An entry that is empty or invalid leaves the last good start number in place; DlgButtonClick
    // later refuses to close on it.
    if (sender == &StartAtUpDnEdt && Manager.HasEditValue(StartAtUpDnEdt) && StartAtUpDnEdt.IsValueValid())
        current.StartNumber = StartAtUpDnEdt.Value();
    if (sender == &CustomMarkEdt) {
        // A typed mark is in the text's own font.
        Data.Note.CustomMark = CustomMarkEdt.WideText();
        Data.Note.SymbolFont.clear();
        ShowMarkInFont(AnsiString());
    }
}

void TFootnoteForm::SetDataToControls() {
    // The manager is off while the controls are written, so that these changes are not taken for
    // the user's. The former state is put back instead of plain true, because the constructor
    // makes its first call before it turns the manager on.
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    const bool endnotes = Data.Note.Story == stEndnotesKind;
    TRadioButton& kind = endnotes ? EndRadBtn : FootRadBtn;
    if (!kind.Checked()) kind.Select();
    ShowRow(FootLocatCmbBx, IndexOfObject(FootLocatCmbBx, Footnotes.Position));
    ShowRow(EndLocatCmbBx, IndexOfObject(EndLocatCmbBx, Endnotes.Position));
    // Both locations stay visible, but only that of the chosen kind can be changed.
    FootLocatCmbBx.SetEnabled(!endnotes);
    EndLocatCmbBx.SetEnabled(endnotes);
    const TNoteSettings& current = Current();
    ShowRow(NumFmtCmbBx, IndexOfObject(NumFmtCmbBx, current.NumberFormat));
    // Start at shows its number in the kind's format and reads it back so.
    const Integer style = current.NumberFormat >= 0 && current.NumberFormat <= 4 ? current.NumberFormat
                                                                                 : TValidationEdit::nsNoteSymbols;
    if (StartAtUpDnEdt.NumberStyle() != style) {
        // Emptied first, so that text written in the old format is not read in the new one. The
        // Empty() test below then lets the start number be written again in the new style.
        StartAtUpDnEdt.SetEmpty(true);
        StartAtUpDnEdt.SetNumberStyle(style);
    }
    // A valid entry that already equals the start number is not rewritten, which leaves the user's
    // text alone while typing.
    if (Manager.CanUpdateEdit(StartAtUpDnEdt) &&
        (StartAtUpDnEdt.Empty() || !StartAtUpDnEdt.IsValueValid() || StartAtUpDnEdt.Value() != current.StartNumber))
        StartAtUpDnEdt.SetValue(current.StartNumber);
    FillNumberingList();
    ShowRow(NumberingCmbBx, IndexOfObject(NumberingCmbBx, current.Restart));
    Manager.Active = wasActive;
}

// Cancel (kind 1) passes without a check, even with a bad start number. For the other buttons the
// base call has already set ModalResult, so an invalid number has to set it back to 0 to keep the
// dialog open. Result is written only when the entry is valid.
void TFootnoteForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    const auto* button = dynamic_cast<TDlgButton*>(&sender);
    if (!button || button->Kind == 1) return;
    if (!StartAtUpDnEdt.ReportInvalidValue()) {
        ModalResult = 0;
        return;
    }
    Result = button->Kind == 0 ? ndInsert : ndApply;
}

void TFootnoteForm::OfferConversion(TDoc& doc) {
    // Asking for the swap lists both stories, so one note of either kind is enough to enable the
    // button.
    ConvertBtn.SetEnabled(!NotesToConvert(doc, cnSwapNotes).empty());
    // The handler keeps a reference to the document, which must therefore outlive the form.
    ConvertBtn.OnClick = [this, &doc](TButton&) {
        if (!ExecuteConvertNotesDialog(doc)) return;
        // The conversion is already carried out in the document and leaving the dialog does not
        // take it back, so the button no longer says Cancel.
        if (TDlgButton* cancel = Buttons->Buttons[1]) cancel->SetCaption("Close");
    };
}

void TFootnoteForm::ChooseSymbolMark() {
    TInternalOptions& remembered = Options.Internal;
    // A language of 0 means none is remembered yet; the user's default is stored then and used
    // again for later marks.
    if (remembered.FtnCustomMarkLang == 0) remembered.FtnCustomMarkLang = GetUserDefaultLangID();
    AnsiString font = remembered.FtnCustomMarkFont;
    const Integer code = ChooseSymbol(font, remembered.FtnCustMarkSymb, nullptr, smChooser);
    // A mark is one UTF-16 unit, as the option keeps it.
    if (code < 32 || code > 0xFFFF) return;
    remembered.FtnCustMarkSymb = code;
    remembered.FtnCustomMarkFont = font;
    // Showing it counts as typing; the symbol's font is set after.
    CustomMarkEdt.SetWideText(WideString(1, static_cast<char16_t>(code)));
    Data.Note.CustomMark = CustomMarkEdt.WideText();
    Data.Note.SymbolFont = font;
    Data.Note.Language = remembered.FtnCustomMarkLang;
    ShowMarkInFont(font);
}

// Shows the dialog and copies the outcome back only when it was accepted; on Cancel the settings,
// data and scope are left untouched. What is copied depends on the mode: the scope for all but a
// single section, the custom mark only for an insertion.
Byte ExecuteFootnoteDialog(TDoc& doc, TNoteSettings& footnotes, TNoteSettings& endnotes, Byte mode,
                           TNoteDialogData& data, Byte& applyTo) {
    TStringList choices;
    Byte proposed = 255;
    doc.GetApplyToChoices(2, choices, proposed);
    // The scope chosen last, where it is offered: a point or a text choice
    // comes back as the selected sections, or else the whole document.
    Byte remembered = lastNoteApplyTo;
    // The choices carry their scope codes as objects, so a scope is looked up by code and not by
    // its text.
    const auto offered = [&choices](Byte code) {
        for (Integer i = 0; i < choices.Count(); ++i)
            if (reinterpret_cast<std::intptr_t>(choices.GetObject(i)) == code) return true;
        return false;
    };
    if (remembered == atThisPointForward || remembered == atSelectedText)
        remembered = offered(atSelectedSections) ? Byte(atSelectedSections) : Byte(atWholeDocument);
    // The last argument enables Insert and the custom mark only while the selection is in the main
    // text.
    auto form = std::make_unique<TFootnoteForm>(footnotes, endnotes, data, mode, choices, remembered,
                                                doc.GetSelectionStory() == stMain);
    if (mode != nmSection) form->OfferConversion(doc);
    if (form->ShowModal() != 1 || form->Result == ndCancel) return ndCancel;
    footnotes = form->Footnotes;
    endnotes = form->Endnotes;
    data.FootnoteMarkFormat = form->Data.FootnoteMarkFormat;
    data.EndnoteMarkFormat = form->Data.EndnoteMarkFormat;
    data.Note.Story = form->Data.Note.Story;
    // The scope list is hidden for a single section, so neither applyTo nor the scope remembered
    // for the next run may be taken from it.
    if (mode == nmSection) return form->Result;
    applyTo = lastNoteApplyTo = form->ApplyTo();
    // The other modes insert nothing, so the caller's custom mark stays as it was passed in.
    if (mode == nmInsert) {
        data.Note.CustomMark = form->Data.Note.CustomMark;
        data.Note.SymbolFont = form->Data.Note.SymbolFont;
        data.Note.Language = form->Data.Note.Language;
    }
    return form->Result;
}
