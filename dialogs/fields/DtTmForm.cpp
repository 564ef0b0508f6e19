// The Date & Time dialog.

#include "dialogs/fields/DtTmForm.h"

#include <algorithm>
#include <cstdint>

#include "dialogs/fields/EditDateFmt.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/LangManager.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/MulDiv.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

// Lets the user pick a date or time format from samples that all show one moment, while changes
// collect in Data, a copy of the options. The current language selects a record in Data, a format
// table is built from that record, and the table is turned into list rows. Each row carries its
// format index as its object, and that index, not the row number, is what gets stored and
// returned. Handlers that affect the samples change Data and then refill the list. OK records the
// chosen format in Data, which only then replaces the stored options.
TDateTimeForm::TDateTimeForm(const TDateTimeOptions& options, Integer language, TDateTime moment)
    : TStdDlgForm(420, 318), Data(options), moment_(moment) {
    SetCaption("Date & Time");
    SetHelpTopic(8000);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    // Each label stands just before its control, so its key reaches it.
    place(FmtLbl, 10, 8, 250, 16);
    FmtLbl.SetCaption("Available &formats:");
    place(FmtLstBx, 10, 26, 250, 194);
    place(DefDateFmtBtn, 10, 226, 120, 22);
    DefDateFmtBtn.SetCaption("Default &Date");
    place(DefTimeFmtBtn, 140, 226, 120, 22);
    DefTimeFmtBtn.SetCaption("Default &Time");
    place(EditBtn, 10, 254, 120, 22);
    EditBtn.SetCaption("&Edit...");
    place(RestoreBtn, 140, 254, 120, 22);
    RestoreBtn.SetCaption("&Restore...");
    place(LangLbl, 272, 8, 138, 16);
    LangLbl.SetCaption("&Language:");
    place(LangCmbBx, 272, 26, 138, 21);
    place(CaseLbl, 272, 56, 138, 16);
    CaseLbl.SetCaption("F&ormatting:");
    place(CaseLstBx, 272, 74, 138, 84);
    place(AutoUpdateChkBx, 272, 166, 138, 18);
    AutoUpdateChkBx.SetCaption("&Update automatically");

    LangCmbBx.Style = TComboBoxStyle::csDropDownList;
    LangCmbBx.DropDownCount = 12;
    const TStringList& names = GetLangManager().Names();
    for (Integer i = 0; i < names.Count(); ++i)
        LangCmbBx.AddItem(names.Get(i), TLangManager::LangOfEntry(names, i));
    for (const char* c : {"Original case", "Uppercase", "Lowercase", "First capital", "Title case"})
        CaseLstBx.AddItem(c);
    // The rows stand in the order of the stored case numbers 0 to 4; a larger stored number
    // selects the first row.
    CaseLstBx.SetItemIndex(Data.LastUsedCaseFormat <= 4 ? Data.LastUsedCaseFormat : 0);
    AutoUpdateChkBx.SetChecked(Data.UpdateDateTime);

    FmtLstBx.OnDrawItem = [this](TListBox&, HDC dc, int row, const RECT& rect, bool) { DrawFormat(dc, row, rect); };
    FmtLstBx.HintAt = [this](TPointHintListBox&, POINT client) { return FormatHint(client); };
    FmtLstBx.OnClick = [this](TListBox&) { UpdateButtons(); };
    FmtLstBx.OnDblClick = [this](TListBox& sender) { DlgButtonClick(sender); };
    CaseLstBx.OnClick = [this](TListBox& sender) {
        // With no row selected ItemIndex is -1, which would turn into 255 as a Byte, so it is
        // raised to 0.
        Data.LastUsedCaseFormat = static_cast<Byte>(std::max(sender.ItemIndex(), 0));
        FillFormats();
    };
    AutoUpdateChkBx.OnClick = [this](TCheckBox& sender) { Data.UpdateDateTime = sender.Checked(); };
    // A language chosen: its formats, the focus on them once the list of
    // languages is closed.
    LangCmbBx.OnChange = [this](TComboBox& box) {
        if (box.ItemIndex() < 0) return;
        ChooseLanguage(static_cast<Integer>(box.Object(box.ItemIndex())));
        if (!box.DroppedDown() && FmtLstBx.HandleAllocated()) FmtLstBx.SetFocus();
    };
    // Shared by both default buttons. The refill reads the defaults again, which moves the 'D' or
    // 'T' mark to the chosen format.
    const auto makeDefault = [this](bool time) {
        const Integer index = FormatIndex();
        if (index < 0) return;
        (time ? Stored().DefTimeFmt : Stored().DefDateFmt) = index;
        FillFormats();
    };
    DefDateFmtBtn.OnClick = [makeDefault](TButton&) { makeDefault(false); };
    DefTimeFmtBtn.OnClick = [makeDefault](TButton&) { makeDefault(true); };
    EditBtn.OnClick = [this](TButton&) { EditFormat(); };
    RestoreBtn.OnClick = [this](TButton&) { RestoreFormats(); };
    // Comes after the language box is filled, because the language's row is looked up there, and
    // it also gives the format list its first rows.
    ChooseLanguage(language);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Adds an empty record when the language has none, so merely showing a language creates one. The
// push_back can move the vector's elements, so a reference from here must not be held while
// another language's record may be added.
TDateTimeLanguage& TDateTimeForm::Stored() {
    for (TDateTimeLanguage& stored : Data.Languages)
        if (stored.Lang == language_) return stored;
    TDateTimeLanguage added;
    added.Lang = language_;
    Data.Languages.push_back(added);
    return Data.Languages.back();
}

// Builds a new table from the stored record on each call. A change to the table's pictures lasts
// only once it is written back to Overrides, as EditFormat does.
TLangDateTimeFormatInfo TDateTimeForm::Formats() {
    const TDateTimeLanguage& stored = Stored();
    return TLangDateTimeFormatInfo(language_, stored.Overrides, stored.LastDateFmt, stored.DefTimeFmt,
                                   stored.DefDateFmt);
}

Integer TDateTimeForm::FormatIndex() const {
    const int row = FmtLstBx.ItemIndex();
    return row >= 0 ? static_cast<Integer>(FmtLstBx.Object(row)) : -1;
}

// language_ is set first because Stored and Formats go by it. A language missing from the box
// leaves the box without a selection, but its formats are still listed.
void TDateTimeForm::ChooseLanguage(Integer language) {
    language_ = language;
    int row = -1;
    for (int i = 0; i < LangCmbBx.Count() && row < 0; ++i)
        if (LangCmbBx.Object(i) == language) row = i;
    if (LangCmbBx.ItemIndex() != row) LangCmbBx.SetItemIndex(row);
    // The list opens on the language's last format.
    FmtLstBx.Clear();
    // With the list just emptied, FillFormats has no index of the previous language to carry over
    // and selects the first row. That row stays selected if the last format is not in the list.
    FillFormats();
    const Integer last = Formats().LastDateFormat;
    for (int i = 0; i < FmtLstBx.Count(); ++i)
        if (FmtLstBx.Object(i) == last) FmtLstBx.SetItemIndex(i);
    UpdateButtons();
}

void TDateTimeForm::FillFormats() {
    // Read before the list is cleared, since the index is held by the selected row.
    const Integer chosen = FormatIndex();
    const TLangDateTimeFormatInfo formats = Formats();
    const std::unique_ptr<TStringList> list = formats.GetFormatList(
        TLangDateTimeFormatInfo::flDates | TLangDateTimeFormatInfo::flTimes, false, moment_);
    // Kept in fields so that MarkOf can answer for each row drawn or pointed at without building
    // the format table again.
    defaultDate_ = formats.DefaultDateFormat;
    defaultTime_ = formats.DefaultTimeFormat;
    FmtLstBx.Clear();
    for (Integer i = 0; i < list->Count(); ++i) {
        const std::intptr_t index = reinterpret_cast<std::intptr_t>(list->GetObject(i));
        // The picture is formatted for the language first and then cased as wide text, so the case
        // applies to the finished sample and not to the picture's letters.
        const WideString sample = ApplyDateTimeCase(
            Utf8ToWide(FormatDateTimeForLanguage(list->Get(i), language_, moment_)), Data.LastUsedCaseFormat, language_);
        FmtLstBx.AddItem(WideToUtf8(sample), index);
        if (index == chosen) FmtLstBx.SetItemIndex(static_cast<int>(i));
    }
    // Applies when nothing was chosen before or the chosen index is no longer listed.
    if (FmtLstBx.ItemIndex() < 0 && FmtLstBx.Count() > 0) FmtLstBx.SetItemIndex(0);
    UpdateButtons();
}

// The date is tested first, so an index that is both defaults would show 'D'.
char TDateTimeForm::MarkOf(Integer index) const {
    return index == defaultDate_ ? 'D' : index == defaultTime_ ? 'T' : '\0';
}

// Splits the row into the same columns as DrawFormat. In unscaled units x = 5 is in the letter
// column, x = 15 on format 0 gives the short date hint, and x = 30 is in the sample and gives
// none.
AnsiString TDateTimeForm::FormatHint(POINT client) const {
    const int row = FmtLstBx.ItemAt(client.x, client.y);
    if (row < 0) return AnsiString();
    const Integer index = static_cast<Integer>(FmtLstBx.Object(row));
    const int x = client.x - FmtLstBx.ItemRect(row).left;
    if (x < ScaleDesign(13)) {
        const char mark = MarkOf(index);
        if (mark == 'D') return "Default date format for the selected language";
        if (mark == 'T') return "Default time format for the selected language";
    } else if (x < ScaleDesign(25) && index <= 1) {
        return index == 0 ? "\"Short Date\" format from the Windows Regional Settings"
                          : "\"Long Date\" format from the Windows Regional Settings";
    }
    return AnsiString();
}

void TDateTimeForm::DrawFormat(HDC dc, int row, const RECT& rect) {
    const Integer index = static_cast<Integer>(FmtLstBx.Object(row));
    if (const char mark = MarkOf(index); mark != '\0') {
        SelectObject(dc, GetBoldDialogFont());
        TextOut(dc, rect.left + 2, rect.top, &mark, 1);
    }
    if (index <= 1) {
        // The regional settings' short and long date formats.
        TBitmap glyph;
        // The glyph gets the row's own background colour, so it blends in whether or not the row
        // is selected.
        DrawStripGlyph(4, glyph, GetSysColor(FmtLstBx.Selected(row) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        // The picture starts at 13 and is cut to 11 units, so it ends at 24, short of the sample
        // text at 27.
        const int width = std::min(glyph.Width(), static_cast<int>(ScaleDesign(11)));
        if (width > 0)
            BitBlt(dc, rect.left + static_cast<int>(ScaleDesign(13)), rect.top + (rect.bottom - rect.top - glyph.Height()) / 2,
                   width, glyph.Height(), glyph.Canvas().Handle(), 0, 0, SRCCOPY);
    }
    // Replaces the bold font that the mark may have left selected in the device context.
    SelectObject(dc, sampleFont_.ForLanguage(language_));
    WideString text;
    qrv::DecodeUtf8(FmtLstBx.Item(row), text, u'?');
    ExtTextOutW(dc, rect.left + static_cast<int>(ScaleDesign(27)), rect.top, 0, nullptr, text.data(), static_cast<int>(text.size()),
                nullptr);
}

void TDateTimeForm::UpdateButtons() {
    const Integer index = FormatIndex();
    // Date formats come first in the index order and time formats follow: with 10 date formats,
    // index 9 is a date and index 10 a time.
    const bool time = index >= Formats().DateFormatCount();
    DefDateFmtBtn.SetEnabled(index >= 0 && !time);
    DefTimeFmtBtn.SetEnabled(index >= 0 && time);
    // Formats 0 and 1 come from the regional settings and cannot be edited.
    EditBtn.SetEnabled(index > 1);
    // Overrides may consist of line breaks alone, which means that no format has a picture of its
    // own and there is nothing to restore.
    RestoreBtn.SetEnabled(Stored().Overrides.find_first_not_of("\r\n") != AnsiString::npos);
}

void TDateTimeForm::EditFormat() {
    const Integer index = FormatIndex();
    if (index <= 1) return;
    TLangDateTimeFormatInfo formats = Formats();
    AnsiString picture = formats.Format(index);
    if (!ExecuteEditDateFormatDialog(picture, index >= formats.DateFormatCount(), language_, moment_) ||
        picture == formats.Format(index))
        return;
    formats.Formats.Put(index, picture);
    // A picture's line number in this text is its format index, so empty entries must keep their
    // lines: "", "" and "yyyy" are joined as "\r\n\r\nyyyy".
    AnsiString own;
    for (Integer i = 0; i < formats.Formats.Count(); ++i) {
        if (i > 0) own += "\r\n";
        own += formats.Formats.Strings(i);
    }
    Stored().Overrides = own;
    FillFormats();
}

void TDateTimeForm::RestoreFormats() {
    if (ShowMessageDlg("Do you want to restore the original date/time formats for the selected language?",
                       mtConfirmation, mbYes | mbNo) != MessageDlgButtonResult(0))
        return;
    // Only the pictures are dropped; the language's default formats and its last format stay as
    // they are.
    Stored().Overrides.clear();
    FillFormats();
}

void TDateTimeForm::StoreChoice() {
    if (FormatIndex() >= 0) Stored().LastDateFmt = FormatIndex();
}

// An OK without a chosen format is refused by setting ModalResult back to 0. Otherwise the choice
// is in Data before ShowModal returns to ExecuteDateTimeDialog.
void TDateTimeForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1) return;
    if (FormatIndex() < 0) ModalResult = 0;
    else StoreChoice();
}

bool ExecuteDateTimeDialog(Integer& language, Integer& formatIndex) {
    auto form = std::make_unique<TDateTimeForm>(Options.DateTime, language, Now());
    if (form->ShowModal() != 1) return false;
    // Replaces all the stored choices at once, so defaults, edited pictures and the case set in
    // the dialog are lost on Cancel.
    Options.DateTime = form->Data;
    language = form->Language();
    formatIndex = form->FormatIndex();
    return true;
}
