#pragma once
// The Field dialog: one of the field kinds of document properties, dates,
// counts, page and section numbers and page and style references, with the
// options the kind takes (case, number format, date or time picture,
// style and search direction, bookmark, hyperlink and relative position),
// built into the field's instruction text (what follows the keyword).

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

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

    // The dates the date rows show their pictures with (creation, last
    // save, print; 0 for today) come from the document's properties.
    TFieldForm(TDoc& doc, const TLangDateTimeFormatInfo& formats);

    // Selects a row and shows its option controls.
    void ChooseRow(int row);
    int Row() const { return FieldLstBx.ItemIndex(); }
    // The instruction of the chosen row with the chosen options.
    AnsiString Instruction() const;
    void DlgButtonClick(TControl& sender) override;

    TLabel FieldLbl, DescLbl, FormatLbl, NumFmtLbl, DateFmtLbl, TimeFmtLbl, StyleLbl, BookmarkLbl;
    TListBox FieldLstBx, CaseLstBx, NumFmtLstBx, DateFmtLstBx, TimeFmtLstBx, StyleLstBx, BookmarkLstBx;
    TLabel SearchLbl;
    TRadioButton SearchFromTopRadBtn, SearchFromBottomRadBtn;
    TCheckBox HyperlinkChkBx, RelPosChkBx;

private:
    void ShowDates(int row);

    const TLangDateTimeFormatInfo& formats_;
    TDateTime dates_[3] = {};
    std::vector<TRadioButton*> searchGroup_;
    bool numberClicked_ = false;
};

// Runs the dialog for a new field: true on OK with the field type chosen
// and its instruction text. The date and time pictures are the language's
// (at the caret).
bool ExecuteFieldDialog(TDoc& doc, const TLangDateTimeFormatInfo& formats, Byte& kind, AnsiString& instruction);
