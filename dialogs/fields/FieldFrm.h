#pragma once
// The Field dialog: one of the field kinds of document properties, dates,
// counts, page and section numbers and page and style references, with the
// options the kind takes (case, number format, date or time picture,
// style and search direction, bookmark, hyperlink and relative position,
// the footnote or endnote referred to), built into the field's
// instruction text (what follows the keyword).
// Opened on existing fields (all of one kind), it shows the first one's
// options and builds a new instruction for each, keeping what a field
// names itself (its style or bookmark) where the dialog chose none.

#include <vector>

#include "dialogs/fields/LanguageSampleFont.h"
#include "foundation/forms/StdDlgForm.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;
class TStyleList;

class TFieldForm : public TStdDlgForm {
public:
    // Option flags of a row.
    enum : Word {
        foNoCase = 1,
        foNumber = 2,
        foDate = 4,
        foTime = 8,
        foStyle = 16,
        foSearchDirection = 32,
        foBookmark = 64,
    };
    struct TChoice {
        const char* Text;
        Byte Type;
        const char* Variant;  // the switch the instruction starts with
        Word Options;
        const char* Description;
    };
    static const std::vector<TChoice>& Choices();
    // Whether a row offers the field type: fields of it can be edited here.
    static bool OffersFieldType(Byte type);

    // The dates the date rows show their pictures with (creation, last
    // save, print; 0 for today) come from the document's properties.
    TFieldForm(TDoc& doc, const TLangDateTimeFormatInfo& formats);

    // Selects a row and shows its option controls.
    void ChooseRow(int row);
    int Row() const { return FieldLstBx.ItemIndex(); }
    // Shows existing fields of one type by their whole instructions (the
    // keyword first): the row of the type and the first one's options,
    // the style or bookmark only when all name the same. False when no
    // row has the type.
    bool ShowFields(Byte type, const std::vector<WideString>& instructions);
    // The instruction of the chosen row with the chosen options; a style
    // or bookmark left unchosen is taken from the field's old instruction.
    // A note chosen in the list gets a bookmark (EnsureNoteBookmark).
    AnsiString Instruction(const WideString& oldInstruction = WideString());
    void DlgButtonClick(TControl& sender) override;

    TLabel FieldLbl, DescLbl, FormatLbl, NumFmtLbl, DateFmtLbl, TimeFmtLbl, StyleLbl, BookmarkLbl;
    TListBox FieldLstBx, CaseLstBx, NumFmtLstBx, DateFmtLstBx, TimeFmtLstBx, StyleLstBx, BookmarkLstBx;
    TLabel SearchLbl;
    TRadioButton SearchFromTopRadBtn, SearchFromBottomRadBtn;
    TCheckBox HyperlinkChkBx, RelPosChkBx;
    // The note reference's: the kind of note, the two boxes and the list of
    // notes of that kind (the reference marks in document order, shown as
    // the start of their text).
    TLabel NoteRefLbl, WhichNoteLbl;
    TComboBox NoteRefCmbBx;
    TCheckBox NoteRefInsFormattedChkBx, NoteRefInsHLinkChkBx;
    TListBox FootnoteLstBx, EndnoteLstBx;
    // The reference mark of the note chosen in the list shown, else nullptr.
    TField* ChosenNote() const;

private:
    void ShowDates(int row);
    void ShowNumberAndCase(const TChoice& choice, const AnsiString& instruction);
    void ShowPicture(const TChoice& choice, const WideString& instruction);
    // A double click in a list accepts while OK is enabled.
    void AcceptOnDoubleClick(TListBox& list);
    void FillNotes(TDoc& doc);
    // The list of the kind "Reference to" chooses shown, the other hidden.
    void ShowNoteKind();
    void ShowNote(const std::vector<WideString>& instructions);
    void UpdateOkButton();
    TListBox& NoteList() { return NoteRefCmbBx.ItemIndex() == 1 ? EndnoteLstBx : FootnoteLstBx; }
    const TListBox& NoteList() const { return NoteRefCmbBx.ItemIndex() == 1 ? EndnoteLstBx : FootnoteLstBx; }

    TDoc& doc_;

    const TLangDateTimeFormatInfo& formats_;
    TLanguageSampleFont sampleFont_;
    const TStyleList* styles_ = nullptr;  // the document's
    TDateTime dates_[3] = {};
    std::vector<TRadioButton*> searchGroup_;
    bool numberClicked_ = false;
    bool severalFields_ = false;
    // The reference marks of the footnotes and of the endnotes, as listed.
    std::vector<TField*> notes_[2];
};

// The name of a bookmark around the note's reference mark; when it has
// none, one named "_Ref" and the lowest number not yet a bookmark's name is
// added around it as an undoable step of its own, the caret and selection
// kept.
AnsiString EnsureNoteBookmark(TDoc& doc, TField& noteReference);

// Runs the dialog: for a new field kind is 255 and instructions holds one
// empty entry; for editing, kind is the fields' type and instructions
// their whole instructions. True on OK with the type chosen and every
// entry replaced by its field's new instruction (what follows the
// keyword). The date and time pictures are the language's (at the caret).
bool ExecuteFieldDialog(TDoc& doc, const TLangDateTimeFormatInfo& formats, Byte& kind,
                        std::vector<WideString>& instructions);
