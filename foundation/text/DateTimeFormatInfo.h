#pragma once
// Per-language date and time formats: the built-in pictures of the three
// format groups (US English, French, all other languages), each language's
// own replacements for them and its default and last used choices, and
// the program-wide list of those languages.
//
// Pictures are Windows date and time pictures: d to dddd, M to MMMM, y, yy,
// yyyy, h, hh, H, HH, m, mm, s, ss, t, tt, text in single quotes; "ddddd"
// and "dddddd" stand for the locale's short and long date.

#include <memory>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"

class TLangDateTimeFormatInfo {
public:
    // Which formats GetFormatList gives.
    static constexpr Integer flDates = 1;
    static constexpr Integer flTimes = 2;

    // The own formats text (one picture a line, an empty line for the
    // built-in one) is padded or cut to the group's number of formats; the
    // indexes fall back to the group's defaults when out of range; for a
    // language other than the user's own the default and last date indexes
    // are at least 2 (formats 0 and 1 are the user's system formats).
    TLangDateTimeFormatInfo(Integer language, const AnsiString& ownFormats, Integer lastDate, Integer defaultTime,
                            Integer defaultDate);

    Integer Language;
    Integer DefaultDateFormat;
    Integer DefaultTimeFormat;
    Integer LastDateFormat;
    TStringList Formats;  // exactly FormatCount() lines
    bool Stored = false;  // written to the settings

    Integer DateFormatCount() const;
    Integer FormatCount() const;
    // The own format of the index when there is one, else the built-in one.
    AnsiString Format(Integer index) const;
    // The chosen formats (flDates, flTimes or both) with their indexes as
    // objects; formats 0 and 1 only for the user's own language. Dropping
    // duplicates removes every later format that renders the same as an
    // earlier one at the given moment.
    std::unique_ptr<TStringList> GetFormatList(Integer which, bool dropDuplicates, TDateTime moment = Now()) const;
};

class TDateTimeFormatInfo {
public:
    std::vector<std::unique_ptr<TLangDateTimeFormatInfo>> Languages;
    Byte LastUsedCaseFormat = 0;  // 0 original .. 4 title case
    bool UpdateDateTime = false;

    // The language's entry, made with the group's defaults and appended
    // when missing.
    TLangDateTimeFormatInfo& GetLangInfo(Integer language);
    // Replaces the entries with copies of the other's.
    void Assign(const TDateTimeFormatInfo& other);
};

// The built-in picture of a format group (0 other languages, 1 US English,
// 2 French) and index; empty outside the group.
AnsiString BuiltInDateTimeFormat(int group, Integer index);

// The picture rendered for the moment with the language's month and day
// names, time markers ("t", "tt", or "am/pm" and "AM/PM" in that case)
// and short and long date pictures.
AnsiString FormatDateTimeForLanguage(const AnsiString& picture, Integer language, TDateTime moment);
// The moment in the user's short date and time pictures, as reports of a
// file's dates show it.
AnsiString FormatUserDateTime(TDateTime moment);

// The picture as a field's date switch holds it: the short and long date
// tokens ("ddddd", "dddddd") replaced by the user's own pictures and "tt"
// by "am/pm", quoted parts left as they are.
AnsiString ExpandDateFormatTokens(const AnsiString& picture);

// The case a date or time text takes: 1 upper, 2 lower, 3 the first
// character upper, 4 every word's first character upper; else as it is.
WideString ApplyDateTimeCase(const WideString& text, Byte caseFormat, Integer language);
