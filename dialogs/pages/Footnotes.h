#pragma once
// The Footnote & Endnote dialog: the note settings of both kinds (where
// the notes go, their number format, first number and when numbering
// restarts), the character format of each kind's reference marks, a
// custom mark, typed or chosen as a symbol, and the scope the settings
// apply to. It inserts a note of the chosen kind (Insert) or only applies
// the settings (Apply); it edits private copies, written back only for
// those two answers. Convert... converts the document's notes at once.

#include <vector>

#include "foundation/controls/EditW.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Section.h"
#include "document/model/fields/InsertNoteOptions.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TStrings;

// Answers of the dialog.
enum : Byte {
    ndInsert = 0,
    ndCancel = 1,
    ndApply = 2,
};

// What the dialog is run for: inserting a note, the note-options command
// (only applies), or one section of the Control Board's Sections page (OK
// applies to that section alone).
enum : Byte {
    nmInsert = 0,
    nmOptions = 1,
    nmSection = 2,
};

// What the dialog edits besides the two settings records: the note to
// insert (kind and custom mark) and the two mark formats.
struct TNoteDialogData {
    TInsertNote_Options Note;
    TCharFormat FootnoteMarkFormat{};
    TCharFormat EndnoteMarkFormat{};
};

class TFootnoteForm : public TStdDlgForm {
public:
    // The codes of the number-format list, in its order.
    static constexpr Integer NumberFormats[6] = {nfDecimal, nfUpperRoman, nfLowerRoman,
                                                 nfUpperLetter, nfLowerLetter, nfSymbols};

    // mode (nm...): the note-options command only applies (no Insert, no
    // custom mark); the section mode has neither, nor Convert... or an
    // apply-to row, and its Apply reads "OK". The apply-to choices as texts with their
    // codes as objects, and the code chosen at first. insideMainText: the
    // selection is in the main text (a custom mark and Insert need it).
    TFootnoteForm(const TNoteSettings& footnotes, const TNoteSettings& endnotes, const TNoteDialogData& data,
                  Byte mode, const TStrings& applyToChoices, Byte applyTo, bool insideMainText);
    ~TFootnoteForm() override;

    TNoteSettings Footnotes, Endnotes;
    TNoteDialogData Data;
    Byte Result = ndCancel;
    TDlgFormManager Manager;

    // The settings of the kind the radio buttons choose.
    TNoteSettings& Current() { return Data.Note.Story == stEndnotesKind ? Endnotes : Footnotes; }
    Byte ApplyTo() const;
    // The bar's Insert (OK) and Apply end the dialog with their answer
    // when Start at is valid (else it is reported and the dialog stays).
    void DlgButtonClick(TControl& sender) override;
    // Convert... runs the Convert Notes dialog on the document, offered
    // when it has notes; after a conversion Cancel reads "Close".
    void OfferConversion(TDoc& doc);
    // Symbol...: a character chosen in the symbol chooser, on the font and
    // character remembered in the options, becomes the custom mark in that
    // font and is remembered for the next time.
    void ChooseSymbolMark();

    TRadioButton FootRadBtn, EndRadBtn;
    TComboBox FootLocatCmbBx, EndLocatCmbBx;
    TGroupBox FormatGrpBx;
    TLabel NumFmtLbl, CustomMarkLbl, StartAtLbl, NumberingLbl, ApplyLbl;
    TComboBox NumFmtCmbBx, NumberingCmbBx, ApplyCmbBx;
    TEditW CustomMarkEdt;
    TUpDownEdit StartAtUpDnEdt;
    TButton FntBtn, SymbBtn, ConvertBtn;

private:
    static constexpr Byte stEndnotesKind = 2;
    void GetDataFromControls(TControl* sender);
    void SetDataToControls();
    void FillNumberingList();

    // Shows the custom mark in its symbol font, or in the dialog font for
    // 0 (a typed mark); the form owns the font made for it.
    void ShowMarkInFont(const AnsiString& fontName);

    std::vector<TRadioButton*> kindGroup_;
    HFONT markFont_ = 0;
    // Arial, for the number formats and Start at.
    HFONT numberFont_ = 0;
    int numberingRows_ = -1;
};

// Runs the dialog in a mode (nm...); the answer (ndInsert, ndCancel,
// ndApply, which is OK in the section mode). For Insert and Apply the two
// settings records and the data are written back, and outside the section
// mode applyTo gets the scope chosen (remembered for the next call).
Byte ExecuteFootnoteDialog(TDoc& doc, TNoteSettings& footnotes, TNoteSettings& endnotes, Byte mode,
                           TNoteDialogData& data, Byte& applyTo);
