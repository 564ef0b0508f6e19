// The Date & Time dialog: the list opens on the language's last format,
// the default buttons mark a date or a time format only, the case choice
// recases every sample, and OK (never Cancel) replaces the stored choices
// with the chosen format as the language's last one. Edit... makes a
// format the language's own and Restore... gives the built-in ones back;
// the Edit Date/Time Format dialog previews its picture and refuses an
// empty one. The samples show in the language's letters, the default's
// letter and the regional settings' picture tell what they stand for.

#include <gtest/gtest.h>

#include <string>

#include "dialogs/fields/DtTmForm.h"
#include "dialogs/fields/EditDateFmt.h"
#include "dialogs/fields/LanguageSampleFont.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/DateTime.h"

namespace {

// The Windows language identifier of US English; the expected pictures and samples below, such as
// "M/dd/yy" and "3/05/24", rest on it.
constexpr Integer kEnglish = 1033;

// Builds options that hold English alone. An argument of -1 leaves that choice open: without a
// last format the list opens on index 0, and without a default the language's own default is used.
TDateTimeOptions Stored(Integer last, Integer defDate, Integer defTime) {
    TDateTimeOptions options;
    TDateTimeLanguage english;
    english.Lang = kEnglish;
    english.LastDateFmt = last;
    english.DefDateFmt = defDate;
    english.DefTimeFmt = defTime;
    options.Languages.push_back(english);
    return options;
}

// A format's index is kept as the row's object and need not equal the row number, because a
// language's list can leave formats out. Gives -1 for a format that is not listed, which callers
// must rule out before they use the row.
int RowOf(const TDateTimeForm& form, Integer index) {
    for (int i = 0; i < form.FmtLstBx.Count(); ++i)
        if (form.FmtLstBx.Object(i) == index) return i;
    return -1;
}

// The result refers into the options passed in, so it lives no longer than they do. The fallback
// to the first language needs a list that is not empty.
const TDateTimeLanguage& English(const TDateTimeOptions& options) {
    for (const TDateTimeLanguage& l : options.Languages)
        if (l.Lang == kEnglish) return l;
    return options.Languages.front();
}

TEST(DateTimeForm, TheListOpensOnTheLastFormatAndMarksTheDefaults) {
    const TDateTime moment = EncodeDate(2024, 3, 5);
    struct Case {
        const char* What;
        Integer Last, DefDate, DefTime, Chosen;
    };
    const Case cases[] = {
        {"the last format chosen", 3, 1, -1, 3},
        {"the first format when none was chosen", -1, -1, -1, 0},
        {"another last format", 2, 0, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TDateTimeForm form(Stored(c.Last, c.DefDate, c.DefTime), kEnglish, moment);
        EXPECT_EQ(form.FormatIndex(), c.Chosen);
        EXPECT_EQ(form.Language(), kEnglish);
        // Mind the order of the last three arguments: last, time, date here, but last, date, time
        // in Stored. The object turns a default of -1 into a real index, so the test can ask for
        // the marked rows without knowing them.
        const TLangDateTimeFormatInfo formats(kEnglish, AnsiString(), c.Last, c.DefTime, c.DefDate);
        const int dateRow = RowOf(form, formats.DefaultDateFormat);
        ASSERT_GE(dateRow, 0);
        EXPECT_EQ(form.MarkOf(formats.DefaultDateFormat), 'D');
        const int timeRow = RowOf(form, formats.DefaultTimeFormat);
        ASSERT_GE(timeRow, 0);
        EXPECT_EQ(form.MarkOf(formats.DefaultTimeFormat), 'T');
        // The date formats come first and the time formats follow from DateFormatCount() on, so
        // this index is the last date format, which is no default in any of the cases.
        EXPECT_EQ(form.MarkOf(formats.DateFormatCount() - 1), '\0') << "nor default date nor time";
    }
}

// French month names keep their accents (the samples are the language's
// text, drawn in a font of its character set), and the French set ends
// on "hh 'h' mm".
TEST(DateTimeForm, ALanguagesSamplesShowInItsOwnLetters) {
    constexpr Integer french = 1036;
    // A Thursday in February at five past nine: the month brings an accented letter into the
    // sample, and the hour and minute both need a leading zero.
    const TDateTime moment = EncodeDate(2024, 2, 1) + EncodeTime(9, 5, 0, 0);
    TDateTimeForm form(TDateTimeOptions(), french, moment);
    form.SetBounds(0, 0, form.Width(), form.Height());
    const TLangDateTimeFormatInfo formats(french, AnsiString(), -1, -1, -1);
    ASSERT_EQ(form.FmtLstBx.Count(), 29) << "31 formats, without the regional settings' two";
    const int longDate = RowOf(form, 9);
    ASSERT_GE(longDate, 0);
    EXPECT_EQ(formats.Format(9), "dddd d MMMM yyyy");
    // The item is UTF-8 text, in which the two escaped bytes are the é of "février".
    EXPECT_EQ(form.FmtLstBx.Item(longDate), "jeudi 1 f\xc3\xa9vrier 2024");
    // In "hh 'h' mm" the quoted h is literal text, so 9:05 gives "09 h 05".
    EXPECT_EQ(form.FmtLstBx.Item(form.FmtLstBx.Count() - 1), "09 h 05");
    // Runs the list's drawing code once on the French samples; nothing about the picture itself is
    // checked.
    form.FmtLstBx.Perform(WM_PAINT, 0, 0);
}

// The samples' font is in the character set of the language's code page,
// made again only when another language needs another set.
TEST(LanguageSampleFont, TakesTheLanguagesCharacterSet) {
    TLanguageSampleFont font;
    const HFONT english = font.ForLanguage(1033);
    EXPECT_EQ(font.Charset(), GetLangCharset(1033, true));
    // Equal handles show that the font was kept and not made anew. The comparison has to come
    // before Greek is asked for, while the Western set is still the current one.
    EXPECT_EQ(font.ForLanguage(1036), english) << "French shares the Western set";
    // 1032 is Greek and 1049 below is Russian, each with a character set of its own, so both calls
    // have to change the set.
    EXPECT_NE(font.ForLanguage(1032), HFONT{});
    EXPECT_EQ(font.Charset(), GREEK_CHARSET);
    font.ForLanguage(1049);
    EXPECT_EQ(font.Charset(), RUSSIAN_CHARSET);
}

// The hints of a row's left part: the default's letter, and the regional
// settings' picture before the first two formats.
TEST(DateTimeForm, TheLettersAndPicturesTellWhatTheyStandFor) {
    TDateTimeForm form(Stored(-1, -1, -1), kEnglish, EncodeDate(2024, 3, 5));
    const TLangDateTimeFormatInfo formats(kEnglish, AnsiString(), -1, -1, -1);
    // Several cases expect index 0 to carry the default date's letter as well as a regional
    // picture, so the test stops here if another format is the default.
    ASSERT_EQ(formats.DefaultDateFormat, 0);
    struct Case {
        const char* What;
        Integer Index;
        int X;
        const char* Hint;
    };
    // X is a design distance from the row's left edge: 3 falls on the letter, 16 on the picture
    // and 60 on the sample's text. Index 2 has neither letter nor picture, so the same places give
    // no hint there.
    const Case cases[] = {
        {"the default date's letter", 0, 3, "Default date format for the selected language"},
        {"the default time's letter", formats.DefaultTimeFormat, 3, "Default time format for the selected language"},
        {"the short date's picture", 0, 16, "\"Short Date\" format from the Windows Regional Settings"},
        {"the long date's picture", 1, 16, "\"Long Date\" format from the Windows Regional Settings"},
        {"the sample's text", 0, 60, ""},
        {"no letter", 2, 3, ""},
        {"no picture past the first two", 2, 16, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const int row = RowOf(form, c.Index);
        ASSERT_GE(row, 0);
        // Scrolls the row to the top, so that the rectangle asked for next lies in the visible
        // part of the list, even for a time format far down.
        form.FmtLstBx.SetTopIndex(row);
        const RECT r = form.FmtLstBx.ItemRect(row);
        // The distance is scaled as the form's layout is, so the point meets the same part of the
        // row at other screen resolutions.
        EXPECT_EQ(form.FormatHint(POINT{r.left + static_cast<int>(ScaleDesign(c.X)), r.top + 2}), c.Hint);
    }
}

TEST(DateTimeForm, TheDefaultButtonsFollowTheChosenFormatsKind) {
    const TDateTime moment = EncodeDate(2024, 3, 5);
    TDateTimeForm form(Stored(-1, -1, -1), kEnglish, moment);
    const TLangDateTimeFormatInfo formats(kEnglish, AnsiString(), -1, -1, -1);
    struct Case {
        const char* What;
        Integer Index;
        bool DateEnabled, TimeEnabled;
    };
    // DateFormatCount() is the first index past the date formats and so the first time format.
    const Case cases[] = {
        {"a date format", 2, true, false},
        {"a time format", formats.DateFormatCount(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        form.FmtLstBx.SetItemIndex(RowOf(form, c.Index));
        // The click handler is called by hand after the selection is set, in place of a user's
        // click; the buttons' state is checked after it.
        form.FmtLstBx.OnClick(form.FmtLstBx);
        EXPECT_EQ(form.DefDateFmtBtn.Enabled(), c.DateEnabled);
        EXPECT_EQ(form.DefTimeFmtBtn.Enabled(), c.TimeEnabled);
    }
    // The loop ended on a time format, for which the default date button is disabled, so a date
    // format is chosen again before the button is clicked.
    form.FmtLstBx.SetItemIndex(RowOf(form, 2));
    form.FmtLstBx.OnClick(form.FmtLstBx);
    form.DefDateFmtBtn.Click();
    // The new default is read from the form's own data; Options is not involved until a dialog is
    // accepted.
    EXPECT_EQ(English(form.Data).DefDateFmt, 2);
    EXPECT_EQ(form.MarkOf(2), 'D');
    EXPECT_EQ(form.FormatIndex(), 2) << "the chosen format stays chosen";
}

// Another language chosen in the list shows its formats and gives them
// the focus.
TEST(DateTimeForm, ALanguageChosenGivesItsFormatsTheFocus) {
    TDateTimeForm form(Stored(-1, -1, -1), kEnglish, EncodeDate(2024, 3, 5));
    // The window has to be visible before it can hold the focus.
    form.Show();
    // The focus starts on the language list, so finding it on the formats at the end proves that
    // the change moved it.
    form.LangCmbBx.SetFocus();
    int french = -1;
    // The row of French depends on the order of the list, so it is looked up by the language
    // identifier kept as the row's object.
    for (int i = 0; i < form.LangCmbBx.Count(); ++i)
        if (form.LangCmbBx.Object(i) == 1036) french = i;
    ASSERT_GE(french, 0);
    form.LangCmbBx.SetItemIndex(french);
    form.LangCmbBx.OnChange(form.LangCmbBx);
    EXPECT_EQ(form.Language(), 1036);
    EXPECT_EQ(GetFocus(), form.FmtLstBx.Handle());
}

TEST(DateTimeForm, TheCaseChoiceRecasesTheSamples) {
    const TDateTime moment = EncodeDate(2024, 3, 5);
    TDateTimeForm form(Stored(-1, -1, -1), kEnglish, moment);
    const TLangDateTimeFormatInfo formats(kEnglish, AnsiString(), -1, -1, -1);
    // The sample as the picture gives it, before any case choice; the expected text of each step
    // is worked out from this one.
    const std::string plain = FormatDateTimeForLanguage(formats.Format(2), kEnglish, moment);
    struct Case {
        Byte CaseFormat;
        Byte Expected;
    };
    // Going through 1, 2 and back to 0 on one form shows that each choice starts from the plain
    // sample: text recased from the step before would differ from the expected one.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(int(c.CaseFormat));
        form.CaseLstBx.SetItemIndex(c.CaseFormat);
        form.CaseLstBx.OnClick(form.CaseLstBx);
        EXPECT_EQ(form.Data.LastUsedCaseFormat, c.Expected);
        EXPECT_EQ(form.FmtLstBx.Item(RowOf(form, 2)),
                  WideToUtf8(ApplyDateTimeCase(Utf8ToWide(plain), c.Expected, kEnglish)));
    }
}

TEST(DateTimeForm, OkStoresTheChoiceAndCancelChangesNothing) {
    const TDateTimeOptions saved = Options.DateTime;
    struct Case {
        const char* What;
        int Button;  // 0 OK, 1 Cancel
        bool Result;
        Integer StoredLast;
    };
    // The indexes count from 0, so the fourth format is 3. After Cancel the stored value must
    // still be the -1 set at the start of the pass.
    const Case cases[] = {
        {"OK on the fourth format", 0, true, 3},
        {"Cancel", 1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Both passes start from the same stored choices, so nothing that the OK pass stored can
        // reach the Cancel pass.
        Options.DateTime = Stored(-1, -1, -1);
        Options.DateTime.UpdateDateTime = false;
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TDateTimeForm*>(TWinControl::FromHandle(wnd));
            // An ASSERT inside the callback leaves the callback only; the code that shows the
            // dialog carries on after it.
            ASSERT_NE(form, nullptr);
            form->FmtLstBx.SetItemIndex(RowOf(*form, 3));
            form->FmtLstBx.OnClick(form->FmtLstBx);
            // The option was set to false before the dialog, so it can become true only if the
            // dialog's data is stored, which OK does and Cancel does not.
            form->AutoUpdateChkBx.SetChecked(true);
            form->Buttons->Buttons[c.Button]->Click();
        });
        // The 0 does not decide how the dialog ends; the button clicked in the callback does.
        QueueModalAnswer(0);
        Integer language = kEnglish, index = -1;
        EXPECT_EQ(ExecuteDateTimeDialog(language, index), c.Result);
        EXPECT_EQ(English(Options.DateTime).LastDateFmt, c.StoredLast);
        EXPECT_EQ(Options.DateTime.UpdateDateTime, c.Result);
        if (c.Result) {
            EXPECT_EQ(index, 3);
        }
    }
    ClearModalAnswers();
    Options.DateTime = saved;
}

// A double click on a format is OK on it.
TEST(DateTimeForm, ADoubleClickOnAFormatAcceptsIt) {
    const TDateTime moment = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    TDateTimeForm form(Stored(-1, -1, -1), kEnglish, moment);
    form.SetBounds(0, 0, form.Width(), form.Height());
    const int row = 2;
    // The point lies 3 pixels below the top of row 2, at twice the item height plus 3, which holds
    // as long as the list is not scrolled.
    InjectDoubleClick(form.FmtLstBx.Handle(), 0, 20, row * form.FmtLstBx.ItemHeight + 3);
    // The injected clicks wait in the message queue, so nothing has happened to the form until
    // they are processed here.
    ProcessQueuedMessages();
    EXPECT_EQ(form.FmtLstBx.ItemIndex(), row);
    EXPECT_EQ(form.ModalResult, 1);
    EXPECT_EQ(English(form.Data).LastDateFmt, form.FormatIndex()) << "the format becomes the last one used";
}

// Edit... on "M/dd/yy" stores "M/dd/yyyy" as the language's own picture of
// that index; Restore..., answered Yes, brings back the built-in one and
// keeps a changed default date.
TEST(DateTimeForm, EditMakesAFormatTheLanguagesOwnAndRestoreGivesTheBuiltInOneBack) {
    const TDateTime moment = EncodeDate(2024, 3, 5);
    TDateTimeForm form(Stored(-1, -1, -1), kEnglish, moment);
    constexpr Integer shortYear = 4;
    const TLangDateTimeFormatInfo builtIn(kEnglish, AnsiString(), -1, -1, -1);
    // Everything below rests on index 4 being this picture, so the test stops if the built-in set
    // differs.
    ASSERT_EQ(builtIn.Format(shortYear), "M/dd/yy");
    struct Case {
        Integer Index;
        bool Editable;
    };
    // Formats 0 and 1 come from the regional settings and cannot be edited; from index 2 on, date
    // and time formats alike can.
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{builtIn.DateFormatCount(), true}}) {
        SCOPED_TRACE(c.Index);
        form.FmtLstBx.SetItemIndex(RowOf(form, c.Index));
        form.FmtLstBx.OnClick(form.FmtLstBx);
        EXPECT_EQ(form.EditBtn.Enabled(), c.Editable);
    }
    EXPECT_FALSE(form.RestoreBtn.Enabled()) << "nothing to restore yet";

    form.FmtLstBx.SetItemIndex(RowOf(form, shortYear));
    form.FmtLstBx.OnClick(form.FmtLstBx);
    // The callback has to be in place before the Edit button is clicked, because that click runs
    // the whole modal dialog before it returns.
    OnNextModalForm([](HWND wnd) {
        auto* edit = dynamic_cast<TEditDateFmtForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->FormatEdt.Text(), "M/dd/yy");
        // For 5 March 2024 M gives 3 without a zero, dd gives 05 and yy gives 24.
        EXPECT_EQ(edit->PreviewEdt.Text(), "3/05/24");
        edit->FormatEdt.SetText("M/dd/yyyy");
        edit->Buttons->Buttons[0]->Click();
    });
    QueueModalAnswer(0);
    form.EditBtn.Click();
    // A new format object is built from the stored overrides, which shows that the own picture is
    // in the data and not merely on display in the list.
    EXPECT_EQ(TLangDateTimeFormatInfo(kEnglish, English(form.Data).Overrides, -1, -1, -1).Format(shortYear),
              "M/dd/yyyy");
    EXPECT_EQ(form.FmtLstBx.Item(RowOf(form, shortYear)), "3/05/2024");
    EXPECT_EQ(form.FormatIndex(), shortYear);
    EXPECT_TRUE(form.RestoreBtn.Enabled());

    // Another default date, which Restore keeps.
    form.FmtLstBx.SetItemIndex(RowOf(form, 2));
    form.FmtLstBx.OnClick(form.FmtLstBx);
    form.DefDateFmtBtn.Click();
    struct Answer {
        const char* What;
        int Result;  // 6 Yes, 7 No
        const char* Sample;
    };
    // No has to come first: Yes removes the own picture, after which the Restore button is
    // disabled and there is nothing left to refuse.
    for (const Answer& a : {Answer{"No keeps the own picture", 7, "3/05/2024"},
                            Answer{"Yes restores the built-in one", 6, "3/05/24"}}) {
        SCOPED_TRACE(a.What);
        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        QueueModalAnswer(a.Result);
        form.RestoreBtn.Click();
        EXPECT_EQ(form.FmtLstBx.Item(RowOf(form, shortYear)), a.Sample);
    }
    EXPECT_FALSE(form.RestoreBtn.Enabled());
    EXPECT_EQ(English(form.Data).DefDateFmt, 2) << "the default date stays";
    ClearModalAnswers();
}

TEST(EditDateFmtForm, ThePreviewFollowsThePictureAndTheLegendTheKind) {
    const TDateTime moment = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    // The second argument tells a time format from a date format; false makes this the dialog for
    // a date.
    TEditDateFmtForm form("dd MMMM yyyy", false, kEnglish, moment);
    struct Case {
        const char* Picture;
        const char* Preview;
    };
    // The preview formats whatever is typed, even time letters in a date format: "HH:mm 'h'" gives
    // "14:07 h". An empty picture gives an empty preview and no error at this point.
    for (const Case& c : {Case{"dd MMMM yyyy", "05 March 2024"}, Case{"HH:mm 'h'", "14:07 h"}, Case{"", ""}}) {
        SCOPED_TRACE(c.Picture);
        form.FormatEdt.SetText(c.Picture);
        EXPECT_EQ(form.PreviewEdt.Text(), c.Preview);
    }
    // The tab ties the match to a legend entry, the letters followed by their explanation.
    EXPECT_NE(DateTimeLegend(false).find("MMMM\t"), AnsiString::npos);
    EXPECT_EQ(DateTimeLegend(true).find("MMMM\t"), AnsiString::npos) << "a time format shows the time letters only";
    for (bool time : {false, true}) {
        EXPECT_NE(DateTimeLegend(time).find("HH\t"), AnsiString::npos);
        EXPECT_NE(DateTimeLegend(time).find("Note that the elements must be in uppercase or lowercase as shown."),
                  AnsiString::npos);
    }
}

// OK on an empty picture tells and keeps the dialog; Cancel never replaces
// the picture.
TEST(EditDateFmtForm, AnEmptyPictureIsRefusedAndCancelKeepsThePicture) {
    struct Case {
        const char* What;
        const char* Typed;
        int Button;  // 0 OK, 1 Cancel
        bool Result;
        const char* Picture;
    };
    const Case cases[] = {
        {"OK on a picture", "yyyy", 0, true, "yyyy"},
        {"Cancel", "yyyy", 1, false, "dd/MM/yy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each pass first tries OK on an empty picture and then goes on in the same dialog, so the
        // second click also shows that the refusal left it usable.
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TEditDateFmtForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            form->FormatEdt.SetText("");
            form->Buttons->Buttons[0]->Click();
            EXPECT_EQ(form->ModalResult, 0) << "an empty picture keeps the dialog open";
            form->FormatEdt.SetText(c.Typed);
            form->Buttons->Buttons[c.Button]->Click();
        });
        QueueModalAnswer(1);  // the message on the empty picture, shown first
        // The dialog takes its own answer after the callback has run, so this one stands behind
        // the message's; in the other order the message would take the 0.
        QueueModalAnswer(0);
        // Set anew in each pass. The dialog replaces it on OK, giving "yyyy", and must leave it as
        // "dd/MM/yy" on Cancel although "yyyy" was typed there too.
        AnsiString picture = "dd/MM/yy";
        EXPECT_EQ(ExecuteEditDateFormatDialog(picture, false, kEnglish), c.Result);
        EXPECT_EQ(picture, c.Picture);
    }
    ClearModalAnswers();
}

}  // namespace
