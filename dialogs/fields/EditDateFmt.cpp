// The Edit Date/Time Format dialog.

#include "dialogs/fields/EditDateFmt.h"

#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "platform/gui/Gdi.h"

namespace {

// Lets the user edit one date or time picture, with a live sample and a legend of the letters it
// may use. The picture enters through the edit box, and each change there formats the fixed moment
// again for the preview. OK is refused while the box is empty, and an accepted text goes back
// through the caller's string. Whether a date or a time is edited affects only the legend.
constexpr const char* DateLetters =
    "d\tDay of month as digits with no leading zero for single-digit days.\r\n"
    "dd\tDay of month as digits with leading zero for single-digit days.\r\n"
    "ddd\tDay of week as a three-letter abbreviation.\r\n"
    "dddd\tDay of week as its full name.\r\n"
    "M\tMonth as digits with no leading zero for single-digit months.\r\n"
    "MM\tMonth as digits with leading zero for single-digit months.\r\n"
    "MMM\tMonth as a three-letter abbreviation.\r\n"
    "MMMM\tMonth as its full name.\r\n"
    "y\tYear as last two digits, but with no leading zero for years less than 10.\r\n"
    "yy\tYear as last two digits, but with leading zero for years less than 10.\r\n"
    "yyyy\tYear represented by full four digits.\r\n";

constexpr const char* TimeLetters =
    "h\tHours with no leading zero for single-digit hours; 12-hour clock.\r\n"
    "hh\tHours with leading zero for single-digit hours; 12-hour clock.\r\n"
    "H\tHours with no leading zero for single-digit hours; 24-hour clock.\r\n"
    "HH\tHours with leading zero for single-digit hours; 24-hour clock.\r\n"
    "m\tMinutes with no leading zero for single-digit minutes.\r\n"
    "mm\tMinutes with leading zero for single-digit minutes.\r\n"
    "s\tSeconds with no leading zero for single-digit seconds.\r\n"
    "ss\tSeconds with leading zero for single-digit seconds.\r\n"
    "t\tOne character time marker string, such as A or P.\r\n"
    "tt\tMulticharacter time marker string, such as AM or PM.\r\n";

}  // namespace

// A time picture is offered the time letters alone, a date picture both sets. DateLetters ends
// with a line break, so the time letters can follow it directly.
AnsiString DateTimeLegend(bool isTime) {
    AnsiString legend = isTime ? AnsiString() : AnsiString(DateLetters);
    legend += TimeLetters;
    legend += "\r\nNote that the elements must be in uppercase or lowercase as shown.\r\n"
              "Characters that are enclosed in single quotation marks will appear in the same location and "
              "unchanged in the final date/time string.";
    return legend;
}

TEditDateFmtForm::TEditDateFmtForm(const AnsiString& picture, bool isTime, Integer language, TDateTime moment)
    : TStdDlgForm(380, 320), language_(language), moment_(moment) {
    SetCaption("Edit Date/Time Format");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(FormatLbl, 10, 8, 360, 16);
    FormatLbl.SetCaption("&Format:");
    place(FormatEdt, 10, 26, 360, 21);
    FormatEdt.MaxLength = 100;
    place(PreviewLbl, 10, 54, 360, 16);
    PreviewLbl.SetCaption("Preview:");
    place(PreviewEdt, 10, 72, 360, 21);
    PreviewEdt.ReadOnly = true;
    // The preview takes a font chosen for the format's language, since the sample can contain that
    // language's month and day names.
    PreviewEdt.TextFont = previewFont_.ForLanguage(language);
    place(LegendLbl, 10, 100, 360, 16);
    LegendLbl.SetCaption("Use the following &elements to construct a date/time format:");
    place(LegendMemo, 10, 118, 360, 158);
    LegendMemo.ReadOnly = true;
    LegendMemo.SetText(DateTimeLegend(isTime));
    FormatEdt.OnChange = [this](TEdit&) { FormatChanged(); };
    FormatEdt.SetText(picture);
    // Fills the preview for the starting picture without depending on SetText to raise OnChange.
    FormatChanged();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// An empty box clears the preview without calling the formatter.
void TEditDateFmtForm::FormatChanged() {
    const AnsiString picture = FormatEdt.Text();
    PreviewEdt.SetText(picture.empty() ? AnsiString() : FormatDateTimeForLanguage(picture, language_, moment_));
}

// The base class sets ModalResult first; only an OK with an empty box is stopped here. The result
// goes back to 0 to keep the dialog open, and the focus returns to the box to be filled.
void TEditDateFmtForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1 || !FormatEdt.Text().empty()) return;
    ModalResult = 0;
    FormatEdt.SetFocus();
    ShowInfoMessage("Please specify a non-blank format.");
}

// On Cancel the caller's picture is left as it was. On OK it may also come back unchanged, so a
// caller that cares has to compare, as TDateTimeForm::EditFormat does.
bool ExecuteEditDateFormatDialog(AnsiString& picture, bool isTime, Integer language, TDateTime moment) {
    auto form = std::make_unique<TEditDateFmtForm>(picture, isTime, language, moment);
    if (form->ShowModal() != 1) return false;
    picture = form->FormatEdt.Text();
    return true;
}
