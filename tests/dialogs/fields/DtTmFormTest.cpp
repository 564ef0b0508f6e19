// The Date & Time dialog: the list opens on the language's last format,
// the default buttons mark a date or a time format only, the case choice
// recases every sample, and OK (never Cancel) replaces the stored choices
// with the chosen format as the language's last one.

#include <gtest/gtest.h>

#include <string>

#include "dialogs/fields/DtTmForm.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/DateTime.h"

namespace {

constexpr Integer kEnglish = 1033;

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

int RowOf(const TDateTimeForm& form, Integer index) {
    for (int i = 0; i < form.FmtLstBx.Count(); ++i)
        if (form.FmtLstBx.Object(i) == index) return i;
    return -1;
}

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
        const TLangDateTimeFormatInfo formats(kEnglish, AnsiString(), c.Last, c.DefTime, c.DefDate);
        const int dateRow = RowOf(form, formats.DefaultDateFormat);
        ASSERT_GE(dateRow, 0);
        EXPECT_EQ(form.FmtLstBx.Item(dateRow).substr(0, 3), "D  ");
        const int timeRow = RowOf(form, formats.DefaultTimeFormat);
        ASSERT_GE(timeRow, 0);
        EXPECT_EQ(form.FmtLstBx.Item(timeRow).substr(0, 3), "T  ");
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
    const Case cases[] = {
        {"a date format", 2, true, false},
        {"a time format", formats.DateFormatCount(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        form.FmtLstBx.SetItemIndex(RowOf(form, c.Index));
        form.FmtLstBx.OnClick(form.FmtLstBx);
        EXPECT_EQ(form.DefDateFmtBtn.Enabled(), c.DateEnabled);
        EXPECT_EQ(form.DefTimeFmtBtn.Enabled(), c.TimeEnabled);
    }
    form.FmtLstBx.SetItemIndex(RowOf(form, 2));
    form.FmtLstBx.OnClick(form.FmtLstBx);
    form.DefDateFmtBtn.Click();
    EXPECT_EQ(English(form.Data).DefDateFmt, 2);
    EXPECT_EQ(form.FmtLstBx.Item(RowOf(form, 2)).substr(0, 3), "D  ");
    EXPECT_EQ(form.FormatIndex(), 2) << "the chosen format stays chosen";
}

TEST(DateTimeForm, TheCaseChoiceRecasesTheSamples) {
    const TDateTime moment = EncodeDate(2024, 3, 5);
    TDateTimeForm form(Stored(-1, -1, -1), kEnglish, moment);
    const TLangDateTimeFormatInfo formats(kEnglish, AnsiString(), -1, -1, -1);
    const std::string plain = FormatDateTimeForLanguage(formats.Format(2), kEnglish, moment);
    struct Case {
        Byte CaseFormat;
        Byte Expected;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(int(c.CaseFormat));
        form.CaseLstBx.SetItemIndex(c.CaseFormat);
        form.CaseLstBx.OnClick(form.CaseLstBx);
        EXPECT_EQ(form.Data.LastUsedCaseFormat, c.Expected);
        EXPECT_EQ(form.FmtLstBx.Item(RowOf(form, 2)).substr(4),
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
    const Case cases[] = {
        {"OK on the fourth format", 0, true, 3},
        {"Cancel", 1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Options.DateTime = Stored(-1, -1, -1);
        Options.DateTime.UpdateDateTime = false;
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TDateTimeForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            form->FmtLstBx.SetItemIndex(RowOf(*form, 3));
            form->FmtLstBx.OnClick(form->FmtLstBx);
            form->AutoUpdateChkBx.SetChecked(true);
            form->Buttons->Buttons[c.Button]->Click();
        });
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
    InjectDoubleClick(form.FmtLstBx.Handle(), 0, 20, row * form.FmtLstBx.ItemHeight + 3);
    ProcessQueuedMessages();
    EXPECT_EQ(form.FmtLstBx.ItemIndex(), row);
    EXPECT_EQ(form.ModalResult, 1);
    EXPECT_EQ(English(form.Data).LastDateFmt, form.FormatIndex()) << "the format becomes the last one used";
}

}  // namespace
