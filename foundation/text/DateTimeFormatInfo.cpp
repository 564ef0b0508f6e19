/*
 * Keeps date and time format pictures for each language and renders moments with them. Three
 * built-in groups supply the pictures; a language's own non-empty entries take precedence at the
 * same index. Dates come first in a group and times follow, and defaults, last-used values and
 * list items all refer to a picture by its index in that one sequence. Format picks the picture,
 * and Render turns it into text with names and markers from the locale. The first two pictures
 * stand for locale date formats and are offered only for the user's own language.
 */
#include "foundation/text/DateTimeFormatInfo.h"

#include <cctype>
#include <cstdio>
#include <iterator>

#include "foundation/text/CharClasses.h"
#include "platform/text/Locale.h"

namespace {

// Indexes 0 to DateCount - 1 are dates, and DateCount to Total - 1 are times.
struct TFormatGroup {
    Integer DateCount;
    Integer Total;
    // An index into the whole sequence, not into the times alone: 18 is "HH:mm" in the first two
    // groups, as 28 is in the French one.
    Integer DefaultTime;
    const char* const* Formats;
};

// In each group, entries 0 and 1 must remain the short and long locale dates, because the code
// below skips them by number for languages other than the user's.
const char* const kOtherFormats[] = {
    "ddddd", "dddddd", "dd MMMM yyyy", "dd/MM/yy", "yyyy-MM-dd", "dd-MMM-yy", "dd.MM.yyyy", "dd MMM. yy",
    "MMMM yy", "MMM-yy", "dd/MM/yyyy HH:mm", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm tt",
    "dd/MM/yyyy HH:mm:ss tt", "dddd, dd MMMM yyyy, HH:mm", "dddd, dd MMMM yyyy, hh:mm tt",
    "dddd, dd MMMM yyyy, HH:mm:ss", "dddd, dd MMMM yyyy, hh:mm:ss tt",
    // times
    "HH:mm", "HH:mm:ss", "h:mm tt", "h:mm:ss tt",
};

const char* const kUsFormats[] = {
    "ddddd", "dddddd", "MMMM dd, yyyy", "dd MMMM yyyy", "M/dd/yy", "yyyy-MM-dd", "dd-MMM-yy", "M.dd.yyyy",
    "MMM. dd, yy", "MMMM yy", "M/dd/yyyy HH:mm", "M/dd/yyyy HH:mm:ss", "M/dd/yyyy HH:mm tt",
    "M/dd/yyyy HH:mm:ss tt", "dddd, MMMM dd, yyyy, HH:mm", "dddd, MMMM dd, yyyy, hh:mm tt",
    "dddd, MMMM dd, yyyy, HH:mm:ss", "dddd, MMMM dd, yyyy, hh:mm:ss tt",
    // times
    "HH:mm", "HH:mm:ss", "h:mm tt", "h:mm:ss tt",
};

// The quotes matter in "hh 'h' mm": an unquoted h would print the hour again. At 9:05 the picture
// gives "09 h 05".
const char* const kFrenchFormats[] = {
    "ddddd", "dddddd", "dd/MM/yy", "'le' dd/MM/yy", "dd/MM/yyyy", "'le' dd/MM/yyyy", "dd.MM.yyyy", "dd.MM.yy",
    "yy-MM-dd", "dddd d MMMM yyyy", "'le' d MMMM yyyy", "dddd, 'le' d MMMM yyyy", "'le' dddd d MMMM yyyy",
    "d MMMM, yyyy", "dd-MMM-yyyy", "dd-MMM-yy", "MMMM yyyy", "dd/MM/yyyy HH:mm:ss",
    "dddd, d MMMM yyyy HH:mm:ss", "dddd, d MMMM yyyy HH:mm", "dddd, hh:mm", "d MMMM yyyy, hh:mm",
    "dd-MMM-yy, hh:mm", "dddd, dd-MMM-yy hh:mm", "dd-MMM-yy, HH:mm", "dd-MMM-yy, HH:mm:ss",
    "dddd d MMMM yyyy, hh:mm", "dddd d MMMM yyyy, hh:mm:ss",
    // times
    "HH:mm", "HH:mm:ss", "hh 'h' mm",
};

// Ties the array lengths to the totals written out in kGroups; adding a picture means changing
// both, and DateCount and DefaultTime too if it is a date.
static_assert(std::size(kOtherFormats) == 22 && std::size(kUsFormats) == 22 && std::size(kFrenchFormats) == 31);

// The order must match the results of GetDateFormatLanguage: 0 for other languages, 1 for US
// English, 2 for French.
const TFormatGroup kGroups[3] = {
    {18, 22, 18, kOtherFormats},
    {18, 22, 18, kUsFormats},
    {28, 31, 28, kFrenchFormats},
};

const TFormatGroup& GroupOf(Integer language) {
    return kGroups[GetDateFormatLanguage(static_cast<Word>(language))];
}

// Compares the whole id, so another regional variant of the user's language does not count as the
// user's.
bool IsUserLanguage(Integer language) { return language == GetUserDefaultLangID(); }

// digits is a least width, not a limit: 5 with two digits gives "05", while 12 with one digit
// still gives "12".
AnsiString Padded(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*u", digits, value);
    return text;
}

// The first character of a UTF-8 text.
AnsiString FirstCharacter(const AnsiString& text) {
    if (text.empty()) return text;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut falls before the next byte
    // that is not one.
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return text.substr(0, n);
}

// "am/pm" or "AM/PM" at the position.
bool IsAmPmToken(const AnsiString& picture, std::size_t at) {
    // compare stops at the end of the picture, so a token cut short there simply does not match.
    // Mixed case such as "Am/pm" does not match either.
    return picture.compare(at, 5, "am/pm") == 0 || picture.compare(at, 5, "AM/PM") == 0;
}

// Walks the picture by runs of equal letters; the run length selects the form. Five d's stand for
// the locale's short date and more for its long date, whose pictures are rendered by a nested
// call. depth is 0 for the caller's picture and higher inside such a nested one.
AnsiString Render(const AnsiString& picture, Integer language, TDateTime moment, int depth) {
    const LCID locale = static_cast<LCID>(language);
    Word year, month, day, hour, minute, second, msec;
    DecodeDate(moment, year, month, day);
    DecodeTime(moment, hour, minute, second, msec);
    AnsiString out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            // Quoted text; two quotes inside stand for one.
            ++i;
            // Text without a closing quote runs to the end of the picture. A doubled quote counts
            // only inside quoted text, so a lone pair prints nothing and four quotes in a row
            // print one.
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
            continue;
        }
        // Must come before the run handling, which would copy the "a" and take the "m" for
        // minutes.
        if ((c == 'a' || c == 'A') && IsAmPmToken(picture, i)) {
            // The time marker in the case the token is written in.
            AnsiString marker = GetLocaleInfo(locale, hour < 12 ? LOCALE_S1159 : LOCALE_S2359);
            for (char& m : marker) m = static_cast<char>(c == 'a' ? std::tolower(static_cast<unsigned char>(m))
                                                                  : std::toupper(static_cast<unsigned char>(m)));
            out += marker;
            i += 5;
            continue;
        }
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        switch (c) {
            case 'd':
                // Names are numbered from Monday and DayOfWeek from Sunday as 1, hence the shift:
                // Sunday gives (1 + 5) % 7 = 6, the seventh name, and Monday 0, the first. Inside
                // a nested picture, five or more d's give the day name, which keeps the recursion
                // to one level.
                if (run == 1 || run == 2) out += Padded(day, static_cast<int>(run));
                else if (run == 3) out += GetLocaleInfo(locale, LOCALE_SABBREVDAYNAME1 + (DayOfWeek(moment) + 5) % 7);
                else if (run == 4 || depth > 0) out += GetLocaleInfo(locale, LOCALE_SDAYNAME1 + (DayOfWeek(moment) + 5) % 7);
                else
                    out += Render(GetLocaleInfo(locale, run == 5 ? LOCALE_SSHORTDATE : LOCALE_SLONGDATE), language,
                                  moment, depth + 1);
                break;
            case 'M':
                // The month name constants are consecutive, so January adds 0 to the first and
                // December 11.
                if (run <= 2) out += Padded(month, static_cast<int>(run));
                else if (run == 3) out += GetLocaleInfo(locale, LOCALE_SABBREVMONTHNAME1 + month - 1);
                else out += GetLocaleInfo(locale, LOCALE_SMONTHNAME1 + month - 1);
                break;
            case 'y':
                // For 2005, "y" gives "5", "yy" gives "05", and three or more letters give "2005".
                if (run <= 2) out += Padded(year % 100, static_cast<int>(run));
                else out += Padded(year, 4);
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                out += Padded(hour % 12 == 0 ? 12 : hour % 12, run >= 2 ? 2 : 1);
                break;
            case 'H':
                out += Padded(hour, run >= 2 ? 2 : 1);
                break;
            case 'm':
                out += Padded(minute, run >= 2 ? 2 : 1);
                break;
            case 's':
                out += Padded(second, run >= 2 ? 2 : 1);
                break;
            case 't': {
                const AnsiString marker = GetLocaleInfo(locale, hour < 12 ? LOCALE_S1159 : LOCALE_S2359);
                // A single t shows only the first character of the marker, found by UTF-8 rules so
                // that a longer character is not split.
                out += run == 1 ? FirstCharacter(marker) : marker;
                break;
            }
            default:
                // Separators and unknown letters are copied as they stand, the whole run at once.
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace

// Replaces the tokens that depend on the user's settings with explicit pictures: with a short date
// of "M/d/yyyy", "ddddd tt" becomes "M/d/yyyy am/pm". Inserted pictures are not scanned again, and
// quoted text is copied together with its quotes. A doubled quote flips the state twice and so
// leaves it unchanged.
AnsiString ExpandDateFormatTokens(const AnsiString& picture) {
    const LCID user = static_cast<LCID>(GetUserDefaultLangID());
    AnsiString out;
    bool quoted = false;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        // Inside quotes the run stays at one character, so a run never swallows the closing quote.
        std::size_t run = 1;
        while (!quoted && i + run < picture.size() && picture[i + run] == c) ++run;
        if (!quoted && c == 'd' && (run == 5 || run == 6))
            out += GetLocaleInfo(user, run == 5 ? LOCALE_SSHORTDATE : LOCALE_SLONGDATE);
        else if (!quoted && c == 't' && run == 2)
            out += "am/pm";
        else
            out.append(run, c);
        i += run;
    }
    return out;
}

// A group or index out of range gives an empty text.
AnsiString BuiltInDateTimeFormat(int group, Integer index) {
    if (group < 0 || group > 2) return AnsiString();
    const TFormatGroup& g = kGroups[group];
    return index >= 0 && index < g.Total ? AnsiString(g.Formats[index]) : AnsiString();
}

AnsiString FormatDateTimeForLanguage(const AnsiString& picture, Integer language, TDateTime moment) {
    return Render(picture, language, moment, 0);
}

// ownFormats holds one picture per line; an empty line means the built-in one. The list is cut or
// filled to exactly g.Total entries so that its indexes agree with the group. Index arguments out
// of range, such as -1, select the defaults.
TLangDateTimeFormatInfo::TLangDateTimeFormatInfo(Integer language, const AnsiString& ownFormats, Integer lastDate,
                                                 Integer defaultTime, Integer defaultDate)
    : Language(language) {
    const TFormatGroup& g = GroupOf(language);
    Formats.SetText(ownFormats);
    while (Formats.Count() > g.Total) Formats.Delete(Formats.Count() - 1);
    while (Formats.Count() < g.Total) Formats.Add(AnsiString());
    DefaultDateFormat = defaultDate >= 0 && defaultDate < g.DateCount ? defaultDate : 0;
    DefaultTimeFormat = defaultTime >= g.DateCount && defaultTime < g.Total ? defaultTime : g.DefaultTime;
    // Unlike the default date, the last format used may also be a time, so the limit is Total.
    LastDateFormat = lastDate >= 0 && lastDate < g.Total ? lastDate : DefaultDateFormat;
    // Entries 0 and 1 would show the locale's own dates, which GetFormatList does not offer here.
    // With -1 for all three indexes, the dates therefore become 2 instead of 0.
    if (!IsUserLanguage(language)) {
        if (DefaultDateFormat < 2) DefaultDateFormat = 2;
        if (LastDateFormat < 2) LastDateFormat = 2;
    }
}

Integer TLangDateTimeFormatInfo::DateFormatCount() const { return GroupOf(Language).DateCount; }

Integer TLangDateTimeFormatInfo::FormatCount() const { return GroupOf(Language).Total; }

AnsiString TLangDateTimeFormatInfo::Format(Integer index) const {
    if (index < 0 || index >= FormatCount()) return AnsiString();
    // The language's own picture wins; an empty one falls through to the built-in picture at the
    // same index.
    if (index < Formats.Count() && !Formats.Strings(index).empty()) return Formats.Strings(index);
    return BuiltInDateTimeFormat(GetDateFormatLanguage(static_cast<Word>(Language)), index);
}

// Each item carries its format index as its object, because its position in the list differs from
// that index once entries are skipped or removed. moment matters only when duplicates are dropped.
std::unique_ptr<TStringList> TLangDateTimeFormatInfo::GetFormatList(Integer which, bool dropDuplicates,
                                                                    TDateTime moment) const {
    auto list = std::make_unique<TStringList>();
    const Integer dates = DateFormatCount();
    const Integer first = IsUserLanguage(Language) ? 0 : 2;
    for (Integer i = first; i < FormatCount(); ++i) {
        const bool isDate = i < dates;
        if ((isDate && (which & flDates) != 0) || (!isDate && (which & flTimes) != 0))
            list->AddObject(Format(i), ObjectFromInt(i));
    }
    if (dropDuplicates) {
        // Pictures are compared by the text they give at moment, not by their spelling. At 10:30
        // "dd-MMM-yy, hh:mm" and "dd-MMM-yy, HH:mm" look the same and one goes; at 15:30 both
        // stay.
        std::vector<AnsiString> rendered;
        for (Integer i = 0; i < list->Count(); ++i)
            rendered.push_back(FormatDateTimeForLanguage(list->Strings(i), Language, moment));
        for (Integer i = 0; i < list->Count(); ++i)
            for (Integer j = list->Count() - 1; j > i; --j)
                if (rendered[static_cast<std::size_t>(j)] == rendered[static_cast<std::size_t>(i)]) {
                    // Both lists must lose the same position, or later comparisons would pair the
                    // wrong texts. The inner loop runs backwards, so a removal does not shift
                    // entries still to be compared, and the entry with the lowest index survives.
                    list->Delete(j);
                    rendered.erase(rendered.begin() + j);
                }
    }
    return list;
}

// A language asked for the first time is added with default settings, so even a mere query can
// lengthen the list. The entries are held by pointer, so a returned reference survives later
// additions, but not Assign, which clears the list.
TLangDateTimeFormatInfo& TDateTimeFormatInfo::GetLangInfo(Integer language) {
    for (const auto& entry : Languages)
        if (entry->Language == language) return *entry;
    Languages.push_back(std::make_unique<TLangDateTimeFormatInfo>(language, AnsiString(), -1, -1, -1));
    return *Languages.back();
}

void TDateTimeFormatInfo::Assign(const TDateTimeFormatInfo& other) {
    // Clearing the list below would destroy the source if both were the same object.
    if (&other == this) return;
    Languages.clear();
    for (const auto& entry : other.Languages) {
        // Makes a separate entry rather than sharing the source's. The fields are set after
        // construction, so the constructor's range corrections do not alter the copied values.
        auto copy = std::make_unique<TLangDateTimeFormatInfo>(entry->Language, AnsiString(), -1, -1, -1);
        copy->DefaultDateFormat = entry->DefaultDateFormat;
        copy->DefaultTimeFormat = entry->DefaultTimeFormat;
        copy->LastDateFormat = entry->LastDateFormat;
        copy->Formats.Assign(entry->Formats);
        copy->Stored = entry->Stored;
        Languages.push_back(std::move(copy));
    }
}

// Code 1 gives capitals, 2 small letters, 3 a capital first character with the rest unchanged, and
// 4 a capital at the start of each word; other codes return the text as it is.
WideString ApplyDateTimeCase(const WideString& text, Byte caseFormat, Integer language) {
    const LCID locale = static_cast<LCID>(language);
    switch (caseFormat) {
        case 1: return qrv::LocaleUpperCase(locale, text);
        case 2: return qrv::LocaleLowerCase(locale, text);
        case 3:
            return text.empty() ? text : qrv::LocaleUpperCase(locale, text.substr(0, 1)) + text.substr(1);
        case 4: {
            // Lowering everything first turns "JANUARY" into "January" and not back into capitals.
            WideString out = qrv::LocaleLowerCase(locale, text);
            bool wordStart = true;
            for (WideChar& c : out) {
                // Only a space or a no-break space ends a word, so a letter after a hyphen stays
                // small. Taking one unit of the result keeps the text length unchanged while the
                // loop runs over it.
                if (wordStart && c != u' ' && c != 0xA0) c = qrv::LocaleUpperCase(locale, WideString(1, c))[0];
                wordStart = c == u' ' || c == 0xA0;
            }
            return out;
        }
        default: return text;
    }
}

// Joins the user's short date and time pictures with a space and renders them in one pass, so both
// parts show the same moment.
AnsiString FormatUserDateTime(TDateTime moment) {
    const AnsiString picture = GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE) + " " +
                               GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT);
    return FormatDateTimeForLanguage(picture, GetUserDefaultLangID(), moment);
}
