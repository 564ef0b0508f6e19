// Per-language date and time formats: fallbacks of the stored choices,
// the format lists offered to the user, and pictures rendered for a moment.

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/text/DateTimeFormatInfo.h"
#include "platform/text/Locale.h"

namespace {

constexpr Integer kUsEnglish = 1033;
constexpr Integer kBritish = 2057;
constexpr Integer kFrench = 1036;

// The user's language for the test's duration.
class DateTimeFormatInfoTest : public testing::Test {
protected:
    // The old value has to be copied before setenv, which may invalidate the pointer getenv
    // returned.
    void SetUp() override {
        const char* old = std::getenv("QRV_USER_LANGID");
        had = old != nullptr;
        if (had) saved = old;
        ::setenv("QRV_USER_LANGID", "1033", 1);
    }
    void TearDown() override {
        if (had) ::setenv("QRV_USER_LANGID", saved.c_str(), 1);
        else ::unsetenv("QRV_USER_LANGID");
    }
    // Kept apart from the saved text because a variable set to an empty string must be restored as
    // empty, not removed.
    bool had = false;
    std::string saved;
};

// An index is kept only if it suits its role. French has dates at 0 to 27 and times at 28 to 30,
// so a default time of 18 falls back to 28. The last-used index may belong to either group; when
// unset or past the end it takes the resolved default date, as 31 becomes 27 here. Formats 0 and 1
// are the system ones, meant for the user's own language, hence British date 0 becomes 2.
TEST_F(DateTimeFormatInfoTest, StoredChoicesFallBack) {
    const struct {
        const char* what;
        // The inputs follow the constructor's order, while the expected values below put the date
        // before the time.
        Integer lang, last, defTime, defDate;
        Integer wantDate, wantTime, wantLast;
    } cases[] = {
        {"user's language keeps the system formats", kUsEnglish, 1, 19, 0, 0, 19, 1},
        {"unset indexes take the group defaults", kUsEnglish, -1, -1, -1, 0, 18, 0},
        {"French time index that is a date format", kFrench, 5, 18, 3, 3, 28, 5},
        {"French last index past the end", kFrench, 31, 30, 27, 27, 30, 27},
        {"other language: date 0 becomes 2", kBritish, 0, 20, 0, 2, 20, 2},
        {"other language: time index kept as last", kBritish, 21, 21, 17, 17, 21, 21},
        {"date index that is a time format", kBritish, -1, 18, 18, 2, 18, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TLangDateTimeFormatInfo info(c.lang, "", c.last, c.defTime, c.defDate);
        EXPECT_EQ(info.DefaultDateFormat, c.wantDate);
        EXPECT_EQ(info.DefaultTimeFormat, c.wantTime);
        EXPECT_EQ(info.LastDateFormat, c.wantLast);
        // The list is filled to the language's full size even though the stored text is empty.
        EXPECT_EQ(info.Formats.Count(), info.FormatCount());
    }
}

// The number of formats is fixed per language, 22 for British and 31 for French, because stored
// indexes refer to positions. Of forty lines only 0 to 21 survive.
TEST_F(DateTimeFormatInfoTest, OwnFormatsArePaddedOrCut) {
    AnsiString forty;
    for (int i = 0; i < 40; ++i) forty += "line" + std::to_string(i) + "\r\n";
    TLangDateTimeFormatInfo cut(kBritish, forty, -1, -1, -1);
    EXPECT_EQ(cut.Formats.Count(), 22);
    EXPECT_EQ(cut.Format(21), "line21");

    // Three lines are given, the first two empty. Index 2 is therefore the text's own format, and
    // the positions after it come from the built-in list. Asking past the end gives an empty
    // string.
    TLangDateTimeFormatInfo padded(kFrench, "\r\n\r\nd/M", -1, -1, -1);
    EXPECT_EQ(padded.Formats.Count(), 31);
    EXPECT_EQ(padded.Format(2), "d/M");
    EXPECT_EQ(padded.Format(3), "'le' dd/MM/yy");  // empty line: the built-in one
    EXPECT_EQ(padded.Format(30), "hh 'h' mm");
    EXPECT_EQ(padded.Format(31), "");
}

// Each row carries its index in the full list as its object, because the row number stops matching
// once formats are filtered out. The first time format is row 0 but index 18.
TEST_F(DateTimeFormatInfoTest, FormatLists) {
    TLangDateTimeFormatInfo us(kUsEnglish, "", -1, -1, -1);
    auto dates = us.GetFormatList(TLangDateTimeFormatInfo::flDates, false);
    ASSERT_EQ(dates->Count(), 18);
    EXPECT_EQ(dates->Strings(0), "ddddd");
    EXPECT_EQ(dates->Strings(2), "MMMM dd, yyyy");
    auto times = us.GetFormatList(TLangDateTimeFormatInfo::flTimes, false);
    ASSERT_EQ(times->Count(), 4);
    EXPECT_EQ(IntFromObject(times->GetObject(0)), 18);
    // 3 combines both groups: 18 dates and 4 times.
    EXPECT_EQ(us.GetFormatList(3, false)->Count(), 22);

    // Another language is offered no system formats; indexes stay true.
    TLangDateTimeFormatInfo french(kFrench, "", -1, -1, -1);
    auto frenchDates = french.GetFormatList(TLangDateTimeFormatInfo::flDates, false);
    // The 28 French date formats less the two system ones.
    ASSERT_EQ(frenchDates->Count(), 26);
    EXPECT_EQ(frenchDates->Strings(0), "dd/MM/yy");
    EXPECT_EQ(IntFromObject(frenchDates->GetObject(0)), 2);
}

TEST_F(DateTimeFormatInfoTest, DuplicatesDroppedByRenderedText) {
    // The hour is before noon on purpose: HH and hh both render 09 then, so pictures that differ
    // only there count as duplicates.
    const TDateTime morning = EncodeDate(2026, 3, 5) + EncodeTime(9, 7, 9, 0);
    // Index 3 renders the same as index 2, and the built-in index 12 as
    // the own format of index 4, which only differs from index 10 in a
    // marker that US English has.
    TLangDateTimeFormatInfo us(kUsEnglish, "\r\n\r\n\r\nMMMM dd, yyyy\r\nM/dd/yyyy HH:mm tt", -1, -1, -1);
    auto list = us.GetFormatList(TLangDateTimeFormatInfo::flDates, true, morning);
    EXPECT_EQ(list->IndexOf("MMMM dd, yyyy"), 2);
    EXPECT_EQ(list->IndexOfObject(ObjectFromInt(3)), -1);
    // The same picture without the marker renders without "AM", so it stays beside the format of
    // index 4.
    EXPECT_NE(list->IndexOf("M/dd/yyyy HH:mm"), -1);
    EXPECT_NE(list->IndexOfObject(ObjectFromInt(4)), -1);
    EXPECT_EQ(list->IndexOfObject(ObjectFromInt(12)), -1);
    // The 18 date formats less the two duplicates, 3 and 12.
    EXPECT_EQ(list->Count(), 16);
}

TEST_F(DateTimeFormatInfoTest, RenderPictures) {
    // A TDateTime holds the date in its whole part and the time in its fraction, so the two are
    // added.
    const TDateTime afternoon = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 0);  // a Thursday
    // Without a time part the moment is midnight, which the 12-hour clock must show as 12, not 0.
    const TDateTime midnight = EncodeDate(2009, 12, 27);                            // a Sunday
    // Points the cases fix: lower-case h turns 14 into 2 while HH keeps 14; a single y drops the
    // leading zero, so 2009 gives 9; a doubled quote inside quotes gives one quote; an unclosed
    // quote makes the rest literal; and the marker follows the case it is written in, "pm" for
    // am/pm and "AM" for AM/PM.
    const struct {
        const char* picture;
        Integer lang;
        TDateTime moment;
        const char* text;
    } cases[] = {
        {"dd/MM/yyyy HH:mm:ss", kUsEnglish, afternoon, "05/03/2026 14:07:09"},
        {"M/d/yy h:m:s tt", kUsEnglish, afternoon, "3/5/26 2:7:9 PM"},
        {"hh:mm t", kUsEnglish, midnight, "12:00 A"},
        {"dddd, MMMM dd", kUsEnglish, afternoon, "Thursday, March 05"},
        {"ddd MMM y", kUsEnglish, midnight, "Sun Dec 9"},
        {"'le' dddd d MMMM yyyy", kFrench, afternoon, "le jeudi 5 mars 2026"},
        {"hh 'h' mm", kFrench, afternoon, "02 h 07"},
        {"'it''s' d", kUsEnglish, afternoon, "it's 5"},
        {"'open quote d", kUsEnglish, afternoon, "open quote d"},
        {"h:mm am/pm", kUsEnglish, afternoon, "2:07 pm"},
        {"h:mm AM/PM", kUsEnglish, midnight, "12:00 AM"},
        {"'am/pm' h", kUsEnglish, afternoon, "am/pm 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTimeForLanguage(c.picture, c.lang, c.moment), c.text) << c.picture;

    // The system formats follow the locale's own pictures.
    EXPECT_EQ(FormatDateTimeForLanguage("ddddd", kUsEnglish, afternoon),
              FormatDateTimeForLanguage(GetLocaleInfo(kUsEnglish, LOCALE_SSHORTDATE), kUsEnglish, afternoon));
    // Only the month name is checked, as the rest of the long picture depends on the locale data.
    EXPECT_NE(FormatDateTimeForLanguage("dddddd", kFrench, afternoon).find("mars"), AnsiString::npos);
}

// A field's date switch holds the user's own pictures for the system date
// tokens and "am/pm" for the time marker; quoted text stays.
TEST_F(DateTimeFormatInfoTest, FieldPicturesExpandTheSystemTokens) {
    const AnsiString shortDate = GetLocaleInfo(kUsEnglish, LOCALE_SSHORTDATE);
    const AnsiString longDate = GetLocaleInfo(kUsEnglish, LOCALE_SLONGDATE);
    // With an empty short date, the cases built from it would no longer show that the token is
    // replaced by a picture.
    ASSERT_FALSE(shortDate.empty());
    // Only the exact tokens are replaced: "dddd" has one d too few and a single t is not the
    // two-letter marker, so both stay.
    const struct {
        AnsiString picture, expanded;
    } cases[] = {
        {"ddddd", shortDate},
        {"dddddd", longDate},
        {"ddddd h:mm tt", shortDate + " h:mm am/pm"},
        {"dddd, MMMM dd", "dddd, MMMM dd"},
        {"'ddddd tt' d", "'ddddd tt' d"},
        {"h:mm t", "h:mm t"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandDateFormatTokens(c.picture), c.expanded) << c.picture;
    // The expanded picture shows the same date.
    const TDateTime moment = EncodeDate(2026, 3, 5);
    // Rendering both forms guards against an expansion that looks right but shows another date.
    EXPECT_EQ(FormatDateTimeForLanguage(ExpandDateFormatTokens("dddddd"), kUsEnglish, moment),
              FormatDateTimeForLanguage("dddddd", kUsEnglish, moment));
}

TEST_F(DateTimeFormatInfoTest, LanguageEntriesAndCopies) {
    TDateTimeFormatInfo info;
    TLangDateTimeFormatInfo& french = info.GetLangInfo(kFrench);
    EXPECT_EQ(french.DefaultTimeFormat, 28);
    EXPECT_EQ(french.DefaultDateFormat, 2);
    // A second request must return the same entry and not create another, or changes made through
    // the first reference would be lost.
    EXPECT_EQ(&info.GetLangInfo(kFrench), &french);
    french.Formats.Put(5, "yyyy");
    french.Stored = true;
    info.GetLangInfo(kUsEnglish).LastDateFormat = 7;
    ASSERT_EQ(info.Languages.size(), 2u);

    TDateTimeFormatInfo copy;
    // Gives the target an entry of its own, which Assign has to remove: exactly two languages
    // remain, in the source's order.
    copy.GetLangInfo(kBritish);
    copy.Assign(info);
    ASSERT_EQ(copy.Languages.size(), 2u);
    EXPECT_EQ(copy.Languages[0]->Language, kFrench);
    EXPECT_EQ(copy.Languages[0]->Format(5), "yyyy");
    EXPECT_TRUE(copy.Languages[0]->Stored);
    EXPECT_EQ(copy.Languages[1]->LastDateFormat, 7);
    // Entries are copied, not shared, so later edits to one object do not reach the other.
    EXPECT_NE(copy.Languages[0].get(), info.Languages[0].get());

    // Assigning an instance to itself keeps its entries.
    copy.Assign(copy);
    // Clearing the target before copying would empty the source as well in this case.
    EXPECT_EQ(copy.Languages.size(), 2u);
}

}  // namespace
