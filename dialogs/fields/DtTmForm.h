#pragma once
// The Date & Time dialog: a language's date and time formats shown as
// samples of one moment, that language's default date and time formats,
// the case the inserted text takes and whether it is inserted as a field
// that updates itself. A format above the first two can be edited into the
// language's own picture, and the built-in pictures restored. It works on a copy of the stored date and time
// choices (Options.DateTime), which replaces them on OK with the chosen
// format as the language's last one.

#include <memory>

#include "dialogs/fields/LanguageSampleFont.h"
#include "dialogs/fields/PointHintListBox.h"
#include "foundation/forms/StdDlgForm.h"
#include "foundation/settings/Options.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/DateTime.h"

class TDateTimeForm : public TStdDlgForm {
public:
    // The stored choices, the language to show first and the moment every
    // sample shows.
    TDateTimeForm(const TDateTimeOptions& options, Integer language, TDateTime moment);

    TDateTimeOptions Data;

    Integer Language() const { return language_; }
    // The format index of the chosen sample (-1 none).
    Integer FormatIndex() const;
    void ChooseLanguage(Integer language);
    // Fills the list with the language's formats cased as chosen, keeping
    // the chosen index where it is still there.
    void FillFormats();
    // The letter drawn before a format's sample: 'D' for the language's
    // default date format, 'T' for its default time format, else 0.
    char MarkOf(Integer index) const;
    // The hint at a point of the format list: what the default's letter
    // or the regional settings' picture there stands for, else empty.
    AnsiString FormatHint(POINT client) const;
    // Takes the chosen format as the language's last one; OK runs it.
    void StoreChoice();
    // Edits the chosen format's picture; a changed one becomes the
    // language's own for that index.
    void EditFormat();
    // Asks, then drops every own picture of the language.
    void RestoreFormats();
    void DlgButtonClick(TControl& sender) override;

    TLabel FmtLbl, LangLbl, CaseLbl;
    TPointHintListBox FmtLstBx;
    TListBox CaseLstBx;
    TButton DefDateFmtBtn, DefTimeFmtBtn, EditBtn, RestoreBtn;
    TComboBox LangCmbBx;
    TCheckBox AutoUpdateChkBx;

private:
    TDateTimeLanguage& Stored();
    TLangDateTimeFormatInfo Formats();
    void UpdateButtons();
    // A sample: the default's letter in bold at the left, the regional
    // settings' picture before formats 0 and 1, the text in the language's
    // character set.
    void DrawFormat(HDC dc, int row, const RECT& rect);

    Integer language_ = 0;
    Integer defaultDate_ = -1, defaultTime_ = -1;
    TLanguageSampleFont sampleFont_;
    TDateTime moment_;
};

// Runs the dialog on the language at the caret: true on OK with the
// language and format index chosen (and the stored choices replaced).
bool ExecuteDateTimeDialog(Integer& language, Integer& formatIndex);
