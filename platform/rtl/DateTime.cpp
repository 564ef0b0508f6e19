/*
 * Converts between day-count doubles, calendar parts and Unix seconds. Encoding counts days from
 * year 1 and subtracts kDateDelta. Decoding goes through Split, which rounds to whole milliseconds
 * before it separates day and time, so DecodeDate and DecodeTime work from the same rounded value.
 * The clock functions get local time from the system and build their result in FromTm.
 */
#include "platform/rtl/DateTime.h"

#include <chrono>
#include <cmath>

#include "platform/rtl/Exceptions.h"

namespace {

// Days from 0001-01-01 to 1899-12-30.
constexpr Int64 kDateDelta = 693594;
constexpr Int64 kMSecsPerDay = 86400000;

// The second row is for leap years.
const Word kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Whole days since 0001-01-01 (day 1) and milliseconds of the day.
void Split(TDateTime dateTime, Int64& days, Int64& msecs) {
    const auto total = static_cast<Int64>(std::llround(dateTime * kMSecsPerDay));
    // The division truncates toward zero and the remainder loses its sign, so -1.25 gives the day
    // before the base day and 6 hours.
    days = kDateDelta + total / kMSecsPerDay;
    msecs = (total < 0 ? -total : total) % kMSecsPerDay;
}

// On negative days the fraction grows away from zero: -1 and 0.25 give -1.25, which Split takes
// apart again.
TDateTime Compose(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

TDateTime FromTm(const std::tm& t, Word msec) {
    TDateTime date = 0, time = 0;
    TryEncodeDate(static_cast<Word>(t.tm_year + 1900), static_cast<Word>(t.tm_mon + 1),
                  static_cast<Word>(t.tm_mday), date);
    // A leap second arrives as 60, which TryEncodeTime would refuse, so it is held at 59.
    TryEncodeTime(static_cast<Word>(t.tm_hour), static_cast<Word>(t.tm_min),
                  static_cast<Word>(t.tm_sec > 59 ? 59 : t.tm_sec), msec, time);
    return Compose(date, time);
}

}  // namespace

// By the century rule 1900 is no leap year, but 2000 is one.
bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    const Word* days = kMonthDays[IsLeapYear(year) ? 1 : 0];
    if (day < 1 || day > days[month - 1]) return false;
    Int64 total = day;
    for (int m = 0; m < month - 1; ++m) total += days[m];
    const Int64 y = year - 1;
    // Adds the days of the full years before this one, leap days included. For 1900-01-01 they are
    // 693595; with 1 for the day and less kDateDelta the date is 2.
    total += y * 365 + y / 4 - y / 100 + y / 400;
    date = static_cast<TDateTime>(total - kDateDelta);
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date)) throw EConvertError("Invalid argument to date encode");
    return date;
}

bool TryEncodeTime(Word hour, Word minute, Word second, Word msec, TDateTime& time) {
    if (hour > 23 || minute > 59 || second > 59 || msec > 999) return false;
    // The sum becomes a double before the division, which in whole numbers would give 0: 06:00 is
    // 21600000 / 86400000 = 0.25.
    time = static_cast<TDateTime>(((hour * 60 + minute) * 60 + second) * Int64{1000} + msec) / kMSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word hour, Word minute, Word second, Word msec) {
    TDateTime time = 0;
    if (!TryEncodeTime(hour, minute, second, msec, time)) throw EConvertError("Invalid argument to time encode");
    return time;
}

void DecodeDate(TDateTime dateTime, Word& year, Word& month, Word& day) {
    year = month = day = 0;
    if (!std::isfinite(dateTime)) return;
    Int64 days = 0, msecs = 0;
    Split(dateTime, days, msecs);
    if (days <= 0 || days > 3652059) return;  // 9999-12-31 is day 3652059
    // Days in 1, 4, 100 and 400 years: 365, 1461, 36524 and 146097.
    constexpr Int64 kD1 = 365, kD4 = kD1 * 4 + 1, kD100 = kD4 * 25 - 1, kD400 = kD100 * 4 + 1;
    Int64 t = days - 1;
    Int64 y = 1 + t / kD400 * 400;
    t %= kD400;
    Int64 i = t / kD100;
    Int64 d = t % kD100;
    // The last century of a 400-year cycle is one day longer, so its last day divides to 4 and is
    // put back. For 2000-12-31 the remainder is 146096: i goes from 4 to 3 and d from 0 to 36524.
    if (i == 4) {
        --i;
        d += kD100;
    }
    y += i * 100;
    y += d / kD4 * 4;
    d %= kD4;
    i = d / kD1;
    d %= kD1;
    // Likewise the 366th day of a leap year stays in the fourth year of its group: d of 1460 gives
    // 4, corrected to 3 with d at 365.
    if (i == 4) {
        --i;
        d += kD1;
    }
    y += i;
    year = static_cast<Word>(y);
    const Word* monthDays = kMonthDays[IsLeapYear(year) ? 1 : 0];
    Word m = 0;
    while (d >= monthDays[m]) d -= monthDays[m++];
    month = static_cast<Word>(m + 1);
    day = static_cast<Word>(d + 1);
}

void DecodeTime(TDateTime dateTime, Word& hour, Word& minute, Word& second, Word& msec) {
    hour = minute = second = msec = 0;
    if (!std::isfinite(dateTime)) return;
    Int64 days = 0, msecs = 0;
    Split(dateTime, days, msecs);
    msec = static_cast<Word>(msecs % 1000);
    msecs /= 1000;
    second = static_cast<Word>(msecs % 60);
    msecs /= 60;
    minute = static_cast<Word>(msecs % 60);
    hour = static_cast<Word>(msecs / 60);
}

// Adding 7 keeps the remainder from being negative for days before year 1. The base day, 693594,
// leaves 6 and gives 7, a Saturday.
Word DayOfWeek(TDateTime dateTime) {
    Int64 days = 0, msecs = 0;
    Split(dateTime, days, msecs);
    // Day 1 (0001-01-01) was a Monday.
    return static_cast<Word>(((days % 7) + 7) % 7 + 1);
}

TDateTime Now() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return FromTm(local, static_cast<Word>(ms % 1000));
}

TDateTime Date() { return std::floor(Now()); }

TDateTime Time() {
    // One reading of the clock serves both terms, so midnight cannot fall between them.
    const TDateTime now = Now();
    return now - std::floor(now);
}

TDateTime UnixToDateTime(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return FromTm(local, 0);
}

std::time_t DateTimeToUnix(TDateTime dateTime) {
    Word year, month, day, hour, minute, second, msec;
    DecodeDate(dateTime, year, month, day);
    DecodeTime(dateTime, hour, minute, second, msec);
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime work out whether daylight saving time applies at that local time.
    local.tm_isdst = -1;
    return std::mktime(&local);
}
